/*
 * Drives the TLookup window through its child widgets: grid clicks, Enter and Escape, filter
 * buttons, the name and expression fields, and the More button. Each test then checks what reached
 * the relay member's action rows at slots 40..42, whether the window is still shown, and the
 * messages recorded by the fixture's platform. The window is built from a ChooserContext holding
 * the fixture's hand-over, platform, lookup table and member tables. It therefore writes through
 * the same hand-over that the tests read back.
 */
#include "members/project_fixture.h"
#include "members/ui/lookup_window.h"
#include "support/widget_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::members;
using zvr::test::requireChild;

namespace {

// The window is held in a unique_ptr so each test gets a fresh one after the fixture has opened
// its project.
struct LookupWindow : ::testing::Test {
    test::ProjectFixture f;
    std::unique_ptr<TLookup> lookup;
    data::Table* kxw = nullptr;

    void SetUp() override {
        f.open();
        kxw =
            &f.actionRows(QStringLiteral("cdsKXW"), QStringLiteral("Relais keuken"), {40, 41, 42});
        lookup = std::make_unique<TLookup>(
            ChooserContext{f.handOver, f.platform, &f.lookup(), f.tables(), {}, {}, {}});
    }
    // requireChild finds a widget by its object name.
    QTableView* grid() { return requireChild<QTableView>(lookup.get(), "DBGrid1"); }
    // Column 2 of the grid model holds the member name these tests search for.
    QStringList names() {
        QStringList out;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            out << grid()->model()->index(row, 2).data().toString();
        return out;
    }
    // The clicked signal is emitted directly on column 2 instead of simulating a mouse press. An
    // ASSERT here only leaves the helper, so the calling test goes on after an unknown name.
    void click(const QString& name) {
        const int row = int(names().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        emit grid()->clicked(grid()->model()->index(row, 2));
    }
};

} // namespace

// A plain-target pick on slot 41 writes the member there, advances the cursor to 42 and hides the
// window.
TEST_F(LookupWindow, AClickWritesThePickedMemberAsTargetAndCloses) {
    f.moveToSlot(*kxw, 41);
    lookup->showMode(kLookupModePlainTarget);
    ASSERT_TRUE(lookup->isVisible());
    click(QStringLiteral("Lamp hal"));
    EXPECT_EQ(f.slotValue(*kxw, 41, "ActionID").toString(), f.ids["Lamp hal"]);
    EXPECT_EQ(kxw->value("ActionNr").toInt(), 42);
    EXPECT_FALSE(lookup->isVisible());
}

// After the first follow pick, RetVal holds FollowSecond and the prompt is shown exactly once
// through the platform.
TEST_F(LookupWindow, FollowKeepsTheWindowOpenAndAsksForTheSecondMember) {
    f.moveToSlot(*kxw, 42);
    lookup->showMode(kLookupModeFollowFirst);
    click(QStringLiteral("Lamp hal"));
    EXPECT_TRUE(lookup->isVisible());
    EXPECT_EQ(lookup->RetVal, kLookupModeFollowSecond);
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().front().text,
              QStringLiteral("Selecteer het adres dat moet volgen"));
}

// A roll-down pick on a member without a partner shows the refusal as a message. It writes nothing
// and keeps the window open for another pick.
TEST_F(LookupWindow, ARefusedPickIsShownAndWritesNothing) {
    f.moveToSlot(*kxw, 42);
    lookup->showMode(kLookupModeRollDown);
    const auto before = kxw->storedRows();
    click(QStringLiteral("Lamp hal"));
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().front().text.contains(QStringLiteral("rolluikpartner")));
    EXPECT_TRUE(kxw->storedRows() == before);
    EXPECT_TRUE(lookup->isVisible());
}

// The active filter button is shown in bold, and choosing another button clears the bold.
// "btnAlles" lists all 12 members.
TEST_F(LookupWindow, FilterButtonsNameAndTypedExpressions) {
    requireChild<QPushButton>(lookup.get(), "btnGroup3")->click();
    EXPECT_EQ(names().size(), 3);
    EXPECT_TRUE(requireChild<QPushButton>(lookup.get(), "btnGroup3")->font().bold());
    requireChild<QPushButton>(lookup.get(), "btnRolluiken")->click();
    EXPECT_EQ(names().size(), 2);
    EXPECT_FALSE(requireChild<QPushButton>(lookup.get(), "btnGroup3")->font().bold());
    requireChild<QPushButton>(lookup.get(), "btnAlles")->click();
    EXPECT_EQ(names().size(), 12);

    // The typed name is a value, quoted: an apostrophe cannot break the expression.
    requireChild<QLineEdit>(lookup.get(), "edFilterName")->setText(QStringLiteral("o'"));
    // The apostrophe is quoted inside the name filter, so "o'" matches nothing and raises no
    // message.
    EXPECT_TRUE(f.platform.messages().isEmpty());
    EXPECT_TRUE(names().isEmpty());
    requireChild<QLineEdit>(lookup.get(), "edFilterName")->setText(QStringLiteral("dimmer"));
    EXPECT_EQ(names().size(), 3);

    // A typed expression that does not compile is reported with its position; the filter
    // in force stays.
    requireChild<QLineEdit>(lookup.get(), "edFilter")->setText(QStringLiteral("Group = (3"));
    requireChild<QPushButton>(lookup.get(), "btnFilter")->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().front().text.contains(QStringLiteral("character")));
    EXPECT_EQ(names().size(), 3);
}

// btnMore switches from the narrow to the wide width and makes the version index the active order
// of the lookup table.
TEST_F(LookupWindow, MoreWidensAndOrdersByVersion) {
    lookup->showMode(kLookupModePlainTarget);
    EXPECT_EQ(lookup->width(), TLookup::kNarrowWidth);
    requireChild<QPushButton>(lookup.get(), "btnMore")->click();
    EXPECT_EQ(lookup->width(), TLookup::kWideWidth);
    EXPECT_EQ(f.lookup().activeIndex(), QStringLiteral("cdsLookupIndexVersion"));
}

// Without a mouse: Enter on a row picks it as a click does; Escape closes the window.
TEST_F(LookupWindow, EnterPicksTheRowAndEscapeCloses) {
    f.moveToSlot(*kxw, 41);
    lookup->showMode(kLookupModePlainTarget);
    ASSERT_TRUE(lookup->isVisible());
    // The window is made active and the grid focused, so the key presses are handled as they would
    // be for a user at the keyboard.
    QApplication::setActiveWindow(lookup.get());
    grid()->setFocus();
    const int row = int(names().indexOf(QStringLiteral("Lamp hal")));
    ASSERT_GE(row, 0);
    grid()->setCurrentIndex(grid()->model()->index(row, 2));
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(f.slotValue(*kxw, 41, "ActionID").toString(), f.ids["Lamp hal"]);
    EXPECT_FALSE(lookup->isVisible());

    // The window is shown again to check that Escape closes it without a pick.
    lookup->showMode(kLookupModePlainTarget);
    ASSERT_TRUE(lookup->isVisible());
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_FALSE(lookup->isVisible());
}
