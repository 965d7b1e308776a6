#pragma once

#include "common/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zvr {
class Platform;
namespace bus {
class BusConnection;
}
namespace data {
class Table;
}
} // namespace zvr

namespace zvr::project {

class SaveSet;

// The tables a project binds to its files, as the program's data modules hold them.
class ProjectTableSet {
public:
    virtual ~ProjectTableSet() = default;
    // A table by its component name ("cdsMembers", "cdsKXW", "cdsPCTouchBut", ...); null
    // when there is none. Names are unique except the member views, which come below.
    virtual data::Table* projectTable(const QString& componentName) = 0;
    // The read-only views on the members' file: cdsLookup, cdsLookup1 and the cdsLookup1
    // views of the PC touch and phone data modules.
    virtual QList<data::Table*> memberViews() = 0;
};

// One table file of a project.
struct TableFile {
    QString file;      // relative to the project folder
    QString component; // the table's component name
    bool created;      // a missing file is created empty when the project is bound
    bool opened;       // the table is opened when the project is bound
};

// The table files after the members, in binding order.
const QList<TableFile>& projectTableFiles();
// The legacy conversion files: bound, never created or opened.
const QList<TableFile>& conversionTableFiles();
// "BusMon" + year + month + day, without leading zeros, + ".xml".
QString busMonitorFileName(const QDate& day);
// The file in folder whose name equals name without regard to case (each component of a
// relative name is matched); the exact path when there is none.
QString resolveFileIgnoringCase(const QString& folder, const QString& name);

// The folder of the PC touch navigation and reaction files (PCTouchNav.xml, PCTouchReact.xml)
// on this PC: zvr.ini's UseLocalNavPath when UseLocalNav is on and names a folder, so that a
// PC keeps its own screens and reactions; else the project folder.
QString touchNavigationFolder(const QString& zvrIniPath, const QString& projectDir);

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
    ProjectStore(QString appDir, Platform& platform, ProjectTableSet* tables,
                 bus::BusConnection* bus, QObject* parent = nullptr);
    ~ProjectStore() override;

    const QString& AppDir() const { return m_appDir; }
    // Where zvr.ini (settingsDir) and the default project folder and backups (dataDir) are
    // kept: AppDir unless an installed run names the user's folders (common/app_dir.h).
    void setUserFolders(const QString& settingsDir, const QString& dataDir);
    const QString& userDataDir() const { return m_dataDir; }
    // Empty while no project is open (the last project was missing and none was chosen):
    // then nothing is bound, saved or logged.
    const QString& ProjDir() const { return m_projDir; }
    bool hasProject() const { return !m_projDir.isEmpty(); }
    QString ProjName() const;
    QString zvrIniPath() const; // settingsDir + "zvr.ini"
    QString projSettPath() const;
    // The folder a project is in when nothing else is known: dataDir + "Files/VoorbeeldProject".
    QString exampleProjectDir() const;
    // Where new projects are made: ZVRXE/Files in the user's home folder (created when missing).
    QString newProjectStartDir() const;

    // Dir1 .. Dir5 of zvr.ini section Recent: the captions of the recent-project entries.
    QStringList recentProjects() const;

    // Comfort names and backup folders read when the project is bound.
    const QStringList& comfortTexts() const { return m_comfortTexts; }
    // "Bewaar de comfort omschrijvingen": the four names written to ProjSett.ini [Comforts]
    // (Comfort1 .. Comfort4) and kept as the project's names; on a failure the names stay
    // as they were.
    Status saveComfortTexts(const QStringList& names);
    const QString& BUOrigin() const { return m_buOrigin; }
    const QString& BUTarget() const { return m_buTarget; }
    // The backup window's "OK": BUOrigin and BUTarget, written to ProjSett.ini [Backup].
    Status setBackupFolders(const QString& origin, const QString& target);
    // The error lines collected while binding (the main window's error list).
    const QStringList& errorList() const { return m_errorList; }
    void clearErrorList() { m_errorList.clear(); }

    // Opens the project in dir: drops the link, remembers the project (zvr.ini ProjDir
    // and the recent list), binds the tables, connects again. False when the folder
    // cannot be opened, or when tables of the open project whose rows could not be written
    // would be left behind; a failure while binding is handled where it happens.
    bool InitOpenProject(const QString& dir);
    // A project opened to be read (a command line job on its members, a comparison): the
    // binding writes nothing into the project folder. The backup folders are not written to
    // ProjSett.ini, and a table whose file is missing opens empty, its file written only when
    // the table is saved. Off by default.
    void setOpensWithoutWriting(bool on) { m_opensWithoutWriting = on; }
    // Binds every table to its file in ProjDir, creating missing files; a table open on the
    // same file is read again and stays open. False when a table could not be bound (the
    // failure has been reported as the program does; the tables after it are bound to no
    // file) or when no project is open. A table whose rows could not be written keeps its
    // rows and its file.
    bool NameDatasets();
    // Writes every open table to its file; every table stays open with its rows (windows and
    // the PC touch panel share them) and the read-out buffer is emptied. A table that cannot be
    // written stays open with its rows until a save succeeds; the user is told which files failed.
    // An edit in progress is posted first; one the table refuses is reported and stays, its table
    // open. True when every table was written.
    bool SaveProject();
    // Writes the members and reloads the member views. False (the user was told) when the
    // file could not be written or no project is open. Closed members are not written: they
    // are read from their file, which stays as it is when it cannot be read.
    bool SaveTheMembers();
    // (Re)binds the bus log table to today's file when logging is on and a project is open.
    void SetTheBusMonitor();
    // Binds the PC touch navigation and reaction tables again to the folder zvr.ini names
    // (UseLocalNav, UseLocalNavPath) or to the project folder, creating missing files, and
    // opens them (after the settings window changed the folder).
    Status bindNavigationFiles();

    // The file a table is bound to in the open project; empty when it is not bound.
    QString boundFile(const data::Table* table) const;
    // Opens a bound table from its file when it is closed (the module windows do this).
    Status openTable(data::Table* table);
    // Writes a bound table to its file; a closed table or a view of another table's file
    // (the members views) is an error and writes nothing.
    Status saveTable(data::Table* table);
    // Adds a bound table's rows to a set of files saved together; a closed table or a view is
    // an error and adds nothing. A table written by its own keeper (the bus log) is not part
    // of a set: it is written here and now.
    Status addToSet(SaveSet& set, data::Table* table);
    // Writes the set's files together as one action (save_set.h), keeping what they replace
    // as an earlier version; the action's words name it in the history. The set's tables
    // count as saved, or all as unsaved when it fails.
    Status save(const SaveSet& set, const QString& action);
    // How many earlier versions the project keeps: zvr.ini [Project] KeptVersions.
    int keptVersions() const;
    // The tables whose rows are not in their files: their last write failed.
    bool hasUnsavedTables() const { return !m_unsaved.isEmpty(); }
    bool isUnsaved(const data::Table* table) const { return m_unsaved.contains(table); }

    // One line of a project check: the file and "ok", "created" or the error.
    struct FileCheck {
        QString file;
        QString status;
        bool ok = true;
    };
    // Reads every table file of the project in dir into its table to see that it fits, and
    // closes the tables again. A missing file is created empty, as opening does, only when
    // asked (`createMissing`); otherwise the check changes nothing in the folder. Neither
    // zvr.ini, the project settings nor the backup folders are touched.
    QList<FileCheck> checkProject(const QString& dir, bool createMissing = false);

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
    Status bind(data::Table* table, const QString& path, bool create, bool open);
    QString tableFolder(const QString& component) const;
    void handleBindingFailure(const Error& error);
    void reportUnrecognisedFailure();
    QString supportMail() const;
    void warnUnsaved(const QStringList& failures, const QString& consequence = {});
    // Writes every open table (SaveProject without the message): the failures.
    QStringList writeOpenTables();
    // SaveProject before another project is opened: false (and the user told that the
    // project stays open) when a table could not be written.
    bool saveBeforeLeaving();
    // Notes whether a table's rows are in its file.
    void noteWritten(const data::Table* table, const Status& written);
    // The tables of the protected binding block, in binding order.
    QList<data::Table*> boundTogether() const;

    QString m_appDir;
    QString m_settingsDir;
    QString m_dataDir;
    Platform& m_platform;
    ProjectTableSet* m_tables;
    QHash<const data::Table*, QString> m_files;
    QSet<const data::Table*> m_unsaved;
    bus::BusConnection* m_bus;
    QString m_projDir;
    QStringList m_comfortTexts;
    QString m_buOrigin;
    QString m_buTarget;
    QStringList m_errorList;
    bool m_opensWithoutWriting = false;
    // Tables bound, while opening without writing, to a file that does not exist yet.
    QSet<const data::Table*> m_fileless;
};

} // namespace zvr::project
