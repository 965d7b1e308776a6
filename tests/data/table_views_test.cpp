// Read-only tables, columns whose file width differs from their edit width, and the first
// row posted into an indexed table.
#include "data/datapacket/datapacket.h"
#include "data/table.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;

namespace {

std::unique_ptr<Table> makeTable() {
    auto table = std::make_unique<Table>(QStringLiteral("cdsView"));
    table->addColumns({Column::integer(QStringLiteral("Nr")),
                       Column::text(QStringLiteral("Label"), 50).withStoredWidth(20)});
    table->addIndex(IndexDef::over(QStringLiteral("ByNr"), {QStringLiteral("Nr")}));
    table->setActiveIndex(QStringLiteral("ByNr"));
    return table;
}

TEST(TableViews, ReadOnlyTableLoadsButRefusesEveryChange) {
    auto table = makeTable();
    table->setReadOnly(true);
    ASSERT_TRUE(table->loadRows({{2, "b"}, {1, "a"}}).ok());
    EXPECT_EQ(table->value(QStringLiteral("Label")), QVariant(QStringLiteral("a")));
    const QString refusal = QStringLiteral("cdsView: Cannot modify a read-only dataset");
    EXPECT_FALSE(table->setValue(QStringLiteral("Label"), QStringLiteral("x")));
    EXPECT_EQ(table->errorString(), refusal);
    EXPECT_FALSE(table->edit());
    EXPECT_FALSE(table->append());
    EXPECT_FALSE(table->insert());
    EXPECT_EQ(table->remove().errorText(), refusal);
    EXPECT_EQ(table->state(), Table::State::Browse);
    EXPECT_EQ(table->totalRowCount(), 2);
    EXPECT_TRUE(table->next());
    table->clear();
    EXPECT_EQ(table->totalRowCount(), 0);
}

TEST(TableViews, FirstRowsPostedIntoAnIndexedTableBecomeCurrent) {
    auto table = makeTable();
    ASSERT_TRUE(table->open().ok());
    // Each post may grow the view; the cursor must land on the row just posted.
    for (int nr : {5, 3, 9, 1, 7}) {
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->setValue(QStringLiteral("Nr"), nr));
        ASSERT_TRUE(table->post().ok());
        EXPECT_EQ(table->value(QStringLiteral("Nr")), QVariant(nr));
    }
    EXPECT_EQ(table->valueAt(0, 0), QVariant(1));
    EXPECT_EQ(table->valueAt(4, 0), QVariant(9));
}

TEST(TableViews, TextEditsTakeTheirWidthWhileTheFileDeclaresTheStoredWidth) {
    auto table = makeTable();
    ASSERT_TRUE(table->open().ok());
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->setValue(QStringLiteral("Label"), QString(60, QLatin1Char('x'))));
    ASSERT_TRUE(table->post().ok());
    EXPECT_EQ(table->value(QStringLiteral("Label")).toString().size(), 50);
    const datapacket::Packet packet = table->toPacket();
    EXPECT_EQ(packet.fields[1].width, 20);
    EXPECT_EQ(packet.rows[0][1].toString().size(), 50);
}

} // namespace
