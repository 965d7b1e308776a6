#pragma once

#include "common/result.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zvr {
class Platform;
namespace bus {
class BusConnection;
}
namespace data {
class ProjectTables;
}
} // namespace zvr

namespace zvr::project {

// The program's current project: a folder with one data-packet file per table and
// ProjSett.ini. Opens, creates, switches, saves and re-binds projects, and keeps the
// last and recent projects in zvr.ini.
//
// Every operation runs on the user-interface thread. Messages and dialogs go through the
// platform; the main window listens to the signals for its caption, its recent-project
// menu entries and its error list.
class ProjectStore : public QObject {
    Q_OBJECT
public:
    // The window caption is this text followed by the project folder.
    static inline const QString kCaptionPrefix =
        QStringLiteral("Zelvaron Configuratiesoftware Versie 1.0.0.20 - ");

    // appDir: the program folder (with its trailing separator). tables: the tables that
    // are bound to the project's files (may be null until they exist). bus: the link,
    // dropped before and made again after a project opens (may be null).
    ProjectStore(QString appDir, Platform& platform, data::ProjectTables* tables,
                 bus::BusConnection* bus, QObject* parent = nullptr);
    ~ProjectStore() override;

    const QString& AppDir() const { return m_appDir; }
    const QString& ProjDir() const { return m_projDir; }
    QString ProjName() const;
    QString zvrIniPath() const;
    QString projSettPath() const;
    // The folder a project is in when nothing else is known: AppDir + "Files/VoorbeeldProject".
    QString exampleProjectDir() const;
    // Where new projects are made: ZVRXE/Files in the user's home folder (created when missing).
    QString newProjectStartDir() const;

    // Dir1 .. Dir5 of zvr.ini section Recent: the captions of the recent-project entries.
    QStringList recentProjects() const;

    // Comfort names and backup folders read when the project is bound.
    const QStringList& comfortTexts() const { return m_comfortTexts; }
    const QString& BUOrigin() const { return m_buOrigin; }
    const QString& BUTarget() const { return m_buTarget; }
    // The error lines collected while binding (the main window's error list).
    const QStringList& errorList() const { return m_errorList; }
    void clearErrorList() { m_errorList.clear(); }

    // Opens the project in dir: drops the link, remembers the project (zvr.ini ProjDir
    // and the recent list), binds the tables, connects again. False when the binding
    // failed (the failure has been handled as the program handles it).
    bool InitOpenProject(const QString& dir);
    // Binds every table to its file in ProjDir, creating missing files.
    bool NameDatasets();
    // Writes every open table to its file and closes it; the members stay open and the
    // read-out buffer is emptied.
    void SaveProject();
    // Writes the members and reloads the member views.
    void SaveTheMembers();

    // Menu commands.
    void saveCommand();       // "O&pslaan Project": save, then bind again
    void newProjectCommand(); // "&Nieuw Project": drop the link, NewProject
    void NewProject();
    void openProjectCommand(); // "&Open Project"
    void openRecent(int n);    // mProject1 .. mProject5, n = 1..5
    void StartLastProject(const QString& dir);

Q_SIGNALS:
    // A project was opened: the caption is kCaptionPrefix + ProjDir.
    void projectOpened(const QString& projDir);
    void recentProjectsChanged(const QStringList& dirs);
    // Lines added to the error list.
    void errorLinesAdded(const QStringList& lines);
    // A table file no longer fits its table: the user was told and the program must end.
    void programEndRequested();
    // An unrecognised binding failure: the dossier window is to be shown before the e-mail
    // report is composed.
    void dossierRequested();

private:
    void SetLastProj(const QString& dir);

    QString m_appDir;
    Platform& m_platform;
    data::ProjectTables* m_tables;
    bus::BusConnection* m_bus;
    QString m_projDir;
    QStringList m_comfortTexts;
    QString m_buOrigin;
    QString m_buTarget;
    QStringList m_errorList;
};

} // namespace zvr::project
