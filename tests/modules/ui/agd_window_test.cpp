// The clock window's wiring with one member: the timer lists, "Prog Actie", the check against
// the virtual module, the one-second fill from the platform's clock and "Zend", and "?". The
// rules are tested at the core level (clock_module_test.cpp).
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/ui/lookup_window.h"
#include "module_window_bench.h"
#include "modules/clock_module.h"
#include "modules/module_tables.h"
#include "modules/ui/agd_window.h"
#include "support/widget_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kClock = QStringLiteral("6001KlAG"); // group 6, address 1
const QString kRelay = QStringLiteral("2010RoKX"); // group 2, address 10

// A project with the clock at 6/1 and a relay at 2/10; timer 1 of the clock sets the relay on
// "Ma t/m vr" at 7:30.
struct ClockFixture : test::ModuleWindowBench {
    std::unique_ptr<TAGD> window;
    qint64 simMs = 0;

    ClockFixture() {
        modules.setClock([this] { return simMs; });
        // The pulse timer's reply is stored in the member, as in the program.
        bus::InterpreterTables tables;
        tables.readOut = data.project().cdsReadOut();
        tables.projectMembers = data.project().cdsMembers();
        interpreter.setTables(tables);
        addModule(6, 1, QStringLiteral("AGD_82"));
        addModule(2, 10, QStringLiteral("KXW_3"));
        const QString dir = projectFolder();
        writeMembers({{kClock, "Klokmodule", 6, 1, "AGD_82"},
                      {kRelay, "Rolluik bureau Op", 2, 10, "KXW_3"}});
        const ModuleType& type = *moduleTypeFor(WindowId::AGD);
        auto t = data::createProjectTableDefinition(type.actionTable);
        EXPECT_TRUE(t->open().ok());
        EXPECT_TRUE(createMemberDefaultRows(type, *t, kClock).ok());
        EXPECT_TRUE(locateTimerLine(*t, 1, 1));
        EXPECT_TRUE(
            editActionRow(*t, {{QStringLiteral("ActionID"), kRelay},
                               {QStringLiteral("Function"), 48},
                               {QStringLiteral("On_Off"), true},
                               {QStringLiteral("Min"), 30},
                               {QStringLiteral("Hrs"), 7},
                               {QStringLiteral("Dow"), 8},
                               {QStringLiteral("ADow"), QStringLiteral("Ma t/m vr")},
                               {QStringLiteral("ActionInfo"), QStringLiteral("Rolluik op")}})
                .ok());
        EXPECT_TRUE(t->saveToFile(dir + QStringLiteral("/AGD.xml")).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
        window = std::make_unique<TAGD>(context);
        window->setRememberID(kClock);
        window->show();
        window->dbgChoiseCellClick(2);
        platform.clearCalls();
        link.written.clear();
    }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    data::Table& actions() { return *data.project().cdsAGD(); }
};

} // namespace

TEST(AgdWindow, ListsTheTimersProgramsOneAndChecksItAgainstTheModule) {
    ClockFixture f;
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("AGD - Real Time Klok"));
    auto* first = f.child<QListWidget>(QStringLiteral("lbActions1"));
    auto* last = f.child<QListWidget>(QStringLiteral("lbActions2"));
    ASSERT_EQ(first->count(), 12);
    ASSERT_EQ(last->count(), 12);
    EXPECT_EQ(first->item(0)->text(), QStringLiteral("1 - Rolluik op - Ma t/m vr @ 7:30"));
    EXPECT_EQ(last->item(11)->text(), QStringLiteral("24 - Niet gebruikt"));
    // The first show hides the read data and the copy button.
    EXPECT_TRUE(f.child<QGroupBox>(QStringLiteral("gbReadData"))->isHidden());

    f.window->chooseTimer(1);
    EXPECT_EQ(f.child<QGroupBox>(QStringLiteral("gbActionData"))->title(),
              QStringLiteral("Details voor actie 1"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblAd1"))->text(), QStringLiteral("10"));
    EXPECT_EQ(f.actions().filter(), QStringLiteral("Switch = 1"));

    // "Prog Actie" with the pulse ticked: line 1 stores it, the five slots go out.
    f.child<QCheckBox>(QStringLiteral("cbFlank"))->setChecked(true);
    f.child<QPushButton>(QStringLiteral("btnProgActie"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("01 f6 0a 32 06 00 01 f6 00 00 07 00 01 f6 1e c7 08 00 "
                                       "01 f6 08 00 09 00 01 f6 00 00 0a 00"));
    ASSERT_TRUE(locateTimerLine(f.actions(), 1, 1));
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 1);

    // "Actie uitlezen": the module holds what was programmed.
    f.child<QPushButton>(QStringLiteral("btnReadAction"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !f.window->checkText().isEmpty(); }));
    EXPECT_EQ(f.window->checkText(), QStringLiteral("OK"));
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblReadOutResult"))
                    ->styleSheet()
                    .contains(QStringLiteral("#008000")));
    EXPECT_TRUE(f.child<QGroupBox>(QStringLiteral("gbReadData"))->isHidden());

    // The module's timer at another hour: "NIET OK", the read values, and taken over.
    f.modules.apply({{6, 1}, 8, bus::Telegram::raw(30, 0xC8)});
    f.child<QPushButton>(QStringLiteral("btnReadAction"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return f.window->checkText() == kTimerNotOk; }));
    EXPECT_FALSE(f.child<QGroupBox>(QStringLiteral("gbReadData"))->isHidden());
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edReadHrs"))->text(), QStringLiteral("8"));
    f.child<QPushButton>(QStringLiteral("btnTakeReadOut"))->click();
    ASSERT_TRUE(locateTimerLine(f.actions(), 1, 1));
    EXPECT_EQ(f.actions().value(QStringLiteral("Hrs")).toInt(), 8);
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), kRelay);
    EXPECT_EQ(first->item(0)->text(), QStringLiteral("1 - Rolluik op - Ma t/m vr @ 8:30"));
}

TEST(AgdWindow, OneTickFillsTheClockAndZendSendsThatReadingAndTheModuleTimeComesBack) {
    ClockFixture f;
    f.platform.setNow(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 45)));
    f.window->FillClockFromPc();
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edSec"))->text(), QStringLiteral("45"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edDow"))->text(), QStringLiteral("7"));
    EXPECT_EQ(f.window->clockLineText(), QStringLiteral("Zondag 31/12, 23:59:45"));
    f.child<QPushButton>(QStringLiteral("btnSendTime"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("01 f6 45 59 03 00 01 f6 23 07 04 00 01 f6 31 12 05 00"));

    // An own time out of range is refused and nothing is sent.
    f.link.written.clear();
    f.child<QCheckBox>(QStringLiteral("cbPCTime"))->setChecked(false);
    f.child<QLineEdit>(QStringLiteral("edSec"))->setText(QStringLiteral("75"));
    f.window->FillClockFromPc(); // unticked: the own time stays
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edSec"))->text(), QStringLiteral("75"));
    f.child<QPushButton>(QStringLiteral("btnSendTime"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages()[0].text.startsWith(QStringLiteral("Seconden 75")));

    // "?": the virtual module's time, 20 seconds on.
    f.simMs += 20'000;
    f.child<QPushButton>(QStringLiteral("btnAskTime"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return f.window->ModTime(); }));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAGDSEC"))->text(), QStringLiteral("5"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAGDDOW"))->text(), QStringLiteral("1"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAGDMON"))->text(), QStringLiteral("1"));

    // "Pulstimer uitlezen": the module's slot 2 into the member's ModInfo1 and the list.
    f.modules.apply({{6, 1}, 2, bus::Telegram::raw(12, 0)});
    f.child<QAction>(QStringLiteral("mAskPulseTimer"))->trigger();
    auto* pulse = f.child<QComboBox>(QStringLiteral("cbPulsTimer"));
    ASSERT_TRUE(test::waitUntil([&] { return pulse->currentIndex() == 12; }));
    EXPECT_EQ(f.data.project().cdsMembers()->value(QStringLiteral("ModInfo1")).toInt(), 12);
}

// "Modulegevens in database zetten" on a timer whose two lines name addresses no single member
// has: the lookup opens on line 1 with its address, and once it closes, on line 2 with its own.
TEST(AgdWindow, TakingATimerOpensTheLookupForEachLineThatNeedsIt) {
    ClockFixture f;
    members::TLookup lookup(members::ChooserContext{
        f.handOver, f.platform, f.data.project().cdsLookup(), {}, {}, {}, {}});
    f.context.findWindow = [&lookup](WindowId id) -> QWidget* {
        return id == WindowId::Lookup ? &lookup : nullptr;
    };
    f.window->chooseTimer(1);
    f.modules.apply({{6, 1}, 6, bus::Telegram::raw(11, 0x32)}); // 2/11: nobody
    f.modules.apply({{6, 1}, 7, bus::Telegram::raw(12, 0x12)}); // 2/12: nobody
    f.child<QPushButton>(QStringLiteral("btnReadAction"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return f.window->checkText() == kTimerNotOk; }));
    f.child<QPushButton>(QStringLiteral("btnTakeReadOut"))->click();

    ASSERT_TRUE(lookup.isVisible());
    EXPECT_EQ(f.data.project().cdsLookup()->filter(),
              QStringLiteral("Address = '11' and Group = '2'"));
    EXPECT_EQ(f.handOver.value(QStringLiteral("Register")).toInt(), 1);
    lookup.close();
    ASSERT_TRUE(test::waitUntil([&] { return lookup.isVisible(); }));
    EXPECT_EQ(f.data.project().cdsLookup()->filter(),
              QStringLiteral("Address = '12' and Group = '2'"));
    EXPECT_EQ(f.handOver.value(QStringLiteral("Register")).toInt(), 2);
    lookup.close();
    f.context.findWindow = nullptr;
}
