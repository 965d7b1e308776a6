/*
 * Tests TableModel, which presents chosen columns of a Table as a Qt item model. The fixture
 * builds a table with a derived Label column, a case-insensitive name index that it makes active,
 * a calculate handler and three rows. It then wraps the table in a model that shows Group, Name,
 * On_Off and Label in that order. The tests check headers, roles and flags, and that filter, index
 * and cursor changes on the table reach the model. They also check that edits in the grid are
 * posted through the table, and that a refusal arrives through errorOccurred and leaves the row in
 * Edit.
 */
#include "data/table_model.h"

#include <QSignalSpy>

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;

namespace {

class TableModelTest : public ::testing::Test {
protected:
    // Columns and the index are defined before loadRows opens the table; table_test expects
    // columns added after opening to appear in definitionErrors.
    void SetUp() override {
        table.addColumns({Column::text(QStringLiteral("Name")),
                          Column::integer(QStringLiteral("Group")),
                          Column::boolean(QStringLiteral("On_Off")),
                          Column::text(QStringLiteral("Label")).derived()});
        table.addIndex(
            IndexDef::over(QStringLiteral("byName"), {"Name"}, IndexOption::CaseInsensitive));
        ASSERT_TRUE(table.setActiveIndex(QStringLiteral("byName")));
        // Fills the derived Label from Name and Group when the row is read; for example, "Bureau"
        // and 3 give "Bureau/3".
        table.setCalculateHandler([](CalcRow& row) {
            row.setValue(QStringLiteral("Label"),
                         row.value(QStringLiteral("Name")).toString() + "/" +
                             row.value(QStringLiteral("Group")).toString());
        });
        ASSERT_TRUE(
            table.loadRows({{"Keuken", 3, true}, {"Hal", 12, false}, {"Bureau", 3, false}}).ok());
        // Each ModelColumn pairs a table column with a header text; On_Off has an empty header,
        // and the first test expects headerData to answer with the column name "On_Off" for it.
        model = std::make_unique<TableModel>(
            &table, QList<ModelColumn>{
                        {"Group", "G"}, {"Name", "Naam"}, {"On_Off", ""}, {"Label", "Label"}});
    }

    // Name is model column 1 under the fixture's mapping, so this reads the names of the visible
    // rows in the order the model shows them.
    QStringList shownNames() const {
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->data(model->index(row, 1)).toString());
        return names;
    }

    // Declared before model, so it is destroyed after the model, which holds a pointer to it.
    Table table{QStringLiteral("cdsMembers")};
    std::unique_ptr<TableModel> model;
};

} // namespace

TEST_F(TableModelTest, ShowsTheChosenColumnsOfTheVisibleRows) {
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("G"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("On_Off"));
    // The active byName index sorts without regard to case, so the loaded order Keuken, Hal,
    // Bureau shows as Bureau, Hal, Keuken.
    EXPECT_EQ(shownNames(), (QStringList{"Bureau", "Hal", "Keuken"}));
    // Row 1 is Hal. The display role gives the integer as the text "12", while the edit role gives
    // the raw int 12.
    EXPECT_EQ(model->data(model->index(1, 0)), QVariant(QStringLiteral("12")));
    EXPECT_EQ(model->data(model->index(1, 0), Qt::EditRole), QVariant(12));
    // Row 2 is Keuken, loaded with On_Off true. The boolean column answers the check state role
    // with Checked and has no display text.
    EXPECT_EQ(model->data(model->index(2, 2), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_FALSE(model->data(model->index(2, 2)).isValid()) << "a check box, no text";
    EXPECT_EQ(model->data(model->index(0, 3)), QVariant(QStringLiteral("Bureau/3")));

    // Stored columns are editable and the boolean is user-checkable, but the derived Label is not
    // editable. setReadOnly(true) removes editability, which is checked here on the Name column.
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->flags(model->index(0, 3)) & Qt::ItemIsEditable) << "derived";
    model->setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(TableModelTest, FollowsFilterIndexAndCursor) {
    // The spy is created before the filter, so the count covers only the reset caused by
    // applyFilter.
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    // Group is an integer column, but the quoted '3' still selects the two rows of group 3.
    ASSERT_TRUE(table.applyFilter(QStringLiteral("Group = '3'")).ok());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(shownNames(), (QStringList{"Bureau", "Keuken"}));
    table.setFiltered(false);
    EXPECT_EQ(shownNames(), (QStringList{"Bureau", "Hal", "Keuken"}));
    // With no active index, the rows return to the order in which they were loaded.
    ASSERT_TRUE(table.setActiveIndex(QString()));
    EXPECT_EQ(shownNames(), (QStringList{"Keuken", "Hal", "Bureau"}));
    // Moving the table's cursor shows in the model as currentRow.
    ASSERT_TRUE(table.last());
    EXPECT_EQ(model->currentRow(), 2);
}

TEST_F(TableModelTest, EditsInTheGridArePostedAndRefusalsReported) {
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // setData posts at once, so the table is back in Browse. Hal becomes Inkomhal, which still
    // sorts between Bureau and Keuken.
    ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("Inkomhal")));
    EXPECT_EQ(table.state(), Table::State::Browse);
    EXPECT_EQ(shownNames(), (QStringList{"Bureau", "Inkomhal", "Keuken"}));
    // The name orders the grid, so renaming may move the row; a check box does not.
    QSignalSpy inPlace(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model.get(), &QAbstractItemModel::layoutChanged);
    // Row 1 (Inkomhal, loaded with On_Off false) is checked. The test expects the change as
    // dataChanged for that row alone, with no reset and no layout change.
    ASSERT_TRUE(model->setData(model->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(table.value(QStringLiteral("On_Off")), QVariant(true));
    EXPECT_GE(inPlace.count(), 1) << "an edit in place changes the row, not the whole grid";
    EXPECT_EQ(resets.count(), 0) << "no reset of the whole grid";
    EXPECT_EQ(layouts.count(), 0) << "no new layout of the whole grid";
    for (const QList<QVariant>& signal : inPlace) {
        EXPECT_EQ(signal.at(0).toModelIndex().row(), 1) << "only the edited row changes";
        EXPECT_EQ(signal.at(1).toModelIndex().row(), 1) << "only the edited row changes";
    }
    // The derived Label follows the posted name: Inkomhal and 12 give "Inkomhal/12".
    EXPECT_EQ(model->data(model->index(1, 3)), QVariant(QStringLiteral("Inkomhal/12")));

    // A before-post handler that refuses every post. Model setData then returns false and the
    // message arrives through the table's errorOccurred.
    table.setBeforePostHandler([](Table&) -> Status { return makeError(QStringLiteral("Nee")); });
    QSignalSpy errors(&table, &Table::errorOccurred);
    EXPECT_FALSE(model->setData(model->index(0, 0), 4));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("Nee"));
    // A refused post leaves the table in Edit, and the model shows the unposted value 4 for row 0
    // (Bureau).
    EXPECT_EQ(table.state(), Table::State::Edit);
    EXPECT_EQ(model->data(model->index(0, 0)), QVariant(QStringLiteral("4"))) << "the row in edit";
    const qsizetype before = changed.count();
    // cancel restores the stored Group 3 and emits dataChanged so the grid drops the unposted
    // value.
    table.cancel();
    EXPECT_GT(changed.count(), before);
    EXPECT_EQ(model->data(model->index(0, 0)), QVariant(QStringLiteral("3")));
    // The derived Label refuses setData, as its flags already say.
    EXPECT_FALSE(model->setData(model->index(0, 3), QStringLiteral("x"))) << "derived";
}
