/*
 * Copies project files between a project folder (origin) and a backup folder (target) in both
 * directions, with the file list of each folder beside its path field. showEvent drops the bus
 * link, saves the project and fills both fields from the project's stored folders, and done makes
 * the link again however the dialog ends. Backup, restore and the folder choosers all work on the
 * trimmed field texts and refresh the list of the folder that changed. The two folders are kept in
 * the project's settings only through OK.
 */
#include "app/backup_window.h"

#include "app/main_form.h"
#include "app/ui_support.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "common/app_dir.h"
#include "common/log.h"
#include "platform/platform.h"
#include "project/project_backup.h"
#include "project/project_store.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::app {

namespace {

// Tool tip shared by both folder buttons.
const QString kFolderHint =
    QStringLiteral("Selecteer het bestand of voeg hiernaast de tekst van de locatie toe.");

// Creates a push button owned by parent and named so it can be found by object name.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TBackUp::TBackUp(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("TBackUp"));
    setWindowTitle(QStringLiteral("Backup/Restore"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;

    // Describes one column of the grid: folder button, caption, path field and file list, by
    // object name and text.
    struct Side {
        const char* chooser;
        const char* label;
        QString caption;
        const char* edit;
        QString placeholder;
        const char* list;
    };
    const Side sides[] = {
        {"btnChooseOrigin", "lblOrigin", QStringLiteral("Bron (Projectgegevens)"), "edOrigin",
         QStringLiteral("Project Directory"), "lstOrigin"},
        {"btnChooseTarget", "lblTarget", QStringLiteral("Doel (Reservekopie)"), "edTarget",
         QStringLiteral("Target Directory"), "lstTarget"},
    };
    int column = 0;
    for (const Side& side : sides) {
        auto* chooser = new QToolButton(this);
        chooser->setObjectName(QString::fromLatin1(side.chooser));
        chooser->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        setHint(chooser, kFolderHint);
        grid->addWidget(chooser, 0, column, Qt::AlignLeft);
        grid->addWidget(makeLabel(this, QString::fromLatin1(side.label), side.caption), 1, column);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(side.edit));
        edit->setPlaceholderText(side.placeholder);
        grid->addWidget(edit, 2, column);
        auto* list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(side.list));
        grid->addWidget(list, 3, column);
        // Column 0 becomes the origin and column 1 the target; every other method reads these
        // pointers, so the order of the sides table decides which field is which.
        if (column == 0) {
            m_origin = edit;
            m_originFiles = list;
            connect(chooser, &QToolButton::clicked, this, &TBackUp::chooseOrigin);
        } else {
            m_target = edit;
            m_targetFiles = list;
            connect(chooser, &QToolButton::clicked, this, &TBackUp::chooseTarget);
        }
        ++column;
    }
    layout->addLayout(grid, 1);

    auto* copies = new QHBoxLayout;
    copies->addWidget(makeLabel(this, QStringLiteral("lblBackup"), QStringLiteral("Bron -> Doel")));
    QPushButton* backup = makeButton(this, QStringLiteral("btnBackup"), QStringLiteral("Backup"));
    connect(backup, &QPushButton::clicked, this, &TBackUp::BackItup);
    copies->addWidget(backup);
    copies->addStretch(1);
    copies->addWidget(
        makeLabel(this, QStringLiteral("lblRestore"), QStringLiteral("Doel -> Bron")));
    QPushButton* restore =
        makeButton(this, QStringLiteral("btnRestore"), QStringLiteral("Restore"));
    connect(restore, &QPushButton::clicked, this, &TBackUp::Restore);
    copies->addWidget(restore);
    layout->addLayout(copies);

    auto* buttons = new QHBoxLayout;
    QPushButton* standard = makeButton(this, QStringLiteral("btnStandardTarget"),
                                       QStringLiteral("Standaard backup locatie instellen"));
    connect(standard, &QPushButton::clicked, this, &TBackUp::setStandardTarget);
    buttons->addWidget(standard);
    buttons->addStretch(1);
    QPushButton* ok = makeButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &TBackUp::saveAndClose);
    QPushButton* cancel =
        makeButton(this, QStringLiteral("btnCancel"), QStringLiteral("Annuleren"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The main window's hidden item runs the backup of this window.
    if (auto* main = m_context.windows.get<TMainForm>(WindowId::MainForm)) {
        // Wired only when the main window is registered at the time this dialog is built and owns
        // an action named mBackupRun; otherwise the hidden item does not reach this window.
        if (auto* run = main->findChild<QAction*>(QStringLiteral("mBackupRun")))
            connect(run, &QAction::triggered, this, &TBackUp::backupFromMenu);
    }
    resize(760, 480);
}

void TBackUp::showEvent(QShowEvent* event) {
    // Restored from the task bar: nothing to do again.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    // Dropping the link and saving first makes the files on disk match the open project before
    // they are listed or copied.
    m_context.bus.ResetConnection();
    m_context.project.SaveProject();
    // On every non-spontaneous show both fields are reset from the project's stored folders, so
    // unsaved edits from an earlier opening are replaced.
    m_originFiles->clear();
    m_targetFiles->clear();
    m_origin->setText(m_context.project.BUOrigin());
    m_target->setText(m_context.project.BUTarget());
    showFiles(m_originFiles, m_origin->text());
    showFiles(m_targetFiles, m_target->text());
    QDialog::showEvent(event);
}

void TBackUp::done(int result) {
    // accept, reject and closing the window all end here, so the bus link comes back however the
    // dialog is left; the base class runs first, hiding the window before reconnecting.
    QDialog::done(result);
    m_context.bus.SetConnection();
}

void TBackUp::showFiles(QListWidget* list, const QString& folder) {
    // Cleared first so entries of a previously shown folder never stay behind.
    list->clear();
    list->addItems(project::listFileDir(folder));
}

void TBackUp::warn(const QString& text) {
    m_context.platform.showMessage(MessageKind::Warning, text, MessageButtons::Ok);
}

void TBackUp::BackItup() {
    // backItUp gets the platform and both trimmed paths; the target list is refreshed whether or
    // not the copy succeeded, and a failure is logged and shown.
    const Status copied = project::backItUp(m_context.platform, m_origin->text().trimmed(),
                                            m_target->text().trimmed());
    showFiles(m_targetFiles, m_target->text().trimmed());
    if (!copied) {
        qCWarning(lcApp).noquote() << "backup:" << copied.errorText();
        warn(copied.errorText());
    }
}

void TBackUp::backupFromMenu() {
    // Lets pending events, such as the menu closing, run before the copy starts.
    QCoreApplication::processEvents();
    // The fields are still empty when the window was never shown, because only showEvent fills
    // them; the project's folders are used then, while text the user typed is kept.
    if (m_origin->text().trimmed().isEmpty())
        m_origin->setText(m_context.project.BUOrigin());
    if (m_target->text().trimmed().isEmpty())
        m_target->setText(m_context.project.BUTarget());
    BackItup();
}

void TBackUp::Restore() {
    // Only Yes restores; any other answer skips to NameDatasets.
    const MessageAnswer answer = m_context.platform.showMessage(
        MessageKind::Warning, kRestoreQuestion, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes) {
        // Restores from the target into the origin, so the origin list is the one refreshed
        // afterwards, on success or failure.
        const Result<project::RestoreOutcome> restored = project::restoreBackup(
            m_context.platform, m_origin->text().trimmed(), m_target->text().trimmed());
        showFiles(m_originFiles, m_origin->text().trimmed());
        if (!restored) {
            qCWarning(lcApp).noquote() << "restore:" << restored.errorText();
            warn(restored.errorText());
        } else if (!restored->datedCopy.isEmpty()) {
            m_context.platform.showMessage(
                MessageKind::Information,
                QStringLiteral("De projectgegevens van voor de restore zijn bewaard in:\r%1")
                    .arg(restored->datedCopy),
                MessageButtons::Ok);
        }
    }
    // Whatever the answer: the tables read their files again.
    m_context.project.NameDatasets();
}

void TBackUp::setStandardTarget() {
    // The path comes from the user data folder and the project name; only the field and its list
    // change, and nothing is stored until OK.
    m_target->setText(project::standardBackupFolder(m_context.project.userDataDir(),
                                                    m_context.project.ProjName()));
    showFiles(m_targetFiles, m_target->text());
}

void TBackUp::saveAndClose() {
    // Both trimmed paths are stored together; on failure the warning is shown and the dialog still
    // closes with accept.
    if (const Status s = m_context.project.setBackupFolders(m_origin->text().trimmed(),
                                                            m_target->text().trimmed());
        !s) {
        qCWarning(lcApp).noquote() << "backup folders not saved:" << s.errorText();
        warn(s.errorText());
    }
    accept();
}

void TBackUp::chooseOrigin() {
    chooseFolder(m_origin, m_originFiles);
}

void TBackUp::chooseTarget() {
    chooseFolder(m_target, m_targetFiles);
}

void TBackUp::chooseFolder(QLineEdit* field, QListWidget* list) {
    // An empty field starts the chooser in the project folder's Backup subfolder, otherwise at the
    // typed path.
    const QString start = field->text().trimmed().isEmpty()
                              ? joinPath(m_context.project.ProjDir(), QStringLiteral("Backup/"))
                              : field->text().trimmed();
    const QString folder = m_context.platform.chooseFolder(kChooserTitle, start);
    // An empty answer means the chooser was cancelled, so the field and its list stay as they
    // were.
    if (folder.isEmpty())
        return;
    field->setText(folder);
    showFiles(list, folder);
}

} // namespace zvr::app
