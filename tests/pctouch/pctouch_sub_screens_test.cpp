// The panel's climate, clock and colour screens on a recording link, with virtual modules that
// answer; the rules themselves are tested at the core level.
#include "bus/monitor_lines.h"
#include "data/column_names.h"
#include "data/project_tables.h"
#include "modules/clock_module.h"
#include "modules/ui/agd_window.h"
#include "modules/ui/module_window_bench.h"
#include "pctouch/screens/pctouch_climate.h"
#include "pctouch/screens/pctouch_clock.h"
#include "pctouch/screens/pctouch_colour.h"
#include "support/members_file.h"
#include "support/widget_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::pctouch;
using bus::Telegram;
using test::requireChild;

namespace {

const QString kLiving = QStringLiteral("0312TeHV");  // "Temperatuur living", 3/12
const QString kTwin = QStringLiteral("0313TeHV");    // also "Temperatuur living", 3/13
const QString kCellar = QStringLiteral("1516KeHV");  // "Kelder", 15/16
const QString kClock = QStringLiteral("0601KlAG");   // "Klokmodule", 6/1
const QString kGarage = QStringLiteral("0602GaAG");  // "Klok garage", 6/2
const QString kColour = QStringLiteral("0120KlCQ");  // "Kleurlicht living", 1/20
const QString kKitchen = QStringLiteral("0104LiKX"); // "Licht keuken", 1/4

struct SubScreenFixture : test::ModuleWindowBench {
    QString dir = projectFolder();
    SubScreenContext context{platform, store, data, sender};
    int touches = 0;

    SubScreenFixture() {
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Belgium));
        sim::VirtualModule sensor;
        sensor.at = {3, 12};
        sensor.version = QStringLiteral("HVQ_2");
        sensor.memory[6] = Telegram::raw(34, 44);
        sensor.climate.comfort = 2;
        modules.add(sensor);
        addModule(6, 1, QStringLiteral("AGD_82"));
        addModule(6, 2, QStringLiteral("AGD_82"));
        addModule(1, 20, QStringLiteral("CQW_1"));
        QList<test::MemberRecord> members;
        const auto add = [&members](const QString& id, const char* name, int group, int address,
                                    const char* version, QList<int> modInfos = {}) {
            members.append({id, name, group, address, version, test::modInfos(modInfos)});
        };
        add(kLiving, "Temperatuur living", 3, 12, "HVQ_2", {34, 44, 20, 10});
        add(kTwin, "Temperatuur living", 3, 13, "HVQ_2", {30, 40, 20, 10});
        add(kCellar, "Kelder", 15, 16, "HVQ_2", {30, 40, 20, 10});
        add(kClock, "Klokmodule", 6, 1, "AGD_82");
        add(kGarage, "Klok garage", 6, 2, "AGD_82");
        add(kColour, "Kleurlicht living", 1, 20, "CQW_1");
        add(kKitchen, "Licht keuken", 1, 4, "KXW_3");
        test::writeMembersFile(dir, members);
        // The first clock's timer 1 switches the kitchen light on; every other line is empty.
        auto t = data::createProjectTableDefinition(QStringLiteral("cdsAGD"));
        EXPECT_TRUE(t->open().ok());
        const modules::ModuleType& type = *modules::moduleTypeFor(WindowId::AGD);
        EXPECT_TRUE(modules::createMemberDefaultRows(type, *t, kClock).ok());
        EXPECT_TRUE(modules::createMemberDefaultRows(type, *t, kGarage).ok());
        EXPECT_TRUE(t->locate(
            {QStringLiteral("MemberID"), QStringLiteral("Switch"), QStringLiteral("Register")},
            {kClock, 1, 1}));
        EXPECT_TRUE(t->edit());
        t->setValue(QStringLiteral("ActionID"), kKitchen);
        t->setValue(QStringLiteral("Function"), 48);
        t->setValue(QStringLiteral("On_Off"), true);
        EXPECT_TRUE(t->post().ok());
        EXPECT_TRUE(t->saveToFile(dir + QStringLiteral("/AGD.xml")).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
        context.interpreter = &interpreter;
        context.appTouchCode = [] { return false; };
        context.resetLastPressed = [this] { ++touches; };
    }
    ~SubScreenFixture() { QLocale::setDefault(QLocale::c()); }

    void hear(std::initializer_list<Telegram> telegrams) {
        for (const Telegram t : telegrams)
            interpreter.receiveTelegram(t);
    }
};

template <class T> T* child(QWidget* w, const char* name) {
    return requireChild<T>(w, QString::fromLatin1(name));
}

QString text(QWidget* w, const char* label) {
    return child<QLabel>(w, label)->text();
}

} // namespace

TEST(PCTouchScreens, TheClimateScreenShowsItsThermostatAndStartsAComfortOrASetPoint) {
    SubScreenFixture f;
    TPCTouchHVQ screen(f.context);
    screen.show();
    // The first thermostat chosen: marked, asked (Status), its report shown.
    ASSERT_NE(screen.memberButton(kLiving), nullptr);
    EXPECT_TRUE(screen.memberButton(kLiving)->font().bold());
    EXPECT_TRUE(screen.memberButton(kLiving)->font().underline());
    EXPECT_TRUE(screen.memberButton(kLiving)->findChild<QLabel*>()->font().bold());
    EXPECT_FALSE(screen.memberButton(kTwin)->font().bold());
    EXPECT_EQ(screen.memberButton(kTwin)->pos(), QPoint(5, 65));
    EXPECT_TRUE(f.sent().startsWith("0c 53 1a e0 0c d3")); // Status, then code 26
    EXPECT_EQ(text(&screen, "lblTemp"), QStringLiteral("20,5"));
    EXPECT_EQ(text(&screen, "lblSetting"), QStringLiteral("22"));
    EXPECT_EQ(text(&screen, "lblComfort"), QStringLiteral("Dag"));
    EXPECT_EQ(child<QComboBox>(&screen, "cbComfort")->currentText(), QStringLiteral("Dag"));
    EXPECT_EQ(child<QComboBox>(&screen, "cbComfort")->itemText(0),
              QStringLiteral("Geen comfort geselecteerd."));
    EXPECT_EQ(child<QDoubleSpinBox>(&screen, "seComfort1")->value(), 17.0);
    EXPECT_EQ(child<QWidget>(&screen, "pnlSignal")->property("signalColour").toString(),
              QStringLiteral("blue"));

    // Another thermostat's report changes nothing; a reading below zero shows its minus.
    f.hear({Telegram::raw(9, 0x70), Telegram::raw(13, 0xB3)});
    EXPECT_EQ(text(&screen, "lblTemp"), QStringLiteral("20,5"));
    f.hear({Telegram::raw(7, 0x7C), Telegram::raw(44, 0xC2), Telegram::raw(12, 0xB3)});
    EXPECT_EQ(text(&screen, "lblTemp"), QStringLiteral("-3,5"));
    EXPECT_EQ(text(&screen, "lblSetting"), QStringLiteral("22"));

    // A direct set point, then the thermostat asked once, two or more seconds later.
    f.sent();
    child<QDoubleSpinBox>(&screen, "seDirect")->setValue(21.5);
    child<QPushButton>(&screen, "btnStartDirect")->click();
    EXPECT_EQ(f.sent(), QByteArray("2b 70 2b c0 0c b3 1a e0 0c d3"));
    // The interface hands the telegrams back: they read as the thermostat's report until the
    // refresh asks it.
    EXPECT_EQ(text(&screen, "lblSetting"), QStringLiteral("21,5"));
    EXPECT_EQ(text(&screen, "lblComfort"), QStringLiteral("0"));
    f.platform.advanceNow(1900);
    screen.tick();
    EXPECT_TRUE(f.sent().isEmpty());
    f.platform.advanceNow(1500); // a late tick
    screen.tick();
    EXPECT_TRUE(f.sent().startsWith("0c 53"));
    f.platform.advanceNow(1000);
    screen.tick();
    EXPECT_TRUE(f.sent().isEmpty());

    // The comforts stored: the member's fields, slots 6 and 7, then the selector's comfort
    // ("Geen comfort geselecteerd.": code 10).
    const double comforts[] = {12, 22, 17, 17};
    for (int i = 0; i < 4; ++i)
        child<QDoubleSpinBox>(&screen, QStringLiteral("seComfort%1").arg(i + 1).toLatin1())
            ->setValue(comforts[i]);
    child<QComboBox>(&screen, "cbComfort")->setCurrentIndex(0);
    const int before = f.touches;
    child<QPushButton>(&screen, "btnSaveComforts")->click();
    EXPECT_GT(f.touches, before);
    EXPECT_TRUE(f.sent().startsWith("0c f3 18 2c 06 00 0c f3 22 22 07 00 0a e0 0c d3"));
    data::Table& members = *f.data.project().cdsMembers();
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(members.value(QStringLiteral("ModInfo%1").arg(n)).toInt(),
                  (QList<int>{24, 44, 34, 34}[n - 1]));
    EXPECT_EQ(f.modules.find({3, 12})->memory[7], Telegram::raw(34, 34));

    // "Dag" started: the thermostat keeps 22 degrees.
    child<QComboBox>(&screen, "cbComfort")->setCurrentIndex(2);
    child<QPushButton>(&screen, "btnStartComfort")->click();
    EXPECT_EQ(f.modules.find({3, 12})->climate.comfort, 2);
    EXPECT_EQ(text(&screen, "lblSetting"), QStringLiteral("22"));

    // The second member of the same name is its own thermostat. Its button is no input that
    // keeps the screen saver away: the comfort spinners it fills leave the idle count alone.
    f.sent();
    const int idle = f.touches;
    screen.clickMember(kTwin);
    EXPECT_TRUE(f.sent().startsWith("0d 53"));
    EXPECT_TRUE(screen.memberButton(kTwin)->font().bold());
    EXPECT_EQ(child<QDoubleSpinBox>(&screen, "seComfort1")->value(), 15.0);
    EXPECT_EQ(f.touches, idle);
    // A step of a spinner is.
    child<QDoubleSpinBox>(&screen, "seComfort1")->stepUp();
    EXPECT_EQ(f.touches, idle + 1);
}

TEST(PCTouchScreens, TheAnswerToTheHeatingStateIsNeverTakenForTheThermostatsReport) {
    SubScreenFixture f;
    TPCTouchHVQ screen(f.context);
    screen.show();
    // The thermostat at 15/16: the answer to code 26, (16, 0xBF), names 15/16 as well.
    screen.clickMember(kCellar);
    f.sent();
    f.hear({Telegram::raw(40, 0x70), Telegram::raw(36, 0xC1), Telegram::raw(16, 0xBF)});
    EXPECT_EQ(f.sent(), QByteArray("1a e0 10 df"));
    EXPECT_EQ(text(&screen, "lblTemp"), QStringLiteral("20"));
    f.hear({Telegram::raw(16, 0xBF)});
    EXPECT_TRUE(f.sent().isEmpty());
    // The next report is shown again.
    f.hear({Telegram::raw(42, 0x70), Telegram::raw(16, 0xBF)});
    EXPECT_EQ(text(&screen, "lblTemp"), QStringLiteral("21"));
}

TEST(PCTouchScreens, TheClockScreenSetsTheClockAndProgramsAndChecksATimer) {
    SubScreenFixture f;
    TPCTouchAGD screen(f.context);
    f.platform.setNow(QDateTime(QDate(2024, 1, 1), QTime(12, 0, 0)));
    screen.show();
    // Two clocks, none chosen: the PC's time goes into the second (the column's last).
    EXPECT_EQ(f.sent(), QByteArray("02 f6 00 00 03 00 02 f6 12 01 04 00 02 f6 01 01 05 00"));
    EXPECT_EQ(text(&screen, "lblKlok"), QStringLiteral("Maandag 1/1, 12:0:0"));

    screen.clickMember(kClock);
    EXPECT_EQ(f.sent(), QByteArray("01 f6 00 00 03 00 01 f6 12 01 04 00 01 f6 01 01 05 00"));
    auto* selector = child<QComboBox>(&screen, "cbActions");
    ASSERT_EQ(selector->count(), 26);
    EXPECT_EQ(selector->itemText(0), QStringLiteral(" Selecteer hieronder een actie"));
    EXPECT_EQ(selector->itemText(3), QStringLiteral("2 - Niet gebruikt"));
    EXPECT_TRUE(child<QPushButton>(&screen, "btnReadAction")->isVisibleTo(&screen));
    auto* editor = child<QWidget>(&screen, "gbEditor");
    // The dashes hide the editor; timer 1 shows it.
    screen.chooseEntry(1);
    EXPECT_FALSE(editor->isVisibleTo(&screen));
    screen.chooseEntry(2);
    EXPECT_EQ(screen.selectorItem(), 1);
    ASSERT_TRUE(editor->isVisibleTo(&screen));
    auto* prog = child<QPushButton>(&screen, "btnProgActie");
    EXPECT_FALSE(prog->isVisibleTo(&screen));
    child<QSpinBox>(&screen, "seHrs")->setValue(7);
    child<QSpinBox>(&screen, "seMin")->setValue(30);
    child<QComboBox>(&screen, "cbOnOff")->setCurrentIndex(1);
    ASSERT_TRUE(prog->isVisibleTo(&screen));
    prog->click();
    EXPECT_EQ(f.slotsWritten(), (QList<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(f.modules.find({6, 1})->memory[8].byte1 & 0x3F, 7);
    EXPECT_TRUE(
        selector->itemText(2).startsWith(QStringLiteral("1 - Licht keuken - Alle dagen @ 7:30")))
        << selector->itemText(2).toStdString();
    EXPECT_FALSE(editor->isVisibleTo(&screen));

    // "Actie uitlezen": the virtual clock's five slots match.
    f.sent();
    child<QPushButton>(&screen, "btnReadAction")->click();
    EXPECT_TRUE(f.sent().startsWith("12 e0 01 d6")); // code 18: timer 1
    auto* result = child<QLabel>(&screen, "lblReadOut");
    test::waitUntil([&] { return result->isVisibleTo(&screen); });
    EXPECT_EQ(result->text(), QStringLiteral("OK"));
    EXPECT_TRUE(result->styleSheet().contains(u"green"));

    // Closing drops the members filter.
    screen.close();
    EXPECT_FALSE(f.data.project().cdsMembers()->isFiltered());
}

// The members table is shared with every window: the thermostat the screen shows is found by
// its MemberID, whatever member another window made current, also after the screen closed
// (its reports keep coming).
TEST(PCTouchScreens, TheClimateScreenAsksAndStoresItsThermostatWhateverMemberIsCurrent) {
    SubScreenFixture f;
    TPCTouchHVQ screen(f.context);
    screen.show();
    ASSERT_EQ(screen.clickBut(), kLiving);
    data::Table& members = *f.data.project().cdsMembers();
    const auto kitchenMadeCurrent = [&] {
        members.setFiltered(false);
        ASSERT_TRUE(members.locate(QStringLiteral("MemberID"), kKitchen));
    };
    const auto fieldOf = [&](const QString& memberId, const QString& column) {
        const data::RowId row = members.findKey(data::index::MembersByMemberId, {memberId});
        EXPECT_NE(row, 0u) << memberId.toStdString();
        return members.rowValue(row, column).toInt();
    };

    // The thermostat's report: its heating state (code 26) is asked of 3/12, not of 1/4.
    kitchenMadeCurrent();
    f.sent();
    f.hear({Telegram::raw(42, 0x70), Telegram::raw(12, 0xB3)});
    EXPECT_EQ(text(&screen, "lblTemp"), QStringLiteral("21"));
    EXPECT_EQ(f.sent(), QByteArray("1a e0 0c d3"));

    // "Sla de comforts op": the thermostat's row and slots, the kitchen light's untouched.
    const int kitchenModInfo1 = fieldOf(kKitchen, QStringLiteral("ModInfo1"));
    const double comforts[] = {12, 22, 17, 17};
    for (int i = 0; i < 4; ++i)
        child<QDoubleSpinBox>(&screen, QStringLiteral("seComfort%1").arg(i + 1).toLatin1())
            ->setValue(comforts[i]);
    child<QComboBox>(&screen, "cbComfort")->setCurrentIndex(0);
    kitchenMadeCurrent();
    child<QPushButton>(&screen, "btnSaveComforts")->click();
    EXPECT_TRUE(f.sent().startsWith("0c f3 18 2c 06 00 0c f3 22 22 07 00 0a e0 0c d3"));
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(fieldOf(kLiving, QStringLiteral("ModInfo%1").arg(n)),
                  (QList<int>{24, 44, 34, 34}[n - 1]));
    EXPECT_EQ(fieldOf(kKitchen, QStringLiteral("ModInfo1")), kitchenModInfo1);
    EXPECT_EQ(members.value(QStringLiteral("MemberID")).toString(), kKitchen);
    EXPECT_FALSE(members.isFiltered());

    // Closed, the screen still follows its thermostat's reports.
    screen.close();
    kitchenMadeCurrent();
    f.sent();
    f.hear({Telegram::raw(40, 0x70), Telegram::raw(12, 0xB3)});
    EXPECT_EQ(f.sent(), QByteArray("1a e0 0c d3"));
}

// The clock screen borrows the clock window's read-out while it checks a timer and gives it
// back: the window's own "Actie uitlezen" works after it.
TEST(PCTouchScreens, TheClockWindowReadsOutAfterTheClockScreenCheckedATimer) {
    SubScreenFixture f;
    // The program makes the module windows before the panel's screens are used.
    modules::TAGD window(f.test::ModuleWindowBench::context);
    TPCTouchAGD screen(f.context);
    screen.show();
    screen.clickMember(kClock);
    screen.chooseEntry(2); // timer 1
    child<QPushButton>(&screen, "btnReadAction")->click();
    auto* result = child<QLabel>(&screen, "lblReadOut");
    ASSERT_TRUE(test::waitUntil([&] { return result->isVisibleTo(&screen); }));
    const QString checked = result->text();
    screen.close();

    window.setRememberID(kClock);
    window.show();
    window.chooseTimer(1);
    f.sent();
    child<QPushButton>(&window, "btnReadAction")->click();
    EXPECT_TRUE(f.sent().startsWith("12 e0 01 d6")); // code 18: timer 1
    ASSERT_TRUE(test::waitUntil([&] { return !window.checkText().isEmpty(); }));
    EXPECT_EQ(window.checkText(), checked);

    // And the screen's again after the window's.
    screen.show();
    screen.clickMember(kClock);
    screen.chooseEntry(2);
    child<QPushButton>(&screen, "btnReadAction")->click();
    result = child<QLabel>(&screen, "lblReadOut");
    ASSERT_TRUE(test::waitUntil([&] { return result->isVisibleTo(&screen); }));
    EXPECT_EQ(result->text(), checked);
    window.close();
}

TEST(PCTouchScreens, TheColourScreenSendsLiveColourMoodsLoopsAndAFadeWithEveryChannel) {
    SubScreenFixture f;
    bus::MonitorLines monitor;
    f.context.monitor = &monitor;
    TPCTouchRGB screen(f.context);
    screen.show();
    EXPECT_EQ(screen.memberButton(kColour)->pos(), QPoint(5, 56));
    auto* white = child<QSlider>(&screen, "tbWhite");
    EXPECT_FALSE(white->isEnabled()); // Param5 off
    auto* red = child<QSlider>(&screen, "tbRed");
    red->setValue(128);
    EXPECT_EQ(text(&screen, "lblRed"), QStringLiteral("Rood 128"));
    Q_EMIT red->sliderReleased();
    EXPECT_EQ(f.sent(), QByteArray("80 eb 14 61"));
    EXPECT_EQ(f.modules.find({1, 20})->light.colour[0], 128);
    child<QPushButton>(&screen, "btnMood3")->click();
    EXPECT_EQ(f.sent(), QByteArray("df 81"));
    child<QPushButton>(&screen, "btnLoop6")->click(); // "Loop Random"
    EXPECT_EQ(f.sent(), QByteArray("06 e5 14 61"));
    // With the fade switch on a release sends nothing; the fade sends the four sliders, the
    // white one (200) too, though this controller has no white channel.
    white->setValue(200);
    child<QCheckBox>(&screen, "tsFade")->setChecked(true);
    EXPECT_TRUE(child<QPushButton>(&screen, "btnSendFade")->isVisibleTo(&screen));
    Q_EMIT red->sliderReleased();
    EXPECT_TRUE(f.sent().isEmpty());
    child<QPushButton>(&screen, "btnSendFade")->click();
    EXPECT_EQ(f.sent(), QByteArray("80 e1 14 61 00 e2 14 61 00 e3 14 61 c8 e4 14 61"));
    // Every control clears the bus monitor first, "Uitschakelen" (a Reset) excepted.
    const qint64 clears = monitor.clearCount();
    child<QPushButton>(&screen, "btnSwitchOff")->click();
    EXPECT_EQ(f.sent(), QByteArray("14 11"));
    EXPECT_EQ(monitor.clearCount(), clears);
    child<QPushButton>(&screen, "btnMood1")->click();
    EXPECT_EQ(monitor.clearCount(), clears + 1);
    f.sent();
    // The example's colour.
    red->setValue(255);
    child<QSlider>(&screen, "tbGreen")->setValue(128);
    EXPECT_EQ(screen.exampleColour(), 0x0080FFu);
    // "Record Sfeer" only after Yes.
    f.platform.queueAnswer(MessageAnswer::No);
    child<QPushButton>(&screen, "btnRecordMood")->click();
    EXPECT_TRUE(f.sent().isEmpty());
    f.platform.queueAnswer(MessageAnswer::Yes);
    child<QPushButton>(&screen, "btnRecordMood")->click();
    EXPECT_EQ(f.sent(), QByteArray("e5 81"));
}

TEST(PCTouchScreens, EachScreensControlsFitALaptopScreenBesideTheColumn) {
    SubScreenFixture f;
    TPCTouchHVQ climate(f.context);
    TPCTouchAGD clock(f.context);
    TPCTouchRGB colour(f.context);
    for (QWidget* screen : std::initializer_list<QWidget*>{&climate, &clock, &colour}) {
        auto* body = child<QWidget>(screen, "pnlBody");
        ASSERT_NE(body->layout(), nullptr);
        const QSize least = body->layout()->minimumSize();
        EXPECT_LE(least.width(), 1366 - 220 - 16) << screen->objectName().toStdString();
        EXPECT_LE(least.height(), 768 - 40 - 145) << screen->objectName().toStdString();
    }
}

TEST(PCTouchScreens, WithoutClocksTheClockScreenSaysSoAndCloses) {
    test::ModuleWindowBench bench;
    bench.writeMembers({{QStringLiteral("0104LiKX"), "Licht keuken", 1, 4, "KXW_3"}});
    EXPECT_TRUE(bench.store.InitOpenProject(bench.projectFolder()));
    SubScreenContext context{bench.platform, bench.store, bench.data, bench.sender};
    TPCTouchAGD screen(context);
    screen.show();
    ASSERT_FALSE(bench.platform.messages().isEmpty());
    EXPECT_EQ(bench.platform.messages().last().text,
              QStringLiteral("Er is geen Real Time klok beschikbaar in deze installatie.\n"
                             "Dit venster wordt afgesloten"));
    test::waitUntil([&] { return !screen.isVisible(); });
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(bench.sent().isEmpty());
}
