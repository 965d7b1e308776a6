/*
 * Checks salvageBytes, which recovers what it can from a damaged table file. A valid file of five
 * rows is written with toBytes and then cut, corrupted or stripped of its header. Each case states
 * which slots survive, how many rows are reported lost, whether the fields came from the file and
 * whether the file was complete. The expected field list is passed in, and every case expects the
 * result to carry exactly that list.
 */
#include "data/datapacket/datapacket.h"
#include "data/datapacket/salvage.h"

#include <gtest/gtest.h>

using namespace zvr::datapacket;

namespace {

// Two fields: a string of width 20 and an integer that holds each row's slot number.
const QList<FieldDef> kFields = {{QStringLiteral("MemberID"), FieldType::String, 20},
                                 {QStringLiteral("ActionNr"), FieldType::Integer}};

// A file of five rows, slots 1..5, as this program writes it.
QByteArray fiveRows() {
    Packet packet{kFields, {}};
    for (int slot = 1; slot <= 5; ++slot)
        packet.rows.append({QStringLiteral("1001KeKX"), slot});
    return toBytes(packet);
}

// Reads column 1 (ActionNr) of each row, so a case can name its surviving rows by slot.
QList<int> slotsOf(const Packet& packet) {
    QList<int> numbers;
    for (const auto& row : packet.rows)
        numbers << row.value(1).toInt();
    return numbers;
}

} // namespace

TEST(Salvage, KeepsEveryRowThatReadsOnItsOwnAndNamesTheRest) {
    const QByteArray whole = fiveRows();
    // Offset of the last row's start tag. Cutting here leaves four whole rows; cutting 12 bytes
    // later leaves part of a fifth row.
    const qsizetype lastRow = whole.lastIndexOf("<ROW ");
    QByteArray badValue = whole;
    // Only row 3's ActionNr becomes text that is no integer, so that row alone should be lost
    // while the file stays complete.
    badValue.replace("ActionNr=\"3\"", "ActionNr=\"drie\"");
    const struct {
        const char* name;
        QByteArray bytes;
        QList<int> kept;
        int lost;
        bool fieldsFromFile;
        bool complete;
    } cases[] = {
        {"cut in the last row", whole.left(lastRow + 12), {1, 2, 3, 4}, 1, true, false},
        {"cut after a whole row", whole.left(lastRow), {1, 2, 3, 4}, 0, true, false},
        {"a value that does not fit", badValue, {1, 2, 4, 5}, 1, true, true},
        {"zero bytes", QByteArray(), {}, 0, false, false},
        {"garbage", QByteArray("\x01\x02<<<>>> not a table"), {}, 0, false, false},
        {"header cut off, rows left",
         whole.mid(whole.indexOf("<ROW ")),
         {1, 2, 3, 4, 5},
         0,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that kept all five rows with the file's own fields would be a file that reads
        // whole, not one that needs salvage.
        ASSERT_FALSE(c.kept.size() == 5 && c.fieldsFromFile) << "the case reads whole";
        const Salvaged s = salvageBytes(c.bytes, kFields);
        EXPECT_EQ(slotsOf(s.packet), c.kept);
        EXPECT_EQ(s.lost.size(), c.lost) << s.lost.join('\n').toStdString();
        EXPECT_EQ(s.fieldsFromFile, c.fieldsFromFile);
        EXPECT_EQ(s.complete, c.complete);
        EXPECT_EQ(s.packet.fields, kFields);
        for (const QString& lost : s.lost)
            EXPECT_TRUE(lost.startsWith(QStringLiteral("line "))) << lost.toStdString();
    }
}
