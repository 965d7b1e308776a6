// The program, the virtual bus and zvrctl together: the windows as the program entry makes
// them (the receive side included), on a project whose settings select a zvr-sim bus on a
// free loopback port, with every telegram read back from the bus itself.

#include "../../app/members_fixture.h"
#include "../sim/sim_support.h"

#include "app/receive_path.h"
#include "bus/ui/bus_monitor.h"
#include "data/table.h"
#include "hub.h"
#include "modules/read_out.h"
#include "modules/ui/btq_window.h"
#include "pctouch/ui/pctouch_screen.h"
#include "project/project_data.h"
#include "simulator.h"
#include "support/child_process.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace zvr;
using zvr::test::FixtureMember;
using zvr::test::waitUntil;

namespace {

const QList<FixtureMember> kHouse = {
    {0, 5, "Drukknop hal", "BTQ_23", 3},
    {3, 25, "Keuken", "KXW_3", 12},
};

// A telegram on the virtual bus and who put it there (a client id, or the simulator).
struct OnBus {
    int sender;
    bus::Telegram telegram;
    friend bool operator==(const OnBus&, const OnBus&) = default;
};

// zvr-sim in this process with a state file, and the program opened on a project whose
// ProjSett.ini selects it (LanCon, LanHost 127.0.0.1, LanPort).
struct EndToEnd {
    test::MembersFixture f;
    app::ReceivePath receive{f.context}; // after the fixture put the tables and list in
    test::TempDir simDir;
    QString stateFile = simDir.file(QStringLiteral("state.json"));
    sim::Simulator simulator{[this] {
        sim::SimulatorOptions o;
        o.port = 0;
        o.stateFile = stateFile;
        return o;
    }()};
    QList<OnBus> onBus;
    int clients = 0;
    // When set, the program reaches the bus through this hub instead of straight.
    hub::Hub* hub = nullptr;

    // Starts the bus, opens the project and waits until the program is connected.
    void start() {
        startWith([this] { f.open(kHouse); });
    }

    // The same on a copy of the demo house (examples/VoorbeeldProject).
    void startOnDemoHouse() {
        f.projectDir = f.projects.file(QStringLiteral("Huis"));
        ASSERT_TRUE(QDir().mkpath(f.projectDir));
        const QDir demo(QStringLiteral(ZVR_EXAMPLE_PROJECT));
        for (const QString& name : demo.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(demo.filePath(name), QDir(f.projectDir).filePath(name)));
        startWith([this] {
            f.main = app::createProgramWindows(f.context);
            ASSERT_TRUE(f.project.InitOpenProject(f.projectDir));
            f.platform.clearCalls();
        });
    }

    void startWith(const std::function<void()>& open) {
        QObject::connect(&simulator.bus(), &sim::VirtualBus::telegramOnBus,
                         [this](int sender, bus::Telegram t) {
                             onBus << OnBus{sender, t};
                         });
        QObject::connect(&simulator.bus(), &sim::VirtualBus::clientJoined, [this] { ++clients; });
        QObject::connect(&simulator.bus(), &sim::VirtualBus::clientLeft, [this] { --clients; });
        const Status started = simulator.start();
        ASSERT_TRUE(started.ok()) << started.errorText().toStdString();
        quint16 programPort = simulator.port();
        if (hub) {
            hub->useTcpInterface(QStringLiteral("127.0.0.1"), simulator.port());
            ASSERT_TRUE(hub->listen(QHostAddress(QHostAddress::LocalHost), 0).ok());
            ASSERT_TRUE(waitUntil([this] { return hub->upstreamUp() && clients == 1; }));
            programPort = hub->port();
        }
        const QString projSett = f.projects.file(QStringLiteral("Huis/ProjSett.ini"));
        ASSERT_TRUE(QDir().mkpath(f.projects.file(QStringLiteral("Huis"))));
        IniFile ini(projSett);
        const QString com = QStringLiteral("Com");
        ASSERT_TRUE(ini.writeString(com, QStringLiteral("LanCon"), QStringLiteral("1")).ok());
        ASSERT_TRUE(
            ini.writeString(com, QStringLiteral("LanHost"), QStringLiteral("127.0.0.1")).ok());
        ASSERT_TRUE(
            ini.writeString(com, QStringLiteral("LanPort"), QString::number(programPort)).ok());
        open();
        ASSERT_TRUE(waitUntil([&] {
            return f.bus.isTcpUp() && clients == 1 && (!hub || hub->clientCount() == 1);
        })) << "the program did not connect to the virtual bus";
    }

    QString tcp() const { return QStringLiteral("127.0.0.1:%1").arg(simulator.port()); }

    // The lines of the bus monitor window's list, as shown.
    QStringList monitorList() {
        auto* window = f.windows.get<bus::TBusMonitor>(app::WindowId::BusMonitor);
        EXPECT_NE(window, nullptr) << "no bus monitor window";
        if (!window)
            return {};
        auto* list = test::requireChild<QListView>(window, QStringLiteral("lbBusMonitor"));
        QStringList lines;
        for (int row = 0; list && row < list->model()->rowCount(); ++row)
            lines << list->model()->index(row, 0).data().toString();
        return lines;
    }
    bool monitorListHas(const QString& start) {
        const QStringList lines = monitorList();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& l) { return l.startsWith(start); });
    }

    QJsonObject moduleInStateFile(const char* at) {
        return test::modulesInStateFile(stateFile).value(QLatin1String(at)).toObject();
    }
};

// zvrctl running beside the test, which keeps serving the event loop meanwhile.
struct ZvrctlProcess : test::ChildProcess {
    explicit ZvrctlProcess(const QStringList& args)
        : ChildProcess(QStringLiteral(ZVRCTL_PATH), args) {}
};

} // namespace

TEST(EndToEnd, SetGoesOnTheVirtualBusAndItsEchoIsShownWithTheMemberName) {
    EndToEnd e;
    ASSERT_NO_FATAL_FAILURE(e.start());
    e.f.select(QStringLiteral("Keuken"));
    e.f.monitor.addLine(QStringLiteral("oude lijn"));
    e.f.child<QPushButton>(QStringLiteral("btnSet"))->click();

    ASSERT_TRUE(waitUntil([&] { return e.monitorListHas(QStringLiteral("Set 3 25 - Keuken (")); }))
        << e.monitorList().join(QLatin1Char('|')).toStdString();
    // Exactly the one telegram, from the program's connection; the list was cleared first.
    EXPECT_EQ(e.onBus, (QList<OnBus>{{1, bus::Telegram::raw(25, 0x33)}}));
    EXPECT_EQ(e.monitorList().size(), 1);
}

// The program with its TCP setting pointed at zvr-hub works as it does straight on the bus: its
// Set goes out and comes back named, its parameter block lands in the module.
TEST(EndToEnd, TheProgramWorksThroughTheHub) {
    hub::Hub hub;
    EndToEnd e;
    e.hub = &hub;
    ASSERT_NO_FATAL_FAILURE(e.start());
    e.f.select(QStringLiteral("Keuken"));
    e.f.child<QPushButton>(QStringLiteral("btnSet"))->click();
    ASSERT_TRUE(waitUntil([&] { return e.monitorListHas(QStringLiteral("Set 3 25 - Keuken (")); }))
        << e.monitorList().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(e.onBus, (QList<OnBus>{{1, bus::Telegram::raw(25, 0x33)}}));

    e.f.child<QCheckBox>(QStringLiteral("cbParameter1"))->click();
    e.f.child<QPushButton>(QStringLiteral("btnParameters"))->click();
    ASSERT_TRUE(waitUntil([&] {
        return test::slotInStateFile(e.moduleInStateFile("3/25"), 126) == QJsonArray{1, 0};
    })) << test::readFileBytes(e.stateFile).left(400).toStdString();
}

TEST(EndToEnd, ProgrammedSlotShowsInTheStateFileAndEmptyingKeepsOnlySlot1) {
    EndToEnd e;
    ASSERT_NO_FATAL_FAILURE(e.start());
    e.f.select(QStringLiteral("Keuken"));
    // Parameter 1 on, then "Parameters" programs slot 126 of the module.
    e.f.child<QCheckBox>(QStringLiteral("cbParameter1"))->click();
    e.f.child<QPushButton>(QStringLiteral("btnParameters"))->click();
    ASSERT_TRUE(waitUntil([&] {
        return test::slotInStateFile(e.moduleInStateFile("3/25"), 126) == QJsonArray{1, 0};
    })) << test::readFileBytes(e.stateFile).left(400).toStdString();

    e.f.platform.queueAnswer(MessageAnswer::Yes);
    e.f.child<QAction>(QStringLiteral("mEmptyModule"))->trigger();
    const auto emptied = [&] {
        const QJsonArray memory =
            e.moduleInStateFile("3/25").value(QStringLiteral("slots")).toArray();
        if (memory.size() != 128)
            return false;
        for (int slot = 0; slot < 128; ++slot) {
            const QJsonArray expected = slot == 1 ? QJsonArray{25, 0xB3} : QJsonArray{0, 0};
            if (memory.at(slot).toArray() != expected)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(emptied, 20000))
        << test::readFileBytes(e.stateFile).left(600).toStdString();
    EXPECT_EQ(e.onBus.size(), 3 + 384);
    // The module stayed where it was, and nothing else was made.
    EXPECT_EQ(test::modulesInStateFile(e.stateFile).keys(), QStringList{"3/25"});
}

TEST(EndToEnd, ZvrctlSendReachesTheWindowAndZvrctlMonitorNamesTheWindowsSet) {
    EndToEnd e;
    ASSERT_NO_FATAL_FAILURE(e.start());
    ZvrctlProcess monitor(
        {"monitor", "--tcp", e.tcp(), "--project", e.f.projectDir, "--count", "2"});
    ASSERT_TRUE(waitUntil([&] { return e.clients == 2; }, 10000))
        << monitor.process().readAllStandardError().toStdString();

    ZvrctlProcess send({"send", "reset", "--group", "0", "--address", "5", "--tcp", e.tcp()});
    ASSERT_TRUE(send.finished());
    EXPECT_EQ(send.process().exitCode(), 0) << send.process().readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return e.monitorListHas(QStringLiteral("Reset 0 5 - Drukknop hal ("));
    })) << e.monitorList().join(QLatin1Char('|')).toStdString();

    e.f.select(QStringLiteral("Keuken"));
    e.f.child<QPushButton>(QStringLiteral("btnSet"))->click();
    ASSERT_TRUE(monitor.finished()) << monitor.process().readAllStandardError().toStdString();
    EXPECT_EQ(monitor.process().exitCode(), 0);
    const QStringList lines = QString::fromUtf8(monitor.process().readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Reset 0 5 - Drukknop hal (")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Set 3 25 - Keuken (")))
        << lines[1].toStdString();
    EXPECT_EQ(e.onBus.size(), 2);
}

// The PC touch panel on the demo house: a press of its button toggles Keuken on the virtual
// bus, and a Set that the bus brings for a member with a reaction runs that reaction through
// the platform (recorded by the fake, after the tables were written).
TEST(EndToEnd, TouchPanelPressTogglesKeukenAndASetFromTheBusRunsItsReaction) {
    EndToEnd e;
    ASSERT_NO_FATAL_FAILURE(e.start());
    pctouch::PCTouchTables& touch = e.f.data.pctouch();
    const QTime now = e.f.platform.now().time();
    ASSERT_TRUE(touch.appendNavigation(QStringLiteral("Keuken"), {}, now).ok());
    ASSERT_TRUE(touch.appendButton(now).ok());
    const QString screenName = touch.cdsPCTouchNav()->value(QStringLiteral("Name")).toString();
    const QString buttonName = touch.cdsPCTouchBut()->value(QStringLiteral("Name")).toString();
    data::Table& act = *touch.cdsPCTouchAct();
    ASSERT_TRUE(act.locate(QStringLiteral("Register"), 1));
    ASSERT_TRUE(act.setValue(QStringLiteral("ActionID"), QStringLiteral("3025Ke")));
    ASSERT_TRUE(act.setValue(QStringLiteral("Function"), 32)); // Toggle
    ASSERT_TRUE(act.setValue(QStringLiteral("Flank"), 1));
    ASSERT_TRUE(act.setValue(QStringLiteral("On_Off"), true));
    ASSERT_TRUE(act.post().ok());
    data::Table& react = *touch.cdsPCTouchReact();
    ASSERT_TRUE(react.append());
    ASSERT_TRUE(react.setValue(QStringLiteral("ActionID"), QStringLiteral("5Dr")));
    ASSERT_TRUE(react.setValue(QStringLiteral("Function"), 48)); // Set
    ASSERT_TRUE(react.setValue(QStringLiteral("PCFunct"), QStringLiteral("Afsluiten")));
    ASSERT_TRUE(react.post().ok());

    auto* panel = e.f.windows.get<pctouch::TPCTouchscreen>(app::WindowId::PCTouchscreen);
    ASSERT_TRUE(panel);
    e.f.main->showWindow(app::WindowId::PCTouchscreen);
    ASSERT_TRUE(panel->isVisible());
    test::requireChild<QPushButton>(panel, screenName)->click();
    ASSERT_TRUE(waitUntil([&] { return e.f.bus.isTcpUp() && e.clients == 1; }))
        << "the navigation press did not make the link again";
    auto* button = test::requireChild<QPushButton>(panel, buttonName);
    button->pressed();
    button->released();
    ASSERT_TRUE(waitUntil([&] { return !e.onBus.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(e.onBus.size(), 1);
    EXPECT_EQ(e.onBus.first().telegram, bus::Telegram::raw(25, 0x23));
    EXPECT_NE(e.onBus.first().sender, sim::VirtualBus::kSimulator); // from the program

    e.simulator.bus().putOnBus({bus::Telegram::raw(5, 0x30)}); // Set Drukknop hal (0/5)
    ASSERT_TRUE(
        waitUntil([&] { return e.f.platform.count(test::PlatformCallKind::ShutDown) == 1; }));
    const QByteArray screens =
        test::readFileBytes(e.f.projectDir + QStringLiteral("/PCTouchNav.xml"));
    EXPECT_TRUE(screens.contains(screenName.toUtf8())) << screens.toStdString();
    panel->hide();
}

// The done-when path on the demo house itself: its screen "Beneden" shows the button
// "Keuken", whose press toggles Keuken (1/1) on the virtual bus; a Set of "Alles uit" (6/5)
// from the bus opens the reaction's address, recorded by the fake.
TEST(EndToEnd, OnTheDemoHouseThePanelTogglesKeukenAndReactsToAllesUit) {
    EndToEnd e;
    ASSERT_NO_FATAL_FAILURE(e.startOnDemoHouse());
    pctouch::PCTouchTables& touch = e.f.data.pctouch();
    ASSERT_TRUE(
        touch.cdsPCTouchNav()->locate(QStringLiteral("Caption"), QStringLiteral("Beneden")));
    const QString screenName = touch.cdsPCTouchNav()->value(QStringLiteral("Name")).toString();
    auto* panel = e.f.windows.get<pctouch::TPCTouchscreen>(app::WindowId::PCTouchscreen);
    ASSERT_TRUE(panel);
    e.f.main->showWindow(app::WindowId::PCTouchscreen);
    test::requireChild<QPushButton>(panel, screenName)->click();
    ASSERT_TRUE(waitUntil([&] { return e.f.bus.isTcpUp() && e.clients == 1; }));
    QPushButton* keuken = nullptr;
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Keuken") && b->isVisible())
            keuken = b;
    ASSERT_TRUE(keuken) << "no button Keuken on the screen Beneden";
    keuken->pressed();
    keuken->released();
    ASSERT_TRUE(waitUntil([&] { return !e.onBus.isEmpty(); }));
    EXPECT_EQ(e.onBus.first().telegram, bus::Telegram::raw(1, 0x21)); // Toggle 1/1

    e.simulator.bus().putOnBus({bus::Telegram::raw(5, 0x36)}); // Set 6/5, "Alles uit"
    ASSERT_TRUE(
        waitUntil([&] { return e.f.platform.count(test::PlatformCallKind::OpenUrl) == 1; }));
    EXPECT_EQ(e.f.platform.calls(test::PlatformCallKind::OpenUrl).first().arguments,
              QStringList{QStringLiteral("http://127.0.0.1/")});
    panel->hide();
}

// The newcomer's round on the demo house: switch 1 of "Drukknop keuken" programmed to toggle
// "Keuken" on a short press, read back "Ok" on every register, the virtual switch pressed:
// the Toggle for Keuken is in the bus monitor and the relay's contact in the state file.
TEST(EndToEnd, OnTheDemoHouseAProgrammedPushButtonPressTogglesTheKitchenRelay) {
    EndToEnd e;
    sim::VirtualModule relay;
    relay.at = {1, 1};
    relay.version = QStringLiteral("KXW_3");
    relay.name = QStringLiteral("Keuken");
    e.simulator.bus().modules().add(relay);
    sim::VirtualModule knop;
    knop.at = {4, 1};
    knop.version = QStringLiteral("BTQ_23");
    knop.name = QStringLiteral("Drukknop keuken");
    knop.pins = 4;
    e.simulator.bus().modules().add(knop);
    ASSERT_NO_FATAL_FAILURE(e.startOnDemoHouse());

    data::Table& members = *e.f.data.project().cdsMembers();
    ASSERT_TRUE(members.locate(QStringLiteral("Name"), QStringLiteral("Keuken")));
    const QString keuken = members.value(QStringLiteral("MemberID")).toString();
    ASSERT_TRUE(members.locate(QStringLiteral("Name"), QStringLiteral("Drukknop keuken")));
    const QString knopId = members.value(QStringLiteral("MemberID")).toString();
    auto* window = e.f.windows.get<modules::TBTQ>(app::WindowId::BTQ);
    ASSERT_TRUE(window);
    window->setRememberID(knopId);
    e.f.main->showWindow(app::WindowId::BTQ);
    window->dbgChoiseCellClick(2);
    ASSERT_EQ(members.value(QStringLiteral("MemberID")).toString(), knopId);

    // Switch 1, register 1: Toggle Keuken (as the chooser and the lookup write it), on
    // "Kort drukken" from the edge list.
    test::requireChild<QPushButton>(window, QStringLiteral("btnSwitch1"))->click();
    data::Table& actions = *e.f.data.project().cdsBtq();
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 3));
    test::requireChild<QPushButton>(window, QStringLiteral("btnInsert"))->click();
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 3));
    actions.setValue(QStringLiteral("Function"), 32);
    actions.setValue(QStringLiteral("ActionID"), keuken);
    ASSERT_TRUE(actions.post().ok());
    window->chooseFlank(3);
    test::requireChild<QPushButton>(window, QStringLiteral("btnProgSwitch"))->click();
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject m = e.moduleInStateFile("4/1");
        return test::slotInStateFile(m, 3) == (QJsonArray{1, 0x21}) &&
               test::slotInStateFile(m, 4) == (QJsonArray{0x84, 0});
    })) << test::readFileBytes(e.stateFile).left(400).toStdString();

    // Read back: "Ok" on every register.
    test::requireChild<QPushButton>(window, QStringLiteral("btnShowReadOut"))->click();
    test::requireChild<QPushButton>(window, QStringLiteral("btnReadOut1"))->click();
    ASSERT_TRUE(waitUntil([&] { return window->lastReadOut().size() == 4; }));
    for (const modules::SlotCheck& check : window->lastReadOut())
        EXPECT_TRUE(check.ok) << check.slot;

    // The virtual switch pressed.
    EXPECT_EQ(e.moduleInStateFile("1/1").value(QStringLiteral("output")), QJsonValue(false));
    ZvrctlProcess press(
        {"sim", "press", "--group", "4", "--address", "1", "--switch", "1", "--tcp", e.tcp()});
    ASSERT_TRUE(press.finished());
    EXPECT_EQ(press.process().exitCode(), 0)
        << press.process().readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return e.monitorListHas(QStringLiteral("Toggle 1 1 - Keuken ("));
    })) << e.monitorList().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return e.moduleInStateFile("1/1").value(QStringLiteral("output")) == QJsonValue(true);
    }));
    window->close();
}
