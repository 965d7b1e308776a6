/*
 * Exercises the configurator operations of the touch panel on the tables of a PCTouchTables
 * instance. The fixture loads two members, opens the navigation, button, action and reaction
 * tables, adds one screen and one button, and filters the action table to that button's four rows.
 * Each test calls a free operation such as cycleFlank, saveButton, moveRowUp or
 * removeCurrentScreen on one of those tables and reads the result back through value, valueAt and
 * the row counts. Operations that change the current screen also change which rows the button and
 * action tables show, so the order of locate and first calls in a test matters.
 */
#include "bus/interpreter.h"
#include "bus/telegram.h"
#include "pctouch/pctouch_tables.h"
#include "pctouch/touch_config.h"
#include "pctouch/touch_fixture.h"
#include "pctouch/touch_rows.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;
using namespace zvr::pctouch;

namespace {

// The panel's tables with one screen, one button with its four action rows (the action
// table restricted to it, as the configurator shows it) and two members: Keuken (3/25,
// on) and Garage (1/201, off).
class TouchConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::openWithTwoMembers(t);
        // openWithTwoMembers asserts inside a void helper, and a failed assert there only returns
        // from the helper; this check keeps SetUp from going on with half-opened tables.
        if (HasFatalFailure())
            return;
        // Each append gets its own time because the times feed the generated names, so later
        // appends in the tests pass other times to keep Screen and Name values apart.
        ASSERT_TRUE(t.appendNavigation("Keuken", "", QTime(8, 0, 0, 1)).ok());
        ASSERT_TRUE(t.appendButton(QTime(8, 0, 0, 2)).ok());
        // The filter names the button just appended; appendButton is expected to have created
        // exactly four action rows for it, which the next line checks.
        ASSERT_TRUE(act().applyFilter("Button = 'bt1002'").ok());
        ASSERT_EQ(act().recordCount(), 4);
    }

    // References to tables owned by t, valid for the whole test.
    Table& nav() { return *t.cdsPCTouchNav(); }
    Table& but() { return *t.cdsPCTouchBut(); }
    Table& act() { return *t.cdsPCTouchAct(); }
    Table& react() { return *t.cdsPCTouchReact(); }

    // Reads one column over the rows the table currently shows (recordCount, so a filter narrows
    // it), as strings; an empty table gives an empty list.
    static QStringList column(const Table& table, const QString& name) {
        QStringList values;
        for (int i = 0; i < table.recordCount(); ++i)
            values << table.valueAt(i, table.columnIndex(name)).toString();
        return values;
    }

    // Rows with these captions and Indexer values in the table (appended in this order).
    void addButtons(const QList<std::pair<QString, QVariant>>& rows) {
        // Name and ButCap both get the caption, so locate by ButCap finds the row; an empty
        // QVariant leaves Indexer without a number.
        for (const auto& [caption, indexer] : rows) {
            ASSERT_TRUE(but().append());
            ASSERT_TRUE(but().setValue("Name", caption));
            ASSERT_TRUE(but().setValue("ButCap", caption));
            ASSERT_TRUE(but().setValue("Indexer", indexer));
            ASSERT_TRUE(but().post().ok());
        }
    }

    PCTouchTables t;
};

TEST(TouchConfig, FlankCyclesReleasePressBoth) {
    // nextFlank steps 0, 1, 2 and back to 0; any value outside that range, such as 3 or -1,
    // restarts at 0.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {-1, 0}};
    for (const auto& [flank, next] : cases)
        EXPECT_EQ(nextFlank(flank), next) << flank;
}

TEST_F(TouchConfigTest, DoubleClickedFlankIsStoredWithItsName) {
    // Register 2 starts at flank 0, so the four cycles pass 1, 2, 0 and 1, each posted at once and
    // shown by name in AFlank; the last puts Flank back at 1.
    ASSERT_TRUE(act().locate("Register", 2));
    const QStringList expected = {"Indrukken", "Indrukken en loslaten", "Loslaten", "Indrukken"};
    for (const QString& name : expected) {
        ASSERT_TRUE(cycleFlank(act()).ok());
        EXPECT_FALSE(act().isEditing());
        EXPECT_EQ(act().value("AFlank"), name);
    }
    EXPECT_EQ(act().value("Flank"), 1);
    // On_Off starts false on this row, so the two toggles give true and then false again.
    ASSERT_TRUE(toggleOnOff(act()).ok());
    EXPECT_EQ(act().value("On_Off"), true);
    ASSERT_TRUE(toggleOnOff(act()).ok());
    EXPECT_EQ(act().value("On_Off"), false);
}

TEST_F(TouchConfigTest, InsertingDataPreparesTheRowAndClearingEmptiesIt) {
    ASSERT_TRUE(act().locate("Register", 4));
    // Register 4 is edited with the one-line chooser, register 1 (checked at the end) with the
    // two-line one.
    EXPECT_EQ(chooserFormFor(act()), ChooserForm::OneLine);
    // prepareDataInsert switches the row on for a press, Flank 1 and On_Off true, before any
    // target is chosen.
    ASSERT_TRUE(prepareDataInsert(act()).ok());
    EXPECT_EQ(act().value("Flank"), 1);
    EXPECT_EQ(act().value("On_Off"), true);
    // What the choosers and the lookup then write.
    ASSERT_TRUE(act().setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(act().setValue("Function", 48));
    // Posting fills the looked-up columns: ActionID 3025Ke gives the member name Keuken, Function
    // 48 the name Set.
    ASSERT_TRUE(act().post().ok());
    EXPECT_EQ(act().value("AName"), "Keuken");
    EXPECT_EQ(act().value("AFct"), "Set");

    // clearAction empties every value the insert and the choosers set but keeps Register, so the
    // row still holds its place among the button's four.
    ASSERT_TRUE(clearAction(act()).ok());
    EXPECT_EQ(act().value("Function"), 0);
    EXPECT_EQ(act().value("On_Off"), false);
    EXPECT_EQ(act().value("Flank"), 0);
    EXPECT_EQ(act().value("ActionID").toString(), "");
    EXPECT_EQ(act().value("AName"), "");
    EXPECT_EQ(act().value("Register"), 4);

    ASSERT_TRUE(act().locate("Register", 1));
    EXPECT_EQ(chooserFormFor(act()), ChooserForm::TwoLine);
}

// The design let these fail on an empty table and dropped the error; they do nothing.
TEST_F(TouchConfigTest, ActionRowOperationsOnAnEmptyTableDoNothing) {
    // No action row matches, so there is no current row; each operation must return success
    // without changing anything.
    ASSERT_TRUE(act().applyFilter("Button = 'none'").ok());
    ASSERT_FALSE(act().hasCurrentRow());
    for (auto operation : {cycleFlank, toggleOnOff, prepareDataInsert, clearAction})
        EXPECT_TRUE(operation(act()).ok());
    EXPECT_FALSE(takeMemberOfRow(act(), 1));
    // The filter only hides rows: all four action rows still exist and none was left in edit mode.
    EXPECT_EQ(act().totalRowCount(), 4);
    EXPECT_FALSE(act().isEditing());
}

TEST_F(TouchConfigTest, ArrowTakesTheMemberOfItsRow) {
    // Register 3 gets Garage as its target, then the cursor goes back to the first row.
    ASSERT_TRUE(act().locate("Register", 3));
    ASSERT_TRUE(act().setValue("ActionID", "1201Ga"));
    ASSERT_TRUE(act().post().ok());
    ASSERT_TRUE(act().first());

    // takeMemberOfRow moves to the row with the given register and returns its ActionID with the
    // member's name from the lookup.
    const auto member = takeMemberOfRow(act(), 3);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->actionId, "1201Ga");
    EXPECT_EQ(member->name, "Garage");
    EXPECT_EQ(act().value("Register"), 3); // the row is current

    // Register 2 has no target: the result still exists, with NoAction and no name.
    const auto none = takeMemberOfRow(act(), 2);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->actionId, "NoAction");
    EXPECT_EQ(none->name, "");
}

TEST_F(TouchConfigTest, SavingAButtonFollowsItsIdentityRules) {
    struct Case {
        const char* caption;
        const char* actionId;
        bool saved;
        const char* storedId;
    };
    // A caption or an action alone is enough for a button to be saved, and an empty action is
    // stored as NoAction; with neither, saveButton reports NoIdentity and stores none of the other
    // values.
    const Case cases[] = {
        {"", "", false, ""},
        {"Sfeer", "", true, "NoAction"},
        {"", "3025Ke", true, "3025Ke"},
        {"Spots", "1201Ga", true, "1201Ga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + "/" + c.actionId);
        // Each case works on a new button, which is then the current one.
        ASSERT_TRUE(t.appendButton(QTime(9, 0, 0, 0)).ok());
        const Result<ButtonSave> saved =
            saveButton(but(), {c.caption, "lamp.bmp", c.actionId, "C:/Geluid/bel.wav"});
        ASSERT_TRUE(saved.ok()) << saved.errorText().toStdString();
        EXPECT_EQ(*saved, c.saved ? ButtonSave::Saved : ButtonSave::NoIdentity);
        EXPECT_FALSE(but().isEditing());
        EXPECT_EQ(but().value("ActionID").toString(), c.storedId);
        EXPECT_EQ(but().value("ButCap").toString(), c.saved ? c.caption : "");
        EXPECT_EQ(but().value("GlyphOn").toString(), c.saved ? "lamp.bmp" : "");
        EXPECT_EQ(but().value("StartIt").toString(), c.saved ? "C:/Geluid/bel.wav" : "");
    }
    // The last case saved Spots with Garage's id, so the calculated columns show Garage's name and
    // its off state.
    EXPECT_EQ(but().value(kActionCapt), "Garage");
    EXPECT_EQ(but().value(kActive), false);

    // markEmptyPosition overwrites caption and ActionID with EmptyButton but keeps the start
    // entry.
    ASSERT_TRUE(markEmptyPosition(but()).ok());
    EXPECT_EQ(but().value("ButCap"), "EmptyButton");
    EXPECT_EQ(but().value("ActionID"), "EmptyButton");
    EXPECT_EQ(but().value("StartIt"), "C:/Geluid/bel.wav");

    // Without a button nothing is stored, and the caller hears why.
    nav().close();
    ASSERT_TRUE(nav().open().ok());
    EXPECT_FALSE(saveButton(but(), {"Sfeer", "", "", ""}).ok());
    EXPECT_FALSE(markEmptyPosition(but()).ok());
}

TEST_F(TouchConfigTest, SavedButtonsAreRestrictedToTheirScreen) {
    // Keuken's generated Screen name, kept to show it again once Garage has become current.
    const QString keuken = nav().value("Screen").toString();
    ASSERT_TRUE(t.appendNavigation("Garage", "", QTime(8, 0, 1, 1)).ok());
    ASSERT_TRUE(t.appendButton(QTime(8, 0, 1, 2)).ok());
    const QString garageButton = but().value("Name").toString();
    // The name with a quote mark matches no screen; the call fails and Garage stays current.
    EXPECT_FALSE(showScreen(touchTables(t), "O'Brien").ok()); // no such screen
    EXPECT_EQ(nav().value("Caption"), "Garage");
    ASSERT_TRUE(showScreen(touchTables(t), keuken).ok());
    EXPECT_EQ(nav().value("Caption"), "Keuken");
    // Showing a screen restricts the button table to that screen's buttons: here only the one from
    // SetUp.
    EXPECT_EQ(column(but(), "Name"), QStringList({"bt1002"}));
    // The next screen chosen shows its own buttons.
    ASSERT_TRUE(nav().locate("Caption", "Garage"));
    EXPECT_EQ(column(but(), "Name"), QStringList({garageButton}));
}

// Every row of the removed screen goes, whatever filters its tables hold; the other
// screen's rows stay. A PC with its own navigation removes only the navigation row.
TEST_F(TouchConfigTest, RemovingAScreenTakesAllItsRowsWhateverTheFilters) {
    ASSERT_TRUE(t.appendNavigation("Garage", "", QTime(8, 0, 1, 1)).ok());
    ASSERT_TRUE(t.appendButton(QTime(8, 0, 1, 2)).ok());
    ASSERT_TRUE(but().applyFilter("ButCap = 'Spots'").ok());
    // The first pass removes Keuken keeping its buttons, the second removes Garage with all its
    // rows; both run while the button filter hides every button.
    for (const bool keepButtons : {true, false}) {
        SCOPED_TRACE(keepButtons);
        ASSERT_TRUE(nav().locate("Caption", keepButtons ? "Keuken" : "Garage"));
        ASSERT_TRUE(removeCurrentScreen(touchTables(t), keepButtons).ok());
        EXPECT_FALSE(nav().locate("Caption", keepButtons ? "Keuken" : "Garage"));
    }
    EXPECT_EQ(nav().totalRowCount(), 0);
    EXPECT_EQ(column(nav(), "Caption"), QStringList());
    // Keuken's rows stay (its screen was only hidden), Garage's went.
    EXPECT_EQ(but().totalRowCount(), 1);
    // The four remaining action rows are Keuken's, so Garage's button took its own four with it.
    EXPECT_EQ(act().totalRowCount(), 4);
    // The removal leaves the caller's button filter in place.
    EXPECT_TRUE(but().isFiltered());
}

TEST_F(TouchConfigTest, UpAndDownExchangeIndexerWithTheNeighbour) {
    // With SetUp's button at Indexer 1 the four rows show in Indexer order, the first with an
    // empty caption.
    addButtons({{"B", 5}, {"C", 7}, {"D", 9}});
    EXPECT_EQ(column(but(), "ButCap"), QStringList({"", "B", "C", "D"}));
    ASSERT_TRUE(but().locate("ButCap", "C"));
    // moveRowUp exchanges Indexer values: C takes 5 and B takes 7, so the rows swap while the
    // Indexer column in display order stays 1, 5, 7, 9.
    ASSERT_TRUE(moveRowUp(but()).ok());
    EXPECT_EQ(column(but(), "ButCap"), QStringList({"", "C", "B", "D"}));
    EXPECT_EQ(column(but(), "Indexer"), QStringList({"1", "5", "7", "9"}));
    EXPECT_EQ(but().value("ButCap"), "C"); // the moved row stays selected
    // Two moves down take C below B and then below D.
    ASSERT_TRUE(moveRowDown(but()).ok());
    ASSERT_TRUE(moveRowDown(but()).ok());
    EXPECT_EQ(column(but(), "ButCap"), QStringList({"", "B", "D", "C"}));
    EXPECT_EQ(but().value("ButCap"), "C");

    // At the bottom and at the top nothing changes.
    ASSERT_TRUE(moveRowDown(but()).ok());
    ASSERT_TRUE(but().first());
    ASSERT_TRUE(moveRowUp(but()).ok());
    EXPECT_EQ(column(but(), "ButCap"), QStringList({"", "B", "D", "C"}));
    EXPECT_EQ(column(but(), "Indexer"), QStringList({"1", "5", "7", "9"}));

    ASSERT_TRUE(but().locate("ButCap", "D"));
    // renumberRows gives 0 to 3 in the order shown and keeps D current.
    ASSERT_TRUE(renumberRows(but()).ok());
    EXPECT_EQ(column(but(), "Indexer"), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(column(but(), "ButCap"), QStringList({"", "B", "D", "C"}));
    EXPECT_EQ(but().value("ButCap"), "D");
    EXPECT_EQ(but().totalRowCount(), 4);
}

// Rows that share a number would not move by exchanging it: they are numbered first.
TEST_F(TouchConfigTest, UpMovesARowThatSharesItsNumber) {
    addButtons({{"B", 1}, {"C", QVariant()}}); // the first button has Indexer 1 too
    ASSERT_TRUE(but().locate("ButCap", "B"));
    const int before = but().position();
    ASSERT_GT(before, 0);
    // moveRowUp first numbers the rows so none share a value, then exchanges; B ends one position
    // higher and all three numbers differ.
    ASSERT_TRUE(moveRowUp(but()).ok());
    EXPECT_EQ(but().value("ButCap"), "B");
    EXPECT_EQ(but().position(), before - 1);
    QStringList numbers = column(but(), "Indexer");
    numbers.removeDuplicates();
    EXPECT_EQ(numbers.size(), 3);
}

TEST_F(TouchConfigTest, ResetNumbersOnlyTheButtonsOfTheCurrentScreen) {
    ASSERT_TRUE(t.appendNavigation("Living", "", QTime(8, 0, 0, 3)).ok());
    addButtons({{"L1", 4}, {"L2", 8}});
    ASSERT_TRUE(t.appendNavigation("Hal", "", QTime(8, 0, 0, 4)).ok());
    ASSERT_TRUE(nav().locate("Caption", "Living"));
    // Only Living's two buttons are renumbered; Keuken's keeps its 1 when that screen is shown
    // again.
    ASSERT_TRUE(renumberRows(but()).ok());
    EXPECT_EQ(column(but(), "Indexer"), QStringList({"0", "1"}));
    ASSERT_TRUE(nav().locate("Caption", "Keuken"));
    EXPECT_EQ(column(but(), "Indexer"), QStringList({"1"}));

    // Navigation rows all; the first one up changes nothing.
    ASSERT_TRUE(nav().first());
    // Navigation rows move the same way; Keuken is first, so moving it up keeps the order.
    ASSERT_TRUE(moveRowUp(nav()).ok());
    EXPECT_EQ(column(nav(), "Caption"), QStringList({"Keuken", "Living", "Hal"}));
    ASSERT_TRUE(renumberRows(nav()).ok());
    EXPECT_EQ(column(nav(), "Indexer"), QStringList({"0", "1", "2"}));
    ASSERT_TRUE(nav().last());
    // After renumbering, Hal, last at 2, moves up by exchanging with Living at 1.
    ASSERT_TRUE(moveRowUp(nav()).ok());
    EXPECT_EQ(column(nav(), "Caption"), QStringList({"Keuken", "Hal", "Living"}));
}

// The design let these fail on an empty table and dropped the error; they do nothing.
TEST_F(TouchConfigTest, OrderingAnEmptyTableDoesNothing) {
    ASSERT_TRUE(t.appendNavigation("Leeg", "", QTime(8, 0, 0, 5)).ok());
    // Leeg is current and has no buttons, so the button table shows none.
    ASSERT_EQ(but().recordCount(), 0);
    for (auto operation : {moveRowUp, moveRowDown, renumberRows})
        EXPECT_TRUE(operation(but()).ok());
    // Keuken's button is still the only one.
    EXPECT_EQ(but().totalRowCount(), 1);
}

TEST_F(TouchConfigTest, NewReactionStartsOnPressAndDeletingKeepsTheNext) {
    // appendReaction posts a new row that starts on press and switched on, so it is not left in
    // edit mode.
    ASSERT_TRUE(appendReaction(react()).ok());
    EXPECT_EQ(react().value("Flank"), 1);
    EXPECT_EQ(react().value("On_Off"), true);
    EXPECT_FALSE(react().isEditing());
    ASSERT_TRUE(react().setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(react().setValue("PCFunct", "Afsluiten"));
    ASSERT_TRUE(react().post().ok());
    ASSERT_TRUE(appendReaction(react()).ok());
    EXPECT_EQ(react().totalRowCount(), 2);

    ASSERT_TRUE(react().locate("ActionID", "3025Ke"));
    // Deleting the 3025Ke row leaves the remaining new row current.
    ASSERT_TRUE(deleteReaction(react()).ok());
    EXPECT_EQ(react().totalRowCount(), 1);
    EXPECT_TRUE(react().hasCurrentRow());
    EXPECT_EQ(react().value("Flank"), 1);
    ASSERT_TRUE(deleteReaction(react()).ok());
    EXPECT_EQ(react().totalRowCount(), 0);
    EXPECT_TRUE(deleteReaction(react()).ok()); // nothing left: nothing happens
    // pcFunctions lists the PC functions in this order, the first meaning no action.
    EXPECT_EQ(pcFunctions(),
              QStringList({"Geen actie", "Explorer afsluiten", "Afsluiten", "Herstarten"}));
}

// The interpreter keeps the panel's members view; the buttons follow it.
TEST_F(TouchConfigTest, ButtonStateFollowsTheBus) {
    ASSERT_TRUE(but().setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(but().post().ok());
    bus::TelegramInterpreter interpreter;
    // Only the members lookup and the button table are passed; the other positions stay null.
    interpreter.setTables({nullptr, t.cdsLookup1(), &but(), nullptr, nullptr});
    // The button targets Keuken, whose member is on, so kActive starts true; the telegrams to
    // group 3, address 25 then change it as the interpreter records that member's state.
    EXPECT_EQ(but().value(kActive), true);
    interpreter.receiveTelegram(bus::Telegram::make(bus::Function::Set, 3, 25));
    EXPECT_EQ(but().value(kActive), false);
    interpreter.receiveTelegram(bus::Telegram::make(bus::Function::Reset, 3, 25));
    EXPECT_EQ(but().value(kActive), true);
}

TEST(TouchConfig, TheTableSetOfThePanel) {
    PCTouchTables t;
    // touchTables bundles pointers to the same tables, with cdsLookup1 as the members table.
    const TouchTables set = touchTables(t);
    EXPECT_EQ(set.navigation, t.cdsPCTouchNav());
    EXPECT_EQ(set.buttons, t.cdsPCTouchBut());
    EXPECT_EQ(set.actions, t.cdsPCTouchAct());
    EXPECT_EQ(set.members, t.cdsLookup1());
    EXPECT_EQ(set.reactions, t.cdsPCTouchReact());
}

} // namespace
