#pragma once

#include "app/app_context.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace zvr::app {

// The backup window: the project folder (origin) and a backup folder (target), each with
// the list of its files, "Backup" (origin -> target) and "Restore" (target -> origin).
// Showing it drops the bus link and saves the project, so the files on disk are the
// project as it stands; closing it in any way makes the link again. Shown not modally.
//
// The main window's hidden "Backup uitvoeren" (F11) runs BackItup alone: no save, no
// link dropped, the files copied as they are on disk.
class TBackUp : public QDialog {
    Q_OBJECT
public:
    static inline const QString kRestoreQuestion =
        QStringLiteral("Ben je zeker dat je de projectgegevens wil overschrijven met de backup "
                       "gegevens.");
    static inline const QString kChooserTitle = QStringLiteral("Selecteer backup locatie.");

    explicit TBackUp(AppContext& context, QWidget* parent = nullptr);

    // "Backup": copies the origin into the target and lists the target's files.
    void BackItup();
    // "Restore": asks, keeps a dated copy of the origin, copies the target into it and
    // lists the origin; then, whatever the answer, binds the project tables again.
    void Restore();
    // "Standaard backup locatie instellen".
    void setStandardTarget();
    // "OK": keeps both folders in the project's settings and closes.
    void saveAndClose();
    // The folder buttons above the fields.
    void chooseOrigin();
    void chooseTarget();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The hidden menu item: fields never filled yet take the project's folders.
    void backupFromMenu();
    void chooseFolder(QLineEdit* field, QListWidget* list);
    void showFiles(QListWidget* list, const QString& folder);
    void warn(const QString& text);

    AppContext& m_context;
    QLineEdit* m_origin = nullptr;
    QLineEdit* m_target = nullptr;
    QListWidget* m_originFiles = nullptr;
    QListWidget* m_targetFiles = nullptr;
};

} // namespace zvr::app
