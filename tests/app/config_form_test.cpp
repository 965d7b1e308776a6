/*
 * Tests the configuration window through ConfigFixture, which builds the example project, starts
 * the program and fetches the TConfig window. Each test shows the window first, because showing is
 * what drops the bus link and fills the controls. It then drives the named child controls and
 * checks the effects on zvr.ini, the project settings file, the bus connection, the emitted
 * signals and the messages the platform recorded. Only the save button is expected to write files,
 * and a refused save leaves the window open.
 */
#include "app_fixture.h"
#include "bus/connection.h"

#include "app/config_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace zvr;
using namespace zvr::app;
using zvr::test::AppFixture;
using zvr::test::requireChild;

namespace {

// The program started on its example project, with the settings window shown.
struct ConfigFixture : AppFixture {
    // Set by the constructor once the program has started; tests use it through control() or
    // directly.
    TConfig* config = nullptr;
    // The example project is made before start() so startup opens it, and the window is fetched
    // only after start().
    ConfigFixture() {
        makeExampleProject();
        start();
        config = window<TConfig>(WindowId::Config);
    }
    // Every lookup is scoped to the configuration window, so an object name only has to be unique
    // inside it.
    template <class T> T* control(const char* name) {
        return requireChild<T>(config, QString::fromLatin1(name));
    }
};

} // namespace

// The port list comes from the platform, and the stored Comport and LocalIP values come from
// zvr.ini, all seeded before show(), so the checks prove that show() reads them.
TEST(Config, ShowingDropsTheLinkAndFillsTheControls) {
    ConfigFixture f;
    f.platform.setSerialPorts({QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")});
    f.writeZvrIni(QStringLiteral("Com"), QStringLiteral("LocalIP"),
                  QStringLiteral("local.invalid"));
    f.writeZvrIni(QStringLiteral("Com"), QStringLiteral("Comport"), QStringLiteral("ttyUSB0"));
    f.bus.settings().ComportPort = QStringLiteral("ttyUSB0");
    // The spy is attached before show() so the single linkMadeChanged(false) emitted while showing
    // is caught.
    QSignalSpy made(&f.bus, &bus::BusConnection::linkMadeChanged);
    f.config->show();
    ASSERT_EQ(made.size(), 1);
    EXPECT_FALSE(made.at(0).at(0).toBool());
    EXPECT_EQ(f.config->windowTitle(), QStringLiteral("Configuration Settings"));
    EXPECT_EQ(f.config->height(), TConfig::kHeight);
    // The LAN host is expected to equal the bus library's default host, and both port edits read
    // 10001.
    EXPECT_EQ(f.control<QLineEdit>("edLanHost")->text(), bus::kDefaultBusHost);
    EXPECT_EQ(f.control<QLineEdit>("edLanPort")->text(), QStringLiteral("10001"));
    EXPECT_EQ(f.control<QLineEdit>("edWANPort")->text(), QStringLiteral("10001"));
    EXPECT_EQ(f.control<QLineEdit>("edLocalIP")->text(), QStringLiteral("local.invalid"));
    // Two names were offered by the platform, and ttyUSB0 is selected because it matches the
    // Comport value stored in zvr.ini.
    auto* ports = f.control<QComboBox>("cbComPortPort");
    EXPECT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->currentText(), QStringLiteral("ttyUSB0"));
    EXPECT_TRUE(f.control<QCheckBox>("cbAutoUpdate")->isChecked());
    // After show() every transport box is unticked and every host edit is disabled.
    for (const char* box : {"cbLanCon", "cbWanCon", "cbUseLocalIP", "cbComport"})
        EXPECT_FALSE(f.control<QCheckBox>(box)->isChecked()) << box;
    for (const char* edit : {"edLanHost", "edWanHost", "edLocalIP"})
        EXPECT_FALSE(f.control<QLineEdit>(edit)->isEnabled()) << edit;
    EXPECT_EQ(f.control<QCheckBox>("cbUseLocalIP")->toolTip(),
              QStringLiteral("De software zal het lokale IP uit de programmasoftware gebruiken "
                             "( zvr.ini )"));
    EXPECT_EQ(f.control<QLineEdit>("edLocalNavPath")->placeholderText(),
              QStringLiteral("<- Selecteer het pad van het lokale navigatiebestand"));

    // Closing it otherwise than with "Opslaan en afsluiten" writes nothing.
    const QByteArray before = test::readFileBytes(f.zvrIniPath());
    // Something is changed first, so that a close which saved would show up in the file bytes.
    f.control<QCheckBox>("cbLanCon")->setChecked(true);
    f.config->close();
    EXPECT_EQ(test::readFileBytes(f.zvrIniPath()), before);
    // The link that show() dropped stays down after the window closes.
    EXPECT_EQ(f.bus.state(), bus::BusConnection::State::Down);
}

// Clicking each transport box in turn must untick the other three and enable only the box's own
// edit.
TEST(Config, TheFourTransportBoxesExcludeEachOther) {
    ConfigFixture f;
    f.config->show();
    struct Box {
        const char* box;
        const char* edit;
    };
    const Box boxes[] = {{"cbLanCon", "edLanHost"},
                         {"cbWanCon", "edWanHost"},
                         {"cbUseLocalIP", "edLocalIP"},
                         {"cbComport", "cbComPortPort"}};
    // Example: clicking cbWanCon leaves only cbWanCon ticked, enables edWanHost, and disables
    // edLanHost and edLocalIP.
    for (const Box& ticked : boxes) {
        f.control<QCheckBox>(ticked.box)->click();
        for (const Box& other : boxes) {
            const bool same = &other == &ticked;
            EXPECT_EQ(f.control<QCheckBox>(other.box)->isChecked(), same) << ticked.box;
            // The serial-port list is left out of the disabled check because unticking cbComport
            // keeps it enabled, as checked below.
            if (same) {
                EXPECT_TRUE(f.control<QWidget>(other.edit)->isEnabled()) << other.edit;
            } else if (QByteArray(other.box) != "cbComport") {
                EXPECT_FALSE(f.control<QWidget>(other.edit)->isEnabled()) << other.edit;
            }
        }
    }
    // Unticking the serial port leaves its list as it is; unticking LAN disables its edits.
    f.control<QCheckBox>("cbComport")->click();
    EXPECT_TRUE(f.control<QWidget>("cbComPortPort")->isEnabled());
    // Two clicks tick LAN and then untick it, so no box is left ticked and the LAN edit must
    // follow the untick.
    f.control<QCheckBox>("cbLanCon")->click();
    f.control<QCheckBox>("cbLanCon")->click();
    EXPECT_FALSE(f.control<QWidget>("edLanHost")->isEnabled());
    // Ticking LAN had unticked cbComport, and unticking LAN must not tick it again.
    EXPECT_FALSE(f.control<QCheckBox>("cbComport")->isChecked());
}

// The peer listens on an ephemeral loopback port. That port is typed into the local endpoint, so
// saving can make a real TCP connection to it.
TEST(Config, SavingWritesTheKeysInOrderAndConnectsToTheLocalEndpoint) {
    ConfigFixture f;
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    f.config->show();
    // Choosing the local-IP transport is what makes the save connect to the address and port
    // entered below.
    f.control<QCheckBox>("cbUseLocalIP")->click();
    f.control<QLineEdit>("edLocalIP")->setText(QStringLiteral("127.0.0.1"));
    f.control<QLineEdit>("edLocalPort")->setText(QString::number(peer.serverPort()));
    f.control<QCheckBox>("cbLogging")->setChecked(true);
    // Both spies are attached before saving so the signals the save emits are recorded.
    QSignalSpy dailyLog(f.config, &TConfig::dailyLogRequested);
    QSignalSpy navigation(f.config, &TConfig::navigationFolderChanged);
    f.control<QPushButton>("btnSave")->click();
    EXPECT_FALSE(f.config->isVisible());

    const IniFile zvr = f.zvrIni();
    // Key order inside each section is checked, not just presence. The zvr.ini Com section holds
    // only local and serial keys, while the LAN and WAN keys go to the project's settings file.
    EXPECT_EQ(zvr.keys(QStringLiteral("Path")),
              (QStringList{"ProjDir", "AppTouch", "AppTouchCode", "AutoUpdate", "Logging",
                           "UseLocalNav"}));
    EXPECT_EQ(zvr.keys(QStringLiteral("Com")),
              (QStringList{"LocalIP", "LocalPort", "UseLocalIP", "UseComport"}));
    EXPECT_EQ(zvr.readString(QStringLiteral("Com"), QStringLiteral("LocalPort")),
              QString::number(peer.serverPort()));
    const IniFile proj(f.project.projSettPath());
    EXPECT_EQ(proj.keys(QStringLiteral("Com")),
              (QStringList{"LanHost", "LanPort", "WanHost", "WanPort", "LanCon", "WanCon"}));
    // Logging ticked before the save reaches the main window's settings and requests exactly one
    // daily log.
    EXPECT_TRUE(f.main->settings().Logging);
    EXPECT_EQ(dailyLog.size(), 1);
    ASSERT_EQ(navigation.size(), 1);
    // navigationFolderChanged carries the project directory.
    EXPECT_EQ(navigation.at(0).at(0).toString(), f.project.ProjDir());

    // The connection is accepted within 5000 ms before waiting for the bus to report TCP up.
    ASSERT_TRUE(peer.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> accepted(peer.nextPendingConnection());
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(test::waitUntil([&] { return f.bus.isTcpUp(); }));
    // No box: the missing report definitions are in the log.
    EXPECT_TRUE(f.platform.messages().isEmpty());
    // Resetting drops the connection to the peer before the server and the fixture are destroyed.
    f.bus.ResetConnection();
}

// With a transport ticked, an empty port is refused with one message and nothing is written. With
// no transport ticked, the same empty port is accepted and the link stays down.
TEST(Config, SavingWithoutATransportLeavesTheLinkDownAndABadPortKeepsTheWindowOpen) {
    ConfigFixture f;
    f.config->show();
    f.control<QCheckBox>("cbUseLocalIP")->click();
    // An empty port text is the invalid value under test.
    f.control<QLineEdit>("edLocalPort")->setText(QString());
    // Calls are cleared so the only message counted is the one from this save.
    f.platform.clearCalls();
    f.control<QPushButton>("btnSave")->click();
    EXPECT_TRUE(f.config->isVisible());
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages()[0].text.startsWith(QStringLiteral("Ongeldig poortnummer")));
    // The absent UseLocalIP key shows that the refused save wrote nothing to zvr.ini.
    EXPECT_FALSE(f.zvrIni().hasKey(QStringLiteral("Com"), QStringLiteral("UseLocalIP")));

    // The spy starts after the refused save, so only the second save's state changes count, and
    // none are expected without a transport.
    QSignalSpy states(&f.bus, &bus::BusConnection::stateChanged);
    f.control<QCheckBox>("cbUseLocalIP")->click(); // untick: no transport
    f.control<QPushButton>("btnSave")->click();
    EXPECT_FALSE(f.config->isVisible());
    // The unticked transport is still written, as 0.
    EXPECT_EQ(f.zvrIni().readString(QStringLiteral("Com"), QStringLiteral("UseLocalIP")),
              QStringLiteral("0"));
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(f.bus.state(), bus::BusConnection::State::Down);
}

// The access-code edit starts at 4826, and a changed value is written under
// Path/AppTouchAccessCode and is still shown after the window is shown again.
TEST(Config, ThePCTouchAccessCodeIsShownAndChangedBesideItsCheckBox) {
    ConfigFixture f;
    f.config->show();
    auto* code = f.control<QLineEdit>("edtAppTouchAccessCode");
    EXPECT_EQ(code->text(), QStringLiteral("4826"));
    code->setText(QStringLiteral("2468"));
    f.control<QPushButton>("btnSave")->click();
    EXPECT_FALSE(f.config->isVisible());
    EXPECT_EQ(f.zvrIni().readString(QStringLiteral("Path"), QStringLiteral("AppTouchAccessCode")),
              QStringLiteral("2468"));
    f.config->show();
    EXPECT_EQ(code->text(), QStringLiteral("2468"));
}

// Button1 reports the platform's network state as one message per click, and choosing the
// navigation folder goes through the platform's folder dialog.
TEST(Config, NetworkStateAndNavigationFolderGoThroughThePlatform) {
    ConfigFixture f;
    f.config->show();
    f.platform.clearCalls();
    f.platform.setNetworkConnected(true);
    f.control<QPushButton>("Button1")->click();
    f.platform.setNetworkConnected(false);
    f.control<QPushButton>("Button1")->click();
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_EQ(f.platform.messages()[0].text, QStringLiteral("Connected."));
    EXPECT_EQ(f.platform.messages()[1].text, QStringLiteral("Not Connected."));
    EXPECT_EQ(f.control<QPushButton>("Button2")->text(), QStringLiteral("Telnet activeren"));

    // The queued result is what the folder dialog returns, so no real dialog opens.
    f.platform.queueDialogResult(QStringLiteral("/nav/folder"));
    f.control<QToolButton>("btnLocalNavPath")->click();
    const auto chosen = f.platform.calls(test::PlatformCallKind::ChooseFolder);
    ASSERT_EQ(chosen.size(), 1);
    // The dialog is called with its caption and with the project directory as the starting folder.
    EXPECT_EQ(chosen[0].arguments,
              (QStringList{QStringLiteral("Select the project."), f.project.ProjDir()}));
    EXPECT_EQ(f.control<QLineEdit>("edLocalNavPath")->text(), QStringLiteral("/nav/folder"));
}

// The keyboards button shows both keyboards and sets the height to kHeightWithKeyboards; toggling
// again hides them and restores kHeight.
TEST(Config, KeyboardsTypeIntoTheFocusedEditAndChangeTheHeight) {
    ConfigFixture f;
    f.config->show();
    f.control<QToolButton>("btnKeyboards")->click();
    EXPECT_TRUE(f.config->keyboardsShown());
    EXPECT_TRUE(f.control<QWidget>("kbFull")->isVisible());
    EXPECT_TRUE(f.control<QWidget>("kbNumeric")->isVisible());
    EXPECT_EQ(f.config->height(), TConfig::kHeightWithKeyboards);

    auto* host = f.control<QLineEdit>("edWanHost");
    // The edit is enabled by hand because no WAN box is ticked, which would otherwise leave it
    // disabled.
    host->setEnabled(true);
    host->clear();
    // Keys type into whichever edit has focus, so focus is set before any key is clicked.
    host->setFocus();
    // Trace: Shift then W gives W, while a stays lower case, so Shift affects only the next key.
    // Then ., n, Backspace (which removes the n) and 1 give Wa.1.
    for (const char* key : {"keyShift", "keyW", "keyA", "keyDot", "keyN", "keyBackspace", "key1"})
        f.control<QPushButton>(key)->click();
    EXPECT_EQ(host->text(), QStringLiteral("Wa.1"));
    auto* port = f.control<QLineEdit>("edWANPort");
    port->setEnabled(true);
    port->clear();
    port->setFocus();
    // key1 also exists in the full keyboard, so the numeric keys are looked up inside kbNumeric.
    auto* numeric = f.control<QWidget>("kbNumeric");
    for (const char* key : {"key4", "key0", "key0", "key1"})
        requireChild<QPushButton>(numeric, QString::fromLatin1(key))->click();
    EXPECT_EQ(port->text(), QStringLiteral("4001"));

    // Calling toggleKeyboards directly hides the keyboards again and restores the normal height.
    f.config->toggleKeyboards();
    EXPECT_FALSE(f.control<QWidget>("kbFull")->isVisible());
    EXPECT_EQ(f.config->height(), TConfig::kHeight);
    f.config->close();
}

// A ProjDir that does not exist leaves no project open after start. LAN and WAN saves are then
// refused, logging is disabled, and the missing folder is not created.
TEST(Config, WithoutAProjectLanWanAndLoggingSayWhyTheyCannotBeChosenAndSaveIsOff) {
    AppFixture f;
    // The last project is missing and the new-project dialog is cancelled.
    f.writeZvrIni(QStringLiteral("Path"), QStringLiteral("ProjDir"),
                  f.appDir.file(QStringLiteral("Weg")));
    f.start();
    // An empty ProjDir confirms that no project is open.
    ASSERT_TRUE(f.project.ProjDir().isEmpty());
    EXPECT_FALSE(f.child<QAction>(QStringLiteral("mSaveProject"))->isEnabled());
    auto* config = f.window<TConfig>(WindowId::Config);
    config->show();
    auto* logging = requireChild<QCheckBox>(config, QStringLiteral("cbLogging"));
    EXPECT_FALSE(logging->isEnabled());
    EXPECT_TRUE(logging->toolTip().startsWith(QStringLiteral("Er is geen project geopend")));
    QSignalSpy dailyLog(config, &TConfig::dailyLogRequested);
    f.platform.clearCalls();

    // For each box: click it, then save. The save is refused with one message and the window stays
    // open, and the calls are cleared before the next box.
    for (const char* box : {"cbLanCon", "cbWanCon"}) {
        SCOPED_TRACE(box);
        requireChild<QCheckBox>(config, QString::fromLatin1(box))->click();
        requireChild<QPushButton>(config, QStringLiteral("btnSave"))->click();
        EXPECT_TRUE(config->isVisible());
        ASSERT_EQ(f.platform.messages().size(), 1);
        EXPECT_TRUE(f.platform.messages()[0].text.startsWith(
            QStringLiteral("Er is geen project geopend: de LAN en WAN verbinding")))
            << f.platform.messages()[0].text.toStdString();
        f.platform.clearCalls();
    }
    // After the loop only WAN is ticked, since ticking it unticked LAN, so this click leaves no
    // box ticked.
    requireChild<QCheckBox>(config, QStringLiteral("cbWanCon"))->click(); // no transport
    requireChild<QPushButton>(config, QStringLiteral("btnSave"))->click();
    EXPECT_FALSE(config->isVisible());
    // Logging cannot be ticked without a project, so no daily log is requested.
    EXPECT_TRUE(dailyLog.isEmpty());
    // Saving without a project does not create the missing ProjDir.
    EXPECT_FALSE(QFileInfo::exists(f.appDir.file(QStringLiteral("Weg"))));

    // A project opened: saving it is possible.
    const QString dir = f.appDir.file(QStringLiteral("Huis"));
    // Opening a project in a newly made folder enables the save-project menu item.
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(f.project.InitOpenProject(dir));
    EXPECT_TRUE(f.child<QAction>(QStringLiteral("mSaveProject"))->isEnabled());
}
