/*
 * Drives a TableBinder end to end with a members table, a grid and one control per column,
 * including a derived Label column filled by a calculate handler. Moving the table's cursor
 * updates both the controls and the grid's current row. User changes to a control put the table
 * into Edit, and post writes them into the stored row. A grid click posts before moving, a refused
 * post leaves both cursor and grid in place, and a view with no current row blanks the controls.
 */
#include "data/ui/table_binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zvr::data;

// A members window in a few lines: a grid and bound controls following its current row.
TEST(TableBinder, ControlsShowTheCurrentRowAndWriteWhatTheUserChanges) {
    Table members(QStringLiteral("cdsMembers"));
    members.addColumns(
        {Column::text(QStringLiteral("Name"), 10), Column::integer(QStringLiteral("Group")),
         Column::boolean(QStringLiteral("Param1")), Column::integer(QStringLiteral("Pins")),
         Column::memo(QStringLiteral("Memo")), Column::text(QStringLiteral("Label")).derived()});
    // The handler recomputes Label from Group, giving G3 and G12 for the loaded rows and G4 once
    // Group is edited to 4.
    members.setCalculateHandler([](CalcRow& row) {
        row.setValue(QStringLiteral("Label"),
                     QStringLiteral("G%1").arg(row.value(QStringLiteral("Group")).toInt()));
    });
    // Each loaded row gives five values, and the derived Label is left out.
    ASSERT_TRUE(
        members.loadRows({{"Keuken", 3, true, 2, "eerste"}, {"Hal", 12, false, 3, "tweede"}}).ok());

    QWidget window;
    auto* dbgMembers = new QTableView(&window);
    auto* edName = new QLineEdit(&window);
    auto* cbParameter1 = new QCheckBox(&window);
    auto* edGroup = new QSpinBox(&window);
    auto* cbPins = new QComboBox(&window);
    cbPins->addItems({"2", "4", "6", "8"});
    auto* edMemo = new QPlainTextEdit(&window);
    auto* lblLabel = new QLabel(&window);

    TableBinder binder(&members);
    // The grid shows only Name and Group, headed "Naam" and "G". The returned model is used later
    // to address grid cells.
    TableModel* grid = binder.bindGrid(dbgMembers, {{"Name", "Naam"}, {"Group", "G"}});
    ASSERT_TRUE(binder.bind(edName, QStringLiteral("Name")));
    ASSERT_TRUE(binder.bind(cbParameter1, QStringLiteral("Param1")));
    ASSERT_TRUE(binder.bind(edGroup, QStringLiteral("Group")));
    // With Index, the combo's position is the value, so Pins 2 shows as the third item and
    // choosing item 1 stores 1.
    ASSERT_TRUE(binder.bind(cbPins, QStringLiteral("Pins"), TableBinder::ComboValue::Index));
    ASSERT_TRUE(binder.bind(edMemo, QStringLiteral("Memo")));
    ASSERT_TRUE(binder.bind(lblLabel, QStringLiteral("Label")));
    // Binding to a column the table lacks returns false.
    EXPECT_FALSE(binder.bind(new QLineEdit(&window), QStringLiteral("Nope")));
    window.show();

    auto expectShown = [&](const char* name, bool param, int group, int pins, const char* memo) {
        EXPECT_EQ(edName->text(), QString::fromUtf8(name));
        EXPECT_EQ(cbParameter1->isChecked(), param);
        EXPECT_EQ(edGroup->value(), group);
        EXPECT_EQ(cbPins->currentIndex(), pins);
        EXPECT_EQ(edMemo->toPlainText(), QString::fromUtf8(memo));
        EXPECT_EQ(lblLabel->text(), QStringLiteral("G%1").arg(group));
    };
    expectShown("Keuken", true, 3, 2, "eerste");
    // The line edit's maxLength takes Name's column width of 10.
    EXPECT_EQ(edName->maxLength(), 10);
    EXPECT_EQ(dbgMembers->currentIndex().row(), 0);

    ASSERT_TRUE(members.next());
    expectShown("Hal", false, 12, 3, "tweede");
    EXPECT_EQ(dbgMembers->currentIndex().row(), 1) << "the grid follows the cursor";

    // What the user changes goes into the row in edit; post() stores it.
    edName->setFocus();
    edName->selectAll();
    // keyClicks sends real key events, and the later check shows the binder does not rewrite the
    // text while the user types.
    QTest::keyClicks(edName, QStringLiteral("Inkomhal"));
    cbParameter1->click();
    edGroup->setValue(4);
    cbPins->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted here to act as one.
    emit cbPins->activated(1);
    EXPECT_EQ(members.state(), Table::State::Edit);
    EXPECT_EQ(lblLabel->text(), QStringLiteral("G4")) << "a derived value follows the edit";
    EXPECT_EQ(edName->text(), QStringLiteral("Inkomhal")) << "typing is not disturbed";
    ASSERT_TRUE(members.post().ok());
    // The stored row holds Name "Inkomhal", Group 4, Param1 toggled to true and Pins 1, with Memo
    // unchanged.
    EXPECT_EQ(members.storedRows().at(1), (QList<QVariant>{"Inkomhal", 4, true, 1, "tweede"}));
    EXPECT_EQ(grid->data(grid->index(1, 0)).toString(), QStringLiteral("Inkomhal"));

    // A click in the grid moves the cursor, posting an edit first.
    edMemo->setPlainText(QStringLiteral("nieuw"));
    // The Memo change is pending, so moving the grid to row 0 posts it first and returns the table
    // to Browse.
    dbgMembers->setCurrentIndex(grid->index(0, 0));
    EXPECT_EQ(members.position(), 0);
    EXPECT_EQ(members.state(), Table::State::Browse);
    EXPECT_EQ(members.storedRows().at(1).at(4), QVariant(QStringLiteral("nieuw")));
    expectShown("Keuken", true, 3, 2, "eerste");

    // A refused post keeps the cursor, and the grid stays on it.
    members.setBeforePostHandler(
        [](Table&) -> zvr::Status { return zvr::makeError(QStringLiteral("Nee")); });
    // The click starts an edit that unchecks Keuken's Param1. The grid move then fails on the
    // refused post, so the cursor stays at 0 and the unposted unchecked value stays shown.
    cbParameter1->click();
    dbgMembers->setCurrentIndex(grid->index(1, 0));
    EXPECT_EQ(members.position(), 0);
    EXPECT_EQ(dbgMembers->currentIndex().row(), 0);
    EXPECT_FALSE(cbParameter1->isChecked());

    // Without a current row the controls are empty.
    members.cancel();
    // cancel drops the refused edit. The filter matches no row, leaving no current row to show.
    ASSERT_TRUE(members.applyFilter(QStringLiteral("Group = 99")).ok());
    EXPECT_EQ(edName->text(), QString());
    EXPECT_EQ(lblLabel->text(), QString());
}
