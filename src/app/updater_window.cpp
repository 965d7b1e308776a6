/*
 * Builds the updater dialog and wires it to the UpdateCheck it owns. The three step buttons call
 * into the check, and each changed() from the check runs showState, which refreshes the version
 * label, status text, progress bar and button states. A show requested by the program resets the
 * check and loads the AutoUpdate box from the main window's settings; OK writes the box back to
 * zvr.ini and to the main window. Install verifies the setup program once more, starts it, resets
 * the bus connection and ends the program.
 */
#include "app/updater_window.h"

#include "app/app_settings.h"
#include "app/main_form.h"
#include "app/ui_support.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "common/log.h"
#include "platform/platform.h"
#include "project/project_store.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zvr::app {

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TUpdater::TUpdater(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context),
      m_check(context.platform, context.project.userDataDir(), context.zvrIniPath()) {
    setObjectName(QStringLiteral("TUpdater"));
    setWindowTitle(QStringLiteral("Zelvaron Updater"));
    auto* layout = new QVBoxLayout(this);

    auto* versions = new QGridLayout;
    versions->addWidget(makeLabel(this, QStringLiteral("lblOldCaption"),
                                  QStringLiteral("Versie van de huidige sofware:")),
                        0, 0);
    versions->addWidget(makeLabel(this, QStringLiteral("lblOld"), m_check.oldVersion()), 0, 1);
    versions->addWidget(
        makeLabel(this, QStringLiteral("lblNewCaption"), QStringLiteral("Versie van de update:")),
        1, 0);
    m_newVersion = makeLabel(this, QStringLiteral("lblNew"), QString());
    versions->addWidget(m_newVersion, 1, 1);
    versions->setColumnStretch(1, 1);
    layout->addLayout(versions);

    auto* steps = new QHBoxLayout;
    m_checkButton = makeButton(this, QStringLiteral("btnCheck"),
                               QStringLiteral("Zoek nu naar nieuwe update..."));
    m_download = makeButton(this, QStringLiteral("btnDownload"), QStringLiteral("Download"));
    m_install = makeButton(this, QStringLiteral("btnInstall"), QStringLiteral("Installeer"));
    connect(m_checkButton, &QPushButton::clicked, this, &TUpdater::CheckForNewUpdate);
    connect(m_download, &QPushButton::clicked, this, &TUpdater::Download);
    connect(m_install, &QPushButton::clicked, this, &TUpdater::Install);
    steps->addWidget(m_checkButton);
    steps->addWidget(m_download);
    steps->addWidget(m_install);
    layout->addLayout(steps);

    // The status label starts with kIdle, the same text the check starts with.
    m_status = makeLabel(this, QStringLiteral("lblStatus"), UpdateCheck::kIdle);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbProgress"));
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress);

    auto* when = new QGroupBox(QStringLiteral("Wanneer naar updates zoeken"), this);
    when->setObjectName(QStringLiteral("gbWhen"));
    auto* whenLayout = new QVBoxLayout(when);
    m_autoUpdate = new QCheckBox(QStringLiteral("Elke  keer ik als de software opstart"), when);
    m_autoUpdate->setObjectName(QStringLiteral("cbAutoUpdate"));
    whenLayout->addWidget(m_autoUpdate);
    layout->addWidget(when);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = makeButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &TUpdater::saveAndClose);
    QPushButton* cancel =
        makeButton(this, QStringLiteral("btnCancel"), QStringLiteral("Annuleren"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The connection is made before the first showState, so the initial state and every later
    // change reach the widgets.
    connect(&m_check, &UpdateCheck::changed, this, &TUpdater::showState);
    showState();
    resize(520, 300);
}

void TUpdater::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example when the dialog is
    // restored. Those skip the reset, so a finished check keeps its result; reset itself also does
    // nothing while a download runs.
    if (event->spontaneous()) { // restored from the task bar
        QDialog::showEvent(event);
        return;
    }
    m_check.reset();
    const auto* main = m_context.windows.get<TMainForm>(WindowId::MainForm);
    // Without a main window the box defaults to checked.
    m_autoUpdate->setChecked(main ? main->settings().AutoUpdate : true);
    QDialog::showEvent(event);
}

void TUpdater::showState() {
    m_newVersion->setText(m_check.newVersion());
    m_status->setText(m_check.status());
    m_progress->setValue(m_check.progress());
    m_checkButton->setEnabled(!m_check.busy());
    m_download->setEnabled(m_check.canDownload());
    m_install->setEnabled(m_check.canInstall());
}

void TUpdater::Install() {
    if (m_context.platform.showMessage(MessageKind::Warning, kInstallQuestion,
                                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // The file is checked again right before it is started, because it may have changed since the
    // download. A mismatch removes it, and the problem message follows.
    Status started = m_check.verifySetup();
    if (started)
        started = m_context.platform.openDocument(m_check.setupPath(), ShowMode::Normal);
    if (!started) {
        qCWarning(lcApp).noquote() << "setup program not started:" << started.errorText();
        m_context.platform.showMessage(MessageKind::Warning, kInstallProblem, MessageButtons::Ok);
    }
    // This runs whether or not the setup program started: the bus connection is reset and the
    // program ends even after the problem message, leaving a manual install to the user.
    m_context.bus.ResetConnection();
    if (auto* main = m_context.windows.get<TMainForm>(WindowId::MainForm))
        main->endProgram();
}

void TUpdater::saveAndClose() {
    const bool autoUpdate = m_autoUpdate->isChecked();
    // A failed write is only logged. The main window's setting is still updated and the dialog
    // still closes.
    if (const Status s = writeAutoUpdate(m_context.zvrIniPath(), autoUpdate); !s)
        qCWarning(lcApp).noquote() << "zvr.ini not written:" << s.errorText();
    if (auto* main = m_context.windows.get<TMainForm>(WindowId::MainForm))
        main->settings().AutoUpdate = autoUpdate;
    accept();
}

void TUpdater::automaticCheck() {
    // With no address nothing is shown. Otherwise the window is shown first, and only then does
    // the check start; if the show reaches showEvent, its reset therefore comes before the check
    // and cannot wipe the check's status.
    if (readUpdateUrl(m_context.zvrIniPath()).trimmed().isEmpty()) {
        qCInfo(lcApp) << "automatic update check skipped: no update address";
        return;
    }
    m_context.windows.show(WindowId::Updater);
    CheckForNewUpdate();
}

} // namespace zvr::app
