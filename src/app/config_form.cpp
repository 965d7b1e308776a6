/*
 * Edits the connection settings and the program's own settings in one dialog. showEvent drops the
 * bus link and loads the stored values into the widgets through configValuesFrom and fill; the
 * four transport check boxes work as a group in which ticking one unticks the others. saveAndClose
 * reads the widgets back with values, checks them, stores them with saveConfigValues and the
 * access code separately, then reconnects or stays disconnected. The program settings come from
 * the main window when it is registered and from m_ownSettings otherwise, in both showEvent and
 * saveAndClose.
 */
#include "app/config_form.h"

#include "app/main_form.h"
#include "app/on_screen_keyboard.h"
#include "app/ui_support.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "common/log.h"
#include "pctouch/touch_runtime.h"
#include "platform/platform.h"
#include "project/project_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::app {

namespace {
// Notes beside the transports: the first says LAN and WAN are stored in the project folder, the
// second says the local IP is stored in the program folder.
const QString kProjectNote = QStringLiteral("(Gegevens opgeslagen in de projectdirectory)");
const QString kLocalNote = QStringLiteral("(Gegevens lokaal opgeslagen in de programmadirectory)");
// Shown by saveAndClose when LAN or WAN is ticked while no project is open; it points to the local
// IP and the com port as the choices left.
const QString kNoProjectForLanWan =
    QStringLiteral("Er is geen project geopend: de LAN en WAN verbinding worden in het project "
                   "opgeslagen en kunnen nu niet gekozen worden.\r"
                   "Open eerst een project, of kies het lokale IP adres of de compoort.");
// Tool tip of the logging box while no project is open.
const QString kNoProjectForLogging =
    QStringLiteral("Er is geen project geopend: het busverkeer wordt in de projectdirectory "
                   "gelogd en kan pas gelogd worden als een project open is.");
} // namespace

TConfig::TConfig(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("TConfig"));
    setWindowTitle(QStringLiteral("Configuration Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);

    // The connection.
    auto* connection = new QGroupBox(QStringLiteral("Verbinding selecteren"), this);
    connection->setObjectName(QStringLiteral("gbConnection"));
    auto* grid = new QGridLayout(connection);
    grid->setVerticalSpacing(3);
    int row = 0;
    // Each endpoint takes two grid rows: the check box over columns 0-1 with its note over columns
    // 2-4, then host label and field in columns 1-2 and port label and field in columns 3-4. Label
    // names come from the field names by replacing their two-letter prefix, so edLanHost gives
    // lblLanHost and edWANPort gives lblWANPort.
    const auto addEndpoint = [&](QCheckBox* box, const QString& hostLabel, QLineEdit* host,
                                 const QString& portLabel, QLineEdit* port, const QString& note,
                                 const QString& noteName) {
        grid->addWidget(box, row, 0, 1, 2);
        grid->addWidget(makeLabel(this, noteName, note), row, 2, 1, 3);
        ++row;
        grid->addWidget(
            makeLabel(this, host->objectName().replace(0, 2, QStringLiteral("lbl")), hostLabel),
            row, 1);
        grid->addWidget(host, row, 2);
        grid->addWidget(
            makeLabel(this, port->objectName().replace(0, 2, QStringLiteral("lbl")), portLabel),
            row, 3);
        grid->addWidget(port, row, 4);
        ++row;
    };
    m_lanCon = makeCheck(QStringLiteral("cbLanCon"), QStringLiteral("LAN verbinding gebruiken"));
    m_lanHost = makeEdit(QStringLiteral("edLanHost"));
    m_lanPort = makeEdit(QStringLiteral("edLanPort"));
    addEndpoint(m_lanCon, QStringLiteral("Lan IP-adres"), m_lanHost, QStringLiteral("Poort"),
                m_lanPort, kProjectNote, QStringLiteral("lblLanNote"));
    m_wanCon = makeCheck(QStringLiteral("cbWanCon"), QStringLiteral("WAN verbinding gebruiken"));
    m_wanHost = makeEdit(QStringLiteral("edWanHost"));
    m_wanPort = makeEdit(QStringLiteral("edWANPort"));
    addEndpoint(m_wanCon, QStringLiteral("Wan IP-adres"), m_wanHost, QStringLiteral("Poort"),
                m_wanPort, kProjectNote, QStringLiteral("lblWanNote"));
    m_useLocalIP = makeCheck(QStringLiteral("cbUseLocalIP"), QStringLiteral("Lokaal IP adres"));
    setHint(m_useLocalIP, QStringLiteral("De software zal het lokale IP uit de "
                                         "programmasoftware gebruiken ( zvr.ini )"));
    m_localIP = makeEdit(QStringLiteral("edLocalIP"));
    m_localPort = makeEdit(QStringLiteral("edLocalPort"));
    addEndpoint(m_useLocalIP, QStringLiteral("Lan IP-adres"), m_localIP, QStringLiteral("Poort"),
                m_localPort, kLocalNote, QStringLiteral("lblLocalNote"));
    // Ports accept whole numbers from 0 to 65535 only; each validator is owned by its field.
    for (QLineEdit* port : {m_lanPort, m_wanPort, m_localPort}) {
        port->setValidator(new QIntValidator(0, 65535, port));
        port->setMaximumWidth(80);
    }

    // The com port takes the rows after the three endpoints: its box alone, then the port list and
    // the old-type box on one row.
    m_comport = makeCheck(QStringLiteral("cbComport"), QStringLiteral("Compoort gebruiken"));
    grid->addWidget(m_comport, row, 0, 1, 2);
    ++row;
    grid->addWidget(makeLabel(this, QStringLiteral("lblComPortPort"), QStringLiteral("Compoort")),
                    row, 1);
    // Left empty here; fill loads the port names from the platform at every showing.
    m_comportPort = new QComboBox(this);
    m_comportPort->setObjectName(QStringLiteral("cbComPortPort"));
    grid->addWidget(m_comportPort, row, 2);
    m_comportType =
        makeCheck(QStringLiteral("cbComportType"), QStringLiteral("Oude type RS232 module"));
    grid->addWidget(m_comportType, row, 3, 1, 2);
    ++row;

    auto* networkButton = new QPushButton(QStringLiteral("Netwerk actief?"), this);
    networkButton->setObjectName(QStringLiteral("Button1"));
    connect(networkButton, &QPushButton::clicked, this, &TConfig::showNetworkState);
    auto* telnetButton = new QPushButton(QStringLiteral("Telnet activeren"), this);
    telnetButton->setObjectName(QStringLiteral("Button2"));
    connect(telnetButton, &QPushButton::clicked, this, &TConfig::openTelnet);
    auto* connectionButtons = new QHBoxLayout;
    connectionButtons->addWidget(networkButton);
    connectionButtons->addWidget(telnetButton);
    connectionButtons->addStretch(1);
    grid->addLayout(connectionButtons, row, 0, 1, 5);
    columns->addWidget(connection, 3);

    // setTransportControlsEnabled treats any box other than the first three as the com port, and
    // fill walks this list to enable each box's controls.
    m_transports = {m_lanCon, m_wanCon, m_useLocalIP, m_comport};
    for (QCheckBox* box : m_transports) {
        // Every toggle goes through transportToggled, which unticks the other boxes when one is
        // ticked.
        connect(box, &QCheckBox::toggled, this,
                [this, box](bool checked) { transportToggled(box, checked); });
    }

    // The program.
    auto* program = new QVBoxLayout;
    m_appTouch = makeCheck(QStringLiteral("cbAppTouch"),
                           QStringLiteral("Deze software gebruikt enkel PC Touchscreen"));
    m_appTouchCode = makeCheck(QStringLiteral("cbAppTouchCode"),
                               QStringLiteral("Codes gebruiken om instellingen te bereiken"));
    m_useLocalNav = makeCheck(QStringLiteral("cbUseLocalNav"),
                              QStringLiteral("Lokaal navigatiebestand gebruiken"));
    program->addWidget(m_appTouch);
    program->addWidget(m_appTouchCode);
    // The access code is not part of ConfigValues; fill and saveAndClose read and write it through
    // the touch runtime directly.
    m_accessCode = new QLineEdit(this);
    m_accessCode->setObjectName(QStringLiteral("edtAppTouchAccessCode"));
    m_accessCode->setToolTip(QStringLiteral("Toegangscode van het PC touchscreen"));
    program->addWidget(m_accessCode);
    program->addWidget(m_useLocalNav);
    auto* navRow = new QHBoxLayout;
    auto* navButton = new QToolButton(this);
    navButton->setObjectName(QStringLiteral("btnLocalNavPath"));
    navButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(navButton, &QToolButton::clicked, this, &TConfig::chooseNavigationFolder);
    m_localNavPath = makeEdit(QStringLiteral("edLocalNavPath"));
    m_localNavPath->setPlaceholderText(
        QStringLiteral("<- Selecteer het pad van het lokale navigatiebestand"));
    navRow->addWidget(navButton);
    navRow->addWidget(m_localNavPath, 1);
    program->addLayout(navRow);
    auto* busMonitor = new QGroupBox(QStringLiteral("BusMonitor"), this);
    busMonitor->setObjectName(QStringLiteral("gbBusMonitor"));
    auto* busMonitorLayout = new QVBoxLayout(busMonitor);
    m_logging = makeCheck(QStringLiteral("cbLogging"), QStringLiteral("Data loggen en opslaan"));
    busMonitorLayout->addWidget(m_logging);
    program->addWidget(busMonitor);
    m_autoUpdate = makeCheck(QStringLiteral("cbAutoUpdate"),
                             QStringLiteral("Bij opstart altijd naar nieuwe updates zoeken"));
    program->addWidget(m_autoUpdate);
    program->addStretch(1);

    auto* actions = new QHBoxLayout;
    QToolButton* manual =
        makePicture(this, QStringLiteral("imgManual"), QString(),
                    QIcon(tilePixmap(QStringLiteral("?"), QColor(0x23, 0x52, 0x80), 32)));
    // The manual button works only when the main window is registered at the time it is clicked.
    connect(manual, &QToolButton::clicked, this, [this] {
        if (auto* main = m_context.windows.get<TMainForm>(WindowId::MainForm))
            main->ShowHelp();
    });
    QToolButton* keyboards =
        makePicture(this, QStringLiteral("btnKeyboards"), QString(),
                    QIcon(tilePixmap(QStringLiteral("\u2328"), QColor(0x55, 0x55, 0x55), 32)),
                    QStringLiteral("Gebruik de Touchscreenklavieren"));
    connect(keyboards, &QToolButton::clicked, this, &TConfig::toggleKeyboards);
    auto* save = new QPushButton(QStringLiteral("Opslaan en afsluiten"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    // As the default button, Enter in any field runs saveAndClose.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &TConfig::saveAndClose);
    actions->addWidget(manual);
    actions->addWidget(keyboards);
    actions->addStretch(1);
    actions->addWidget(save);
    program->addLayout(actions);
    columns->addLayout(program, 2);

    // The on-screen keyboards, hidden until asked for.
    auto* keyboardRow = new QHBoxLayout;
    // The keyboards share one row, the full one taking three parts of the width and the numeric
    // one a single part.
    auto* full = new OnScreenKeyboard(OnScreenKeyboard::Layout::Full, this);
    auto* numeric = new OnScreenKeyboard(OnScreenKeyboard::Layout::Numeric, this);
    keyboardRow->addWidget(full, 3);
    keyboardRow->addWidget(numeric, 1);
    layout->addLayout(keyboardRow);
    m_keyboards = {full, numeric};
    for (QWidget* keyboard : m_keyboards)
        keyboard->hide();

    // kHeight is the height without keyboards; toggleKeyboards switches between it and
    // kHeightWithKeyboards.
    resize(900, kHeight);
}

// Check box owned by the dialog and named so it can be found by object name.
QCheckBox* TConfig::makeCheck(const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    return box;
}

QLineEdit* TConfig::makeEdit(const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
}

void TConfig::showEvent(QShowEvent* event) {
    auto* main = m_context.windows.get<TMainForm>(WindowId::MainForm);
    // The main window's settings are preferred so the dialog shows what the running program uses;
    // m_ownSettings stands in without one.
    const AppSettings& app = main ? main->settings() : m_ownSettings;
    QFont f = font();
    // Touch mode uses 12-point text, otherwise 9.
    f.setPointSize(app.AppTouch ? 12 : 9);
    setFont(f);
    // The link stays down while the settings are edited; saveAndClose makes it again or leaves it
    // down, depending on the transports ticked.
    m_context.bus.ResetConnection();
    // The shown values are built from the connection settings, the program settings and the
    // zvr.ini path.
    fill(configValuesFrom(m_context.bus.settings(), app, m_context.zvrIniPath()));
    // The daily log is written into the project folder: not without a project.
    const bool hasProject = m_context.project.hasProject();
    m_logging->setEnabled(hasProject);
    setHint(m_logging, hasProject ? QString() : kNoProjectForLogging);
    QDialog::showEvent(event);
}

void TConfig::fill(const ConfigValues& v) {
    // Blocking the four transport boxes keeps transportToggled from unticking the others while
    // stored values are loaded, so the boxes show exactly what is stored; their controls are
    // enabled below from each box's own state instead.
    const QSignalBlocker lan(m_lanCon), wan(m_wanCon), local(m_useLocalIP), serial(m_comport);
    m_lanCon->setChecked(v.LanCon);
    m_lanHost->setText(v.LanHost);
    m_lanPort->setText(v.LanPort);
    m_wanCon->setChecked(v.WanCon);
    m_wanHost->setText(v.WanHost);
    m_wanPort->setText(v.WanPort);
    m_useLocalIP->setChecked(v.UseLocalIP);
    m_localIP->setText(v.LocalIP);
    m_localPort->setText(v.LocalPort);
    m_comport->setChecked(v.UseComPort);
    // The port list is read again from the platform at every fill, so ports attached since the
    // last opening appear; a stored port that is not listed leaves the list at its first entry, or
    // empty.
    m_comportPort->clear();
    m_comportPort->addItems(m_context.platform.serialPortNames());
    if (const int index = m_comportPort->findText(v.ComportPort); index >= 0)
        m_comportPort->setCurrentIndex(index);
    m_comportType->setChecked(v.ComportType);
    for (QCheckBox* box : m_transports)
        setTransportControlsEnabled(box, box->isChecked());

    m_appTouch->setChecked(v.AppTouch);
    m_appTouchCode->setChecked(v.AppTouchCode);
    m_accessCode->setText(pctouch::readAccessCode(m_context.zvrIniPath()));
    m_useLocalNav->setChecked(v.UseLocalNav);
    m_localNavPath->setText(v.UseLocalNavPath);
    m_logging->setChecked(v.Logging);
    m_autoUpdate->setChecked(v.AutoUpdate);
}

// Field texts are trimmed; the com port is the shown text, which is empty when no port is listed.
ConfigValues TConfig::values() const {
    ConfigValues v;
    v.LanCon = m_lanCon->isChecked();
    v.LanHost = m_lanHost->text().trimmed();
    v.LanPort = m_lanPort->text().trimmed();
    v.WanCon = m_wanCon->isChecked();
    v.WanHost = m_wanHost->text().trimmed();
    v.WanPort = m_wanPort->text().trimmed();
    v.UseLocalIP = m_useLocalIP->isChecked();
    v.LocalIP = m_localIP->text().trimmed();
    v.LocalPort = m_localPort->text().trimmed();
    v.UseComPort = m_comport->isChecked();
    v.ComportPort = m_comportPort->currentText();
    v.ComportType = m_comportType->isChecked();
    v.AppTouch = m_appTouch->isChecked();
    v.AppTouchCode = m_appTouchCode->isChecked();
    v.UseLocalNav = m_useLocalNav->isChecked();
    v.UseLocalNavPath = m_localNavPath->text().trimmed();
    v.Logging = m_logging->isChecked();
    v.AutoUpdate = m_autoUpdate->isChecked();
    return v;
}

void TConfig::setTransportControlsEnabled(QCheckBox* box, bool enabled) {
    QList<QWidget*> controls;
    // A box other than the three endpoint boxes falls through to the com port controls.
    if (box == m_lanCon)
        controls = {m_lanHost, m_lanPort};
    else if (box == m_wanCon)
        controls = {m_wanHost, m_wanPort};
    else if (box == m_useLocalIP)
        controls = {m_localIP, m_localPort};
    else
        controls = {m_comportPort, m_comportType};
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

void TConfig::transportToggled(QCheckBox* box, bool checked) {
    // Ticking enables the box's own fields and unticks the rest, and each unticked box comes back
    // here with checked false. Example: ticking WAN while LAN is ticked unticks LAN, whose host
    // and port then become disabled.
    if (checked) {
        setTransportControlsEnabled(box, true);
        for (QCheckBox* other : m_transports) {
            if (other != box)
                other->setChecked(false);
        }
    } else if (box != m_comport) {
        // Unticking the serial port leaves its controls as they are.
        setTransportControlsEnabled(box, false);
    }
}

void TConfig::saveAndClose() {
    const ConfigValues v = values();
    // A non-empty problem text from portProblem is shown and the dialog stays open with nothing
    // stored.
    if (const QString problem = portProblem(v); !problem.isEmpty()) {
        m_context.platform.showMessage(MessageKind::Warning, problem, MessageButtons::Ok);
        return;
    }
    project::ProjectStore& project = m_context.project;
    // LAN and WAN are refused without a project, while the local IP and the com port may still be
    // saved.
    if (!project.hasProject() && (v.LanCon || v.WanCon)) {
        // They are kept in the project's ProjSett.ini, which does not exist: the choice
        // would be forgotten at once.
        m_context.platform.showMessage(MessageKind::Warning, kNoProjectForLanWan,
                                       MessageButtons::Ok);
        return;
    }
    auto* main = m_context.windows.get<TMainForm>(WindowId::MainForm);
    AppSettings& app = main ? main->settings() : m_ownSettings;
    bus::ConnectionSettings& connection = m_context.bus.settings();
    // projSett is empty when no project folder is set, and it is passed to saveConfigValues as it
    // is.
    const QString projSett = project.ProjDir().isEmpty() ? QString() : project.projSettPath();
    if (projSett.isEmpty())
        qCWarning(lcApp) << "no project open: the LAN and WAN settings are not stored";

    // saveConfigValues returns the failure texts; an access-code failure is appended so all are
    // reported together after closing.
    QStringList failures = saveConfigValues(v, projSett, m_context.zvrIniPath(), connection, app);
    const QString code = m_accessCode->text().trimmed();
    // The access code is written only when it differs from what zvr.ini holds.
    if (code != pctouch::readAccessCode(m_context.zvrIniPath())) {
        if (const Status written = pctouch::writeAccessCode(m_context.zvrIniPath(), code); !written)
            failures << written.errorText();
    }
    // The daily log is requested only with a project open, since it is written into the project
    // folder.
    if (v.Logging && project.hasProject())
        Q_EMIT dailyLogRequested();
    // Listeners get the local navigation path when that option is ticked, otherwise the project
    // folder.
    Q_EMIT navigationFolderChanged(v.UseLocalNav ? v.UseLocalNavPath : project.ProjDir());
    // Reads connection, which saveConfigValues received by reference, rather than v.
    if (connection.UseComPort)
        m_context.bus.serial().setPortParameters(connection.ComportPort, connection.ComportType);

    // The dialog closes before failures are reported, so the warning appears after the dialog has
    // closed.
    accept();

    if (!failures.isEmpty()) {
        for (const QString& failure : failures)
            qCWarning(lcApp).noquote() << "settings not saved:" << failure;
        m_context.platform.showMessage(
            MessageKind::Warning,
            QStringLiteral("De instellingen kunnen niet opgeslagen worden.\r") +
                failures.join(QLatin1Char('\r')),
            MessageButtons::Ok);
    }
    // In touch-only mode the main window opens the PC touchscreen window after saving.
    if (app.AppTouch && main)
        main->showWindow(WindowId::PCTouchscreen);
    // Any ticked transport makes the link again; with none ticked it stays down.
    if (connection.LanCon || connection.WanCon || connection.UseLocalIP || connection.UseComPort)
        m_context.bus.SetConnection();
    else
        m_context.bus.ResetConnection(); // also hides the connection notice
}

// Flips between showing and hiding both keyboards and resizes the dialog to the matching height,
// keeping its width.
void TConfig::toggleKeyboards() {
    m_keyboardsShown = !m_keyboardsShown;
    for (QWidget* keyboard : m_keyboards) {
        keyboard->setVisible(m_keyboardsShown);
        if (m_keyboardsShown)
            keyboard->raise();
    }
    resize(width(), m_keyboardsShown ? kHeightWithKeyboards : kHeight);
}

void TConfig::showNetworkState() {
    m_context.platform.showMessage(MessageKind::Information,
                                   m_context.platform.hasNetworkConnection()
                                       ? QStringLiteral("Connected.")
                                       : QStringLiteral("Not Connected."),
                                   MessageButtons::Ok);
}

void TConfig::openTelnet() {
    // Uses the values in the fields now, saved or not: telnetHost picks the host from them, and
    // the port is always kTelnetPort.
    if (const Status s = m_context.platform.openTelnet(telnetHost(values()), kTelnetPort); !s) {
        qCWarning(lcApp).noquote() << "telnet not started:" << s.errorText();
        m_context.platform.showMessage(MessageKind::Warning,
                                       QStringLiteral("Telnet kan niet gestart worden.\r") +
                                           s.errorText(),
                                       MessageButtons::Ok);
    }
}

void TConfig::chooseNavigationFolder() {
    // The chooser starts in the project folder; a cancelled chooser leaves the path field as it
    // was.
    const QString folder = m_context.platform.chooseFolder(QStringLiteral("Select the project."),
                                                           m_context.project.ProjDir());
    if (!folder.isEmpty())
        m_localNavPath->setText(folder);
}

} // namespace zvr::app
