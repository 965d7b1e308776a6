// The relay window's wiring with one representative row per operation; the rules are tested
// at the core level.
#include "data/project_tables.h"
#include "data/table.h"
#include "module_window_bench.h"
#include "modules/ui/kxw_window.h"
#include "support/members_file.h"
#include "support/widget_support.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

// The fixture gives this member ID its relay rows, names it "Keuken" and ticks its Param9, so
// every test starts from this one member at group 1, address 1.
const QString kKeuken = QStringLiteral("1001Ke"); // group 1, address 1; And on, Loop off

// Builds a project with one KXW_3 member and its 126 action rows, opens it through the store, and
// shows a TKXW window on that member. Each test makes its own fixture, so nothing carries over
// between tests.
struct KxwFixture : test::ModuleWindowBench {
    // Held in a unique_ptr so the window is built only after the project files exist and the store
    // has opened them.
    std::unique_ptr<TKXW> window;

    KxwFixture() {
        // Registers a simulated module at group 1, address 1 with version KXW_3, so that
        // programming and read-backs have a module to talk to.
        addModule(1, 1, QStringLiteral("KXW_3"));
        const QString dir = projectFolder();
        // The members file must be written before the store opens the folder. Only Param9 is
        // ticked, so pages whose own parameter is off refuse to program until a test ticks it.
        test::writeMembersFile(dir, {{kKeuken, "Keuken", 1, 1, "KXW_3", {{"Param9", true}}}});
        auto k = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
        EXPECT_TRUE(k->open().ok());
        // One row per slot from 2 to 127 (126 rows). Only slot 44 is on, aimed at the member
        // itself with function 48, the same value the range table below pairs with the Loop page.
        // Every other row is off and empty, so the last Loop line (122) starts off.
        for (int slot = 2; slot <= 127; ++slot) {
            EXPECT_TRUE(k->append());
            k->setValue(QStringLiteral("MemberID"), kKeuken);
            k->setValue(QStringLiteral("ActionNr"), slot);
            k->setValue(QStringLiteral("On_Off"), slot == 44);
            k->setValue(QStringLiteral("ActionID"), slot == 44 ? kKeuken : QString());
            k->setValue(QStringLiteral("Function"), slot == 44 ? 48 : 0);
            EXPECT_TRUE(k->post().ok());
        }
        // The table is saved into the project folder before InitOpenProject, so the store loads
        // these rows rather than an empty table.
        EXPECT_TRUE(k->saveToFile(dir + QStringLiteral("/KXW.xml")).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
        window = std::make_unique<TKXW>(context);
        // The remembered ID is set before show so the window opens on the kitchen member.
        window->setRememberID(kKeuken);
        window->show();
        // Clears the calls logged while the window was being built, so each test's message and
        // call checks see only what the test itself caused.
        platform.clearCalls();
    }
    // Short access to the project's action and member tables. The window's filtering and cursor
    // moves act on these same tables, so the tests read the window's effects here.
    data::Table& actions() { return *data.project().cdsKXW(); }
    data::Table& members() { return *data.project().cdsMembers(); }
    // Moves the action table's cursor to the row with this ActionNr. It returns false when no such
    // row is visible under the current page filter.
    bool selectSlot(int slot) { return actions().locate(QStringLiteral("ActionNr"), slot); }
    // Finds a named child widget of the window through the support helper, so a renamed widget
    // shows up at its lookup.
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
};

} // namespace

// Checks the state on first show, how each page shows or hides its groups, and one full "Program
// Functie" run on the And page.
TEST(KxwWindow, NoPageOnFirstShowAndTheAndPageProgramsItsFourteenSlots) {
    KxwFixture f;
    EXPECT_EQ(f.window->page(), RelayPage::None);
    // No page means no filter on the action table, which is why the grid below shows every row.
    EXPECT_FALSE(f.actions().isFiltered());
    // Without a page the grid shows every row, and only the page groups are gone.
    EXPECT_TRUE(f.child<QTableView>(QStringLiteral("dbgKXW"))->isVisible());
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnErase"))->isVisible());
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbAnd"))->isVisible());
    f.window->selectPage(RelayPage::TimersRol);
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("btnErase"))->isVisible());
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnInsert"))->isVisible());
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbVentilator"))->isVisible());
    // The member lacks Param5, so the Timers/Rol page shows the parameter warning.
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblParamWarning"))->isVisible()); // Param5 off
    // "Rolluikfunctie actief" hides the ventilator target, and unticked shows it again.
    auto* roll = f.child<QCheckBox>(QStringLiteral("cbParam4"));
    roll->click();
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbVentilator"))->isVisible());
    roll->click();
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbVentilator"))->isVisible());

    f.window->selectPage(RelayPage::And);
    // The And page keeps 14 rows: from the read-out ranges below, And inputs are slots 14 to 19
    // and And outputs 26 to 33, so 6 + 8 = 14.
    EXPECT_EQ(f.actions().recordCount(), 14);
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbAnd"))->isVisible());
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("btnInsert"))->isVisible());
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbPause"))->isVisible());
    // Closing and reopening the test group checks that the two buttons toggle gbTestAction without
    // changing the page.
    f.child<QPushButton>(QStringLiteral("btnCloseTests"))->click();
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbTestAction"))->isVisible());
    f.child<QPushButton>(QStringLiteral("btnShowTests"))->click();
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbTestAction"))->isVisible());
    // The member has Param9, the parameter the And filter below also requires, so the warning is
    // gone on this page.
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("lblParamWarning"))->isVisible());
    f.child<QPushButton>(QStringLiteral("btnProgFunction"))->click();
    // On failure, the first queued message's text is printed to show why programming was refused.
    EXPECT_TRUE(f.platform.messages().isEmpty())
        << (f.platform.messages().isEmpty() ? "" : f.platform.messages()[0].text.toStdString());
    // Each slot is written as three telegrams, and the third carries the slot number in byte0. The
    // first slot is therefore 14 at index 2, and the last write ends on 33, the highest And slot.
    ASSERT_EQ(f.link.written.size(), 14 * 3);
    EXPECT_EQ(f.link.written[2].byte0, 14);
    EXPECT_EQ(f.link.written.last().byte0, 33);
}

// Checks the Loop page's refusal without its parameter and the two insert operations, each on one
// row.
TEST(KxwWindow, TheLoopPageRefusesProgrammingWithoutItsParameterAndInsertsPausesAndLines) {
    KxwFixture f;
    // Tab index 3 selects the Loop page, which shows the wiring between the tab bar and
    // selectPage.
    f.child<QTabBar>(QStringLiteral("tsSelect"))->setCurrentIndex(3);
    EXPECT_EQ(f.window->page(), RelayPage::Loop);
    // The Loop page covers slots 42 to 122: 81 rows, matching the Loop read-out range below.
    EXPECT_EQ(f.actions().recordCount(), 81);
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblParamWarning"))->isVisible());
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 43));
    // Param11 is off, so the click writes nothing and shows exactly one message.
    f.child<QPushButton>(QStringLiteral("btnProgFunction"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.platform.messages().size(), 1);

    // "Lijn invoegen" at 43 moves the line of 44 to 45; the last line is off: no question.
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 43));
    // Slot 122 is off, so the insert runs without a question. The kitchen line that was at 44 is
    // then found at 45.
    f.child<QPushButton>(QStringLiteral("btnInsertLine"))->click();
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 45));
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), kKeuken);

    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 43));
    // A pause inserted at 43 puts the PAUZE11 action into that slot.
    f.child<QPushButton>(QStringLiteral("btnPauseSec"))->click();
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 43));
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), QStringLiteral("PAUZE11"));
}

// Checks that the And-output read-out compares the module with the project row by row, then flags
// only the slot that the module changed.
TEST(KxwWindow, AReadOutAfterProgrammingIsOkAndASlotChangedInTheModuleIsNietOk) {
    KxwFixture f;
    f.window->selectPage(RelayPage::And);
    ASSERT_TRUE(f.selectSlot(27));
    // Slot 27 is aimed at the kitchen with function 16, the value the range table pairs with the
    // And page, and then posted so the program step sees it.
    f.actions().setValue(QStringLiteral("ActionID"), kKeuken);
    f.actions().setValue(QStringLiteral("On_Off"), true);
    f.actions().setValue(QStringLiteral("Function"), 16);
    ASSERT_TRUE(f.actions().post().ok());
    f.child<QPushButton>(QStringLiteral("btnProgFunction"))->click();

    f.child<QPushButton>(QStringLiteral("btnReadOutAndOut"))->click();
    const QList<SlotCheck> checks = f.window->lastReadOut();
    // The And-output read-out covers 8 slots, 26 to 33.
    ASSERT_EQ(checks.size(), 8);
    for (const SlotCheck& check : checks)
        EXPECT_TRUE(check.ok) << check.slot;
    EXPECT_TRUE(f.child<QTableView>(QStringLiteral("dbgReadOut"))->isVisible());
    // The read-out is also kept in the project's read-out table. Its current row shows kReadOutOk
    // because every slot matched.
    EXPECT_EQ(f.data.project().cdsReadOut()->value(QStringLiteral("Ok")).toString(), kReadOutOk);
    // The copy button's row: the first slot read.
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionNr")).toInt(), 26);

    // Another tool changes slot 27 in the module behind the project's back.
    f.modules.apply({{1, 1}, 27, bus::Telegram::raw(9, 0x31)});
    f.child<QPushButton>(QStringLiteral("btnReadOutAndOut"))->click();
    ASSERT_EQ(f.window->lastReadOut().size(), 8);
    for (const SlotCheck& check : f.window->lastReadOut())
        EXPECT_EQ(check.okText(), check.slot == 27 ? kReadOutNotOk : kReadOutOk) << check.slot;
}

// For each read-out button, programs one row of its page into the module, then expects every
// compared slot to match, starting at the range's first slot.
TEST(KxwWindow, EveryRangeReadOutIsOkAfterItsPageWasProgrammed) {
    KxwFixture f;
    // Each entry ties a page to its read-out button, how many slots it compares and the first one.
    // For example, Or outputs start at 34 and compare 8 slots, 34 to 41.
    const struct {
        RelayPage page;
        int slot; // a row of the range, aimed at the kitchen before programming
        int function;
        const char* button;
        int count; // the slots the read-out compares
        int first;
    } ranges[] = {{RelayPage::TimersRol, 3, 0, "btnReadOutVentilator", 1, 3},
                  {RelayPage::And, 15, 16, "btnReadOutAndIn", 6, 14},
                  {RelayPage::And, 28, 16, "btnReadOutAndOut", 8, 26},
                  {RelayPage::Or, 21, 32, "btnReadOutOrIn", 6, 20},
                  {RelayPage::Or, 36, 32, "btnReadOutOrOut", 8, 34},
                  {RelayPage::Loop, 60, 48, "btnReadOutLoop", 81, 42}};
    for (const auto& r : ranges) {
        // Names the current button in any failure, because all six ranges share one test body.
        SCOPED_TRACE(r.button);
        f.window->selectPage(r.page);
        ASSERT_TRUE(f.selectSlot(r.slot));
        f.actions().setValue(QStringLiteral("ActionID"), kKeuken);
        f.actions().setValue(QStringLiteral("On_Off"), true);
        f.actions().setValue(QStringLiteral("Function"), r.function);
        ASSERT_TRUE(f.actions().post().ok());
        // "Program Module" programs the module from the project's rows. The next line checks that
        // the chosen slot no longer holds the empty (0, 0) telegram in the simulated module.
        f.child<QPushButton>(QStringLiteral("btnProgModule"))->click();
        ASSERT_FALSE(f.modules.find({1, 1})->memory[r.slot] == bus::Telegram::raw(0, 0));

        f.child<QPushButton>(QString::fromLatin1(r.button))->click();
        const QList<SlotCheck> checks = f.window->lastReadOut();
        ASSERT_EQ(checks.size(), r.count);
        EXPECT_EQ(checks.front().slot, r.first);
        for (const SlotCheck& check : checks)
            EXPECT_TRUE(check.ok) << check.slot;
    }
}

// Checks the parameter read-back, which compares both parameter bytes of slot 126 with the
// member's Param ticks, and the copy-back into the member.
TEST(KxwWindow, TheParameterReadBackComparesBothBytesAndCopiesThemBack) {
    KxwFixture f;
    // The member has Param1, Param3 and Param9; the module holds 5 and 1 (programmed so).
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kKeuken));
    f.members().setValue(QStringLiteral("Param1"), true);
    f.members().setValue(QStringLiteral("Param3"), true);
    ASSERT_TRUE(f.members().post().ok());
    // 5 is binary 101, bits 0 and 2, which are Param1 and Param3. 1 in the second byte is its bit
    // 0, Param9. The module therefore agrees with the member's ticks.
    f.modules.apply({{1, 1}, 126, bus::Telegram::raw(5, 1)});
    f.link.written.clear();
    f.window->findChild<QAction*>(QStringLiteral("mAskParams"))->trigger();
    // The read-back sends these four-byte requests. The written list is emptied beforehand so only
    // this exchange is compared.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("01 e0 01 d1 00 e0 01 d1"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAskParam18"))->text(), QStringLiteral("5"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblParam18"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblParam916"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblParamResult"))->text(), QStringLiteral("OK"));

    // The module holds something else: Niet OK, and the copy-back takes the module's bits.
    f.modules.apply({{1, 1}, 126, bus::Telegram::raw(0b110, 0b100)});
    f.child<QPushButton>(QStringLiteral("btnAskParamsAgain"))->click();
    // The per-byte label uses the spelling "Niet Ok", while the overall result label uses "Niet
    // OK".
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblParam18"))->text(), QStringLiteral("Niet Ok"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblParamResult"))->text(), QStringLiteral("Niet OK"));
    // Copying back replaces the member's ticks with the module's bits, so the ticked list becomes
    // 2, 3 and 11 and Param1 and Param9 are cleared.
    f.child<QPushButton>(QStringLiteral("btnParamsToDataset"))->click();
    QList<int> ticked;
    for (int n = 1; n <= 16; ++n) {
        if (f.members().value(QStringLiteral("Param%1").arg(n)).toBool())
            ticked << n;
    }
    EXPECT_EQ(ticked, (QList<int>{2, 3, 11}));
}

TEST(KxwWindow, LijnInvoegenAsksFirstWhenTheLastLineIsOn) {
    KxwFixture f;
    f.window->selectPage(RelayPage::Loop);
    ASSERT_TRUE(f.selectSlot(122));
    // Turns on the last Loop line so that an insert would drop it.
    f.actions().setValue(QStringLiteral("ActionID"), kKeuken);
    f.actions().setValue(QStringLiteral("On_Off"), true);
    ASSERT_TRUE(f.actions().post().ok());

    ASSERT_TRUE(f.selectSlot(44));
    // The queued answer is used by the question the next trigger raises. "No" must leave every row
    // where it was.
    f.platform.queueAnswer(MessageAnswer::No);
    f.window->findChild<QAction*>(QStringLiteral("pmInsertLine"))->trigger();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text, kLastLoopLineQuestion);
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionNr")).toInt(), 44);
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool()); // nothing moved
    ASSERT_TRUE(f.selectSlot(45));
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());

    ASSERT_TRUE(f.selectSlot(44));
    // With "Yes" the rows from 44 shift down by one. 44 becomes empty, the kitchen line lands on
    // 45, and the old 122 is lost while 121, which was off, moves into 122.
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.window->findChild<QAction*>(QStringLiteral("pmInsertLine"))->trigger();
    EXPECT_EQ(f.platform.messages().size(), 2);
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool()); // 44 is empty
    ASSERT_TRUE(f.selectSlot(45));
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), kKeuken);
    ASSERT_TRUE(f.selectSlot(122)); // the old last line is gone; 121 (off) took its place
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
}

// Checks that the erase asks first, does nothing on "No", and on "Yes" writes every slot except
// the parameter slot and resets the page.
TEST(KxwWindow, ErasingTheModuleAsksFirstAndKeepsTheParameterSlot) {
    KxwFixture f;
    f.window->selectPage(RelayPage::Loop);
    QAction* erase = f.window->findChild<QAction*>(QStringLiteral("mEraseModule"));
    f.platform.queueAnswer(MessageAnswer::No);
    erase->trigger();
    EXPECT_EQ(f.platform.messages().first().text, kEraseModuleQuestion);
    // After a "No" nothing is written and the page stays Loop.
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.window->page(), RelayPage::Loop);

    f.platform.queueAnswer(MessageAnswer::Yes);
    erase->trigger();
    // Slots 2 to 127 without 126, where a KXW_3 keeps its parameters.
    ASSERT_EQ(f.link.written.size(), 125 * 3);
    EXPECT_EQ(f.link.written[2].byte0, 2);
    // Walks the slot-carrying telegram of every write to prove that slot 126 is never touched.
    for (int i = 0; i < 125; ++i)
        EXPECT_NE(f.link.written[3 * i + 2].byte0, 126);
    // After the erase the window goes back to no page, with the action table unfiltered, and the
    // project row at 44 is off as well.
    EXPECT_EQ(f.window->page(), RelayPage::None);
    EXPECT_FALSE(f.actions().isFiltered());
    ASSERT_TRUE(f.selectSlot(44));
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
}

// Checks member filtering, the search box, the loop description and series mode, which are all
// driven through the window's controls.
TEST(KxwWindow, FiltersDescriptionsAndSeriesMode) {
    KxwFixture f;
    f.child<QPushButton>(QStringLiteral("btnFilterAnd"))->click();
    // The And filter button also switches to the And page. Only the kitchen member has Param9 and
    // a KXW version, so one member remains.
    EXPECT_EQ(f.members().filter(), QStringLiteral("Param9=True and Version='KXW*'"));
    EXPECT_EQ(f.window->page(), RelayPage::And);
    EXPECT_EQ(f.members().recordCount(), 1);

    // A loop line's name describes the member's loop.
    f.window->selectPage(RelayPage::Loop);
    ASSERT_TRUE(f.selectSlot(44));
    const QString name = f.actions().value(QStringLiteral("AName")).toString();
    ASSERT_FALSE(name.isEmpty());
    // Describing the loop copies the selected loop line's AName into the member's CyclusText.
    f.window->findChild<QAction*>(QStringLiteral("pmDescribeLoop"))->trigger();
    EXPECT_EQ(f.members().value(QStringLiteral("CyclusText")).toString(), name);

    // The search text contains a quote. The filter doubles it inside the Like pattern, and the
    // text is added as a third condition next to the two bracketed page conditions.
    f.child<QLineEdit>(QStringLiteral("edSearchAnd"))->setText(QStringLiteral("x'"));
    EXPECT_EQ(f.members().filter(),
              QStringLiteral("(Param9=True) and (Version='KXW*') and (AndText Like '%x''%')"));
    EXPECT_EQ(f.members().recordCount(), 0);
    // "Alle" clears the search box as well as the filter, bringing back the one member.
    f.child<QPushButton>(QStringLiteral("btnFilterAll"))->click();
    EXPECT_TRUE(f.child<QLineEdit>(QStringLiteral("edSearchAnd"))->text().isEmpty());
    EXPECT_EQ(f.members().recordCount(), 1);

    // Series mode offers Set/Reset on every row and ends with "Program Functie".
    f.window->selectPage(RelayPage::Loop);
    auto* series = f.child<QCheckBox>(QStringLiteral("cbSeries"));
    EXPECT_TRUE(series->isVisible());
    // Series mode is offered on the Loop page and stays on across a refused program run.
    series->setChecked(true);
    EXPECT_TRUE(f.window->seriesMode());
    f.platform.queueAnswer(MessageAnswer::Yes);
    // The queued "Yes" answers a question that the click may raise. Param11 is off, so nothing is
    // programmed and series mode stays on.
    f.child<QPushButton>(QStringLiteral("btnProgFunction"))->click(); // refused: Param11 off
    EXPECT_TRUE(f.window->seriesMode());
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kKeuken));
    f.members().setValue(QStringLiteral("Param11"), true);
    ASSERT_TRUE(f.members().post().ok());
    // The page is selected again after Param11 changes so the window picks up the new member state
    // before programming.
    f.window->selectPage(RelayPage::Loop);
    f.child<QPushButton>(QStringLiteral("btnProgFunction"))->click();
    // A successful "Program Functie" ends series mode and writes all 81 Loop slots, three
    // telegrams each.
    EXPECT_FALSE(f.window->seriesMode());
    EXPECT_EQ(f.link.written.size(), 81 * 3);
}

// Checks that each read-back button shows the simulated module's state: And and Or inputs, loop
// position and type, and the relay timer. It also checks the timer write.
TEST(KxwWindow, LogicLoopAndTimerReadBacksShowTheModulesState) {
    KxwFixture f;
    sim::VirtualModule module;
    module.at = {1, 1};
    module.version = QStringLiteral("KXW_3");
    // Replaces the fixture's module at the same address with one holding these state values, so
    // the read-backs below have fixed replies.
    module.state = {{2, 0b100001}, {3, 48}, {4, 0b10}, {5, 16}, {6, 64}, {7, 12}};
    module.memory[2] = bus::Telegram::raw(90, 0); // the relay timer, in seconds
    f.modules.add(module);

    // The And inputs, then (chained) the And state.
    f.window->selectPage(RelayPage::And);
    f.child<QPushButton>(QStringLiteral("btnAskAndIn"))->click();
    QList<bool> lit;
    for (int i = 1; i <= 6; ++i)
        lit << f.child<QLabel>(QStringLiteral("lblAndIn%1").arg(i))->isVisible();
    // 0b100001 sets bits 0 and 5, which matches And inputs 1 and 6 lit and 2 to 5 dark. The And
    // state is read right after the inputs, with no click of its own.
    EXPECT_EQ(lit, (QList<bool>{true, false, false, false, false, true}));
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblAndActive"))->isVisible());

    // The Or state reads the other way: 16 is active.
    f.window->selectPage(RelayPage::Or);
    f.child<QPushButton>(QStringLiteral("btnAskOrIn"))->click();
    // Input 2 is lit and input 1 is not. The Or state counts as active at 16, the reverse of how
    // the And state is shown.
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblOrIn2"))->isVisible());
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("lblOrIn1"))->isVisible());
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblOrActive"))->isVisible());

    f.window->selectPage(RelayPage::Loop);
    f.child<QPushButton>(QStringLiteral("btnLoopPos"))->click();
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblLoopPos"))->text(), QStringLiteral("12"));
    // Reading the loop type shows "Continu" and leaves the position label at "0", so reading the
    // type also rewrites the position label.
    f.child<QPushButton>(QStringLiteral("btnLoopType"))->click();
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblLoopTyp"))->text(), QStringLiteral("Continu"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblLoopPos"))->text(), QStringLiteral("0"));

    f.child<QPushButton>(QStringLiteral("btnAskTimSec"))->click();
    // The timer read-back shows the first byte stored in slot 2, here 90.
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblAskTimeSec"))->text(), QStringLiteral("90"));

    // "Program Timerwaarde" writes ModInfo1 into slot 2 as (value, 0).
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kKeuken));
    auto* timer = f.child<QLineEdit>(QStringLiteral("edModInfo1"));
    timer->selectAll();
    // The typed value goes through the member's ModInfo1 field, which is read back as 45 after
    // programming.
    QTest::keyClicks(timer, QStringLiteral("45"));
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnProgTimer"))->click();
    // A single write, whose bytes carry the typed value and slot 2.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("01 f1 2d 00 02 00"));
    EXPECT_EQ(f.members().value(QStringLiteral("ModInfo1")).toInt(), 45);
}

// Checks that, without report definitions, the print actions are disabled and a direct print call
// only shows kReportsMissing and writes no PDF.
TEST(KxwWindow, WithoutItsReportDefinitionsTheWindowSaysSoAndPrintsNothing) {
    KxwFixture f; // the program folder has no Reports
    EXPECT_FALSE(f.window->reportsFound());
    QAction* print = f.window->findChild<QAction*>(QStringLiteral("mPrintAnd"));
    EXPECT_FALSE(print->isEnabled());
    f.window->printLogic(RelayPage::And);
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text, TKXW::kReportsMissing);
    EXPECT_FALSE(QFileInfo::exists(f.store.ProjDir() + QStringLiteral("/KXW_AND.PDF")));
}

// Checks that completing data sets gives a relay member without rows its default rows, leaves
// existing rows alone, restores the member cursor and sends nothing to the bus.
TEST(KxwWindow, DataSetsVervolledigenGivesEveryRelayMemberWithoutRowsItsDefaultRows) {
    KxwFixture f;
    ASSERT_TRUE(f.members().append());
    f.members().setValue(QStringLiteral("MemberID"), QStringLiteral("1002Be"));
    f.members().setValue(QStringLiteral("Name"), QStringLiteral("Berging"));
    f.members().setValue(QStringLiteral("Group"), 1);
    f.members().setValue(QStringLiteral("Address"), 2);
    // A KXW_2 member with no action rows is the one that needs its default rows.
    f.members().setValue(QStringLiteral("Version"), QStringLiteral("KXW_2"));
    ASSERT_TRUE(f.members().post().ok());
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kKeuken));
    f.link.written.clear();

    f.window->findChild<QAction*>(QStringLiteral("mCompleteDataSets"))->trigger();
    EXPECT_TRUE(f.platform.messages().isEmpty());
    // After completing, the member cursor is back on the member it was on before.
    EXPECT_EQ(f.members().value(QStringLiteral("MemberID")).toString(), kKeuken);
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), QStringLiteral("1002Be")));
    f.actions().setFiltered(false);
    EXPECT_EQ(f.actions().recordCount(), 126); // slots 2 to 127
    ASSERT_TRUE(f.selectSlot(2));
    // The default first row, slot 2, holds the RELTIM60 action.
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), QStringLiteral("RELTIM60"));
    // The member that had rows keeps them as they were.
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kKeuken));
    ASSERT_TRUE(f.selectSlot(44));
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), kKeuken);
    // Completing the data sets only touches the tables, so nothing goes out on the bus.
    EXPECT_TRUE(f.link.written.isEmpty());

    // "Ganse module uitlezen naar BusMonitor" asks code 17 of the member.
    f.window->findChild<QAction*>(QStringLiteral("mReadWholeModule"))->trigger();
    // Reading the whole module sends a single request to the member's address.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("11 e0 01 d1"));
}

// Checks that "Oude data" opens the import window, tells it which logic the current page holds,
// and hands over the action table.
TEST(KxwWindow, OldDataImportIsToldTheLogicOfThePage) {
    KxwFixture f;
    QWidget legacyImport;
    // The hooks are replaced so the window finds and shows a plain widget standing for the import
    // window, and every other window lookup returns null.
    f.context.findWindow = [&legacyImport](WindowId id) {
        return id == WindowId::InsertOld ? &legacyImport : nullptr;
    };
    f.context.showWindow = [&legacyImport](WindowId id) {
        legacyImport.setVisible(id == WindowId::InsertOld);
        return id == WindowId::InsertOld;
    };
    // The window is hidden and shown again after the hooks are set, and the action is then
    // expected to be enabled.
    f.window->hide();
    f.window->show();
    QAction* oldData = f.window->findChild<QAction*>(QStringLiteral("mOldData"));
    EXPECT_EQ(oldData->text(), QStringLiteral("Oude data uit logische database invoeren"));
    ASSERT_TRUE(oldData->isEnabled());
    const struct {
        RelayPage page;
        const char* oldType;
    } cases[] = {
        {RelayPage::And, "OldAnd"}, {RelayPage::Or, "OldOr"}, {RelayPage::Loop, "OldCyclus"}};
    for (const auto& c : cases) {
        f.window->selectPage(c.page);
        oldData->trigger();
        EXPECT_EQ(legacyImport.property("OldType").toString(), QString::fromLatin1(c.oldType));
        // Each trigger also hands the action table over for the import.
        EXPECT_EQ(f.handOver.table(), &f.actions());
    }
    // Another page leaves it as it was.
    f.window->selectPage(RelayPage::TimersRol);
    // On Timers/Rol the trigger leaves the import window's OldType at the last value set,
    // "OldCyclus", and the widget is still visible.
    oldData->trigger();
    EXPECT_EQ(legacyImport.property("OldType").toString(), QStringLiteral("OldCyclus"));
    EXPECT_TRUE(legacyImport.isVisible());
    f.window->close();
}

// Checks that, at the default size, both grids show at least their required number of rows, with
// and without a page's groups.
TEST(KxwWindow, AtItsDefaultSizeTheGridsShowTwelveActionRowsAndFiveMembers) {
    KxwFixture f;
    // Row counts are only meaningful once the window has been laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    const auto rowsShown = [](QTableView* grid) {
        // Whole rows that fit. For example, a viewport of 300 pixels with rows of 25 pixels gives
        // 12.
        return grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    };
    EXPECT_GE(rowsShown(f.child<QTableView>(QStringLiteral("dbgKXW"))),
              TModuleWindow::kActionRowsShown);
    EXPECT_GE(rowsShown(f.child<QTableView>(QStringLiteral("dbgChoise"))),
              TModuleWindow::kMemberRowsShown);
    // A page with its groups keeps the rows.
    f.window->selectPage(RelayPage::Loop);
    // Forces the layout to settle after the Loop groups appear, so the grid's height reflects the
    // page before it is measured.
    f.window->layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_GE(rowsShown(f.child<QTableView>(QStringLiteral("dbgKXW"))),
              TModuleWindow::kActionRowsShown);
}

// Checks that every read-back the window's type declares has its widgets, and that a written reply
// is decoded into its labels.
TEST(KxwWindow, EveryDeclaredReadBackHasItsFieldsAndAReplyIsDecoded) {
    KxwFixture f;
    for (const ReadBack& r : f.window->type().readBacks) {
        // A field without a matching child fails the lookup, so this loop only checks that each
        // field exists.
        for (const QString& field : r.fields)
            f.child<QWidget>(field);
    }
    // The Or state reads the opposite way: 16 shows "Or actief".
    f.window->writeField(QStringLiteral("edAskOr"), 16);
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAskOr"))->text(), QStringLiteral("16"));
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("lblOrActive"))->isHidden());
    // An undeclared flag asks nothing.
    f.link.written.clear();
    // Ask returns false for a name no read-back declares, and sends nothing.
    EXPECT_FALSE(f.window->Ask(QStringLiteral("cbAskNothing")));
    EXPECT_TRUE(f.link.written.isEmpty());
}
