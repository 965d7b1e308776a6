// Read-only tables, columns whose file width differs from their edit width, and the first
// row posted into an indexed table.
#include "data/datapacket/datapacket.h"
#include "data/table.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace zvr;
using namespace zvr::data;

namespace {

// makeTable gives each test a fresh table whose Label is edited at 50 characters but declared 20
// wide in the file, with the ByNr index active so rows show in Nr order.
std::unique_ptr<Table> makeTable() {
    auto table = std::make_unique<Table>(QStringLiteral("cdsView"));
    table->addColumns({Column::integer(QStringLiteral("Nr")),
                       Column::text(QStringLiteral("Label"), 50).withStoredWidth(20)});
    table->addIndex(IndexDef::over(QStringLiteral("ByNr"), {QStringLiteral("Nr")}));
    table->setActiveIndex(QStringLiteral("ByNr"));
    return table;
}

// A read-only table still accepts loadRows, navigation and clear, but every edit path is refused
// with the same message, which starts with the table's name.
TEST(TableViews, ReadOnlyTableLoadsButRefusesEveryChange) {
    auto table = makeTable();
    table->setReadOnly(true);
    ASSERT_TRUE(table->loadRows({{2, "b"}, {1, "a"}}).ok());
    // Under ByNr the row {1, "a"} sorts first even though it was given second, so it is the
    // current row after loading.
    EXPECT_EQ(table->value(QStringLiteral("Label")), QVariant(QStringLiteral("a")));
    const QString refusal = QStringLiteral("cdsView: Cannot modify a read-only dataset");
    EXPECT_FALSE(table->setValue(QStringLiteral("Label"), QStringLiteral("x")));
    EXPECT_EQ(table->errorString(), refusal);
    // edit, append and insert report refusal by returning false, while remove returns a status
    // whose error text carries the refusal.
    EXPECT_FALSE(table->edit());
    EXPECT_FALSE(table->append());
    EXPECT_FALSE(table->insert());
    EXPECT_EQ(table->remove().errorText(), refusal);
    EXPECT_EQ(table->state(), Table::State::Browse);
    EXPECT_EQ(table->totalRowCount(), 2);
    // next succeeds because two rows are loaded, and clear then empties the table despite the
    // read-only flag.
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
        // The index re-sorts after each post, so the cursor has to follow the posted row. For
        // example, after 5 and then 3, the view is 3, 5, and the cursor must sit on 3 at position
        // 0.
        EXPECT_EQ(table->value(QStringLiteral("Nr")), QVariant(nr));
    }
    // After all five posts the view reads 1, 3, 5, 7, 9, so position 0 holds 1 and position 4
    // holds 9.
    EXPECT_EQ(table->valueAt(0, 0), QVariant(1));
    EXPECT_EQ(table->valueAt(4, 0), QVariant(9));
}

TEST(TableViews, TextEditsTakeTheirWidthWhileTheFileDeclaresTheStoredWidth) {
    auto table = makeTable();
    ASSERT_TRUE(table->open().ok());
    ASSERT_TRUE(table->append());
    // The 60 x's are 10 more than Label's edit width, yet setValue still succeeds.
    ASSERT_TRUE(table->setValue(QStringLiteral("Label"), QString(60, QLatin1Char('x'))));
    ASSERT_TRUE(table->post().ok());
    // The stored value is cut to the edit width of 50, not to the stored width of 20.
    EXPECT_EQ(table->value(QStringLiteral("Label")).toString().size(), 50);
    const datapacket::Packet packet = table->toPacket();
    // fields[1] is Label because the columns were added as Nr, Label. The packet declares width 20
    // while its row keeps all 50 characters.
    EXPECT_EQ(packet.fields[1].width, 20);
    EXPECT_EQ(packet.rows[0][1].toString().size(), 50);
}

TEST(TableViews, IndexOrderOfTextsWithCommonPrefixesAndMissingValues) {
    // Texts that agree on their first four characters, shorter texts, upper and lower case,
    // characters beyond Latin-1, no value; a descending number after them.
    const QVariantList texts = {"abcd",  "abcde", "abcD", "ab",         "",     QVariant(),
                                "abcd1", "abc",   "ABCD", "abcd\u00e9", "b",    "abcde",
                                "abcd",  "Z",     "abcc", "\u20acuro",  "abcd0"};
    Table table(QStringLiteral("cdsSorted"));
    table.addColumns({Column::text(QStringLiteral("Key")), Column::integer(QStringLiteral("Nr"))});
    // Key sorts first, then Nr. The expected order below treats Nr as descending.
    table.addIndex(IndexDef{QStringLiteral("byKey"), {{"Key"}, {"Nr", true, false}}});
    ASSERT_TRUE(table.setActiveIndex(QStringLiteral("byKey")));
    QList<QList<QVariant>> rows;
    for (qsizetype i = 0; i < texts.size() * 3; ++i)
        rows.append({texts[i % texts.size()], int(i % 4)});
    ASSERT_TRUE(table.loadRows(rows).ok());

    // The order by definition: no value first, texts by UTF-16 code unit, numbers falling,
    // equal rows in the order of adding.
    std::vector<qsizetype> expected(size_t(rows.size()));
    // expected starts as row indices 0 to 50. stable_sort keeps the loading order wherever key and
    // Nr tie.
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](qsizetype a, qsizetype b) {
        const QVariant& x = rows[a][0];
        const QVariant& y = rows[b][0];
        // A missing value sorts before any value, including the empty string, which is a valid
        // QVariant.
        if (x.isValid() != y.isValid())
            return !x.isValid();
        // QString::compare without a case option compares UTF-16 code units, so "ABCD" and "Z"
        // come before every lowercase text.
        const int c = x.isValid() ? QString::compare(x.toString(), y.toString()) : 0;
        if (c != 0)
            return c < 0;
        // Equal texts put the larger Nr first, so the "abcd" rows run Nr 2, 1, 0.
        return rows[a][1].toInt() > rows[b][1].toInt();
    });
    ASSERT_EQ(table.recordCount(), rows.size());
    for (int pos = 0; pos < table.recordCount(); ++pos) {
        // Streaming pos adds the failing position to the assertion message.
        EXPECT_EQ(table.valueAt(pos, 0), rows[expected[size_t(pos)]][0]) << pos;
        EXPECT_EQ(table.valueAt(pos, 1), rows[expected[size_t(pos)]][1]) << pos;
    }

    // A row posted afterwards takes its place in the same order.
    ASSERT_TRUE(table.append());
    ASSERT_TRUE(table.setValue(QStringLiteral("Key"), QStringLiteral("abcd")));
    ASSERT_TRUE(table.setValue(QStringLiteral("Nr"), 2));
    // The new "abcd" row with Nr 2 ties with existing rows, so only its neighbours can be checked.
    // The row before it must be an "abcd" with Nr of at least 2, and the row after must not be an
    // "abcd" with a larger Nr.
    ASSERT_TRUE(table.post().ok());
    const int at = table.position();
    ASSERT_GT(at, 0);
    EXPECT_EQ(table.valueAt(at - 1, 0), QVariant(QStringLiteral("abcd")));
    EXPECT_GE(table.valueAt(at - 1, 1).toInt(), 2);
    EXPECT_TRUE(table.valueAt(at + 1, 0) != QVariant(QStringLiteral("abcd")) ||
                table.valueAt(at + 1, 1).toInt() < 2);
}

} // namespace
