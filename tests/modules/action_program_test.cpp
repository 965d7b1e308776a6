/*
 * Tests the encoders that turn action rows and member data into bus telegrams. `programRow`
 * encodes one row per payload kind, `programRows` encodes the rows left in a filtered table view,
 * and `writeValue`, `testRow` and `readRequest` encode single requests. Each result is flattened
 * to bytes and compared as a space-separated hex string.
 */
#include "bus/telegram.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/action_program.h"

#include "action_rows.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

// Gives strings such as "07 f1 00 00 09 00", so cases can be written as they appear on the bus.
QByteArray hex(const bus::Sequence& telegrams) {
    return bus::toBytes(telegrams).toHex(' ');
}

// Defaults the version to "KXW_2".
ModuleMember member(int group, int address, const char* version = "KXW_2") {
    ModuleMember m;
    m.member.group = group;
    m.member.address = address;
    m.member.version = QString::fromLatin1(version);
    return m;
}

using test::actionRow;

} // namespace

TEST(ProgramRow, SequencesByPayloadKind) {
    ModuleMember oldInput = member(2, 9, "kb_1.25");
    oldInput.modInfo1 = 3;
    oldInput.modInfo2 = 7;
    // Raw data bytes set here appear unchanged as "80 40".
    ActionRow raw = actionRow(16, true, 0, 0, 0);
    raw.dataAd = 0x80;
    raw.dataGr = 0x40;
    ActionRow oldest = actionRow(4, true, 10, 1, 48, 1);
    oldest.pushButton = 2;
    oldest.reg = 3;
    // In "group 5 with Set", 5 + 48 = 53 gives 0x35. In "byte sum modulo 256", 20 + 240 = 260
    // wraps to 0x04. An empty expected string means no bytes are produced for that row.
    const struct {
        const char* name;
        PayloadKind kind;
        ModuleMember member;
        ActionRow row;
        const char* bytes;
    } cases[] = {
        {"off row", PayloadKind::Standard, member(1, 7), actionRow(9, false, 30, 2, 48),
         "07 f1 00 00 09 00"},
        {"group 5 with Set", PayloadKind::Standard, member(1, 7), actionRow(20, true, 12, 5, 48),
         "07 f1 0c 35 14 00"},
        {"member in group 15", PayloadKind::Standard, member(15, 3), actionRow(4, true, 1, 0, 16),
         "03 ff 01 10 04 00"},
        {"byte sum modulo 256", PayloadKind::Standard, member(0, 1), actionRow(5, true, 2, 20, 240),
         "01 f0 02 04 05 00"},
        {"dimmer without function", PayloadKind::NoFunction, member(3, 20),
         actionRow(8, true, 4, 2, 48), "14 f3 04 02 08 00"},
        {"register on Lang drukken", PayloadKind::InputEdge, member(0, 5, "BTQ_23"),
         actionRow(13, true, 10, 4, 48, 4), "05 f0 0a 34 0d 00 05 f0 88 00 0e 00"},
        {"register off", PayloadKind::InputEdge, member(0, 5, "BTQ_23"),
         actionRow(3, false, 10, 4, 48, 4), "05 f0 00 00 03 00 05 f0 00 00 04 00"},
        {"blocking row off", PayloadKind::InputEdge, member(0, 5, "BTQ_23"),
         actionRow(67, false, 0, 0, 0), "05 f0 fd 0f 43 00"},
        {"blocking row on, no function", PayloadKind::InputEdge, member(0, 5, "BTQ_23"),
         actionRow(67, true, 8, 2, 48), "05 f0 08 02 43 00"},
        {"raw data", PayloadKind::RawData, member(4, 4), raw, "04 f4 80 40 10 00"},
        {"old logic condition", PayloadKind::LegacyLogic, member(6, 1),
         actionRow(9, true, 5, 1, 48), "01 f6 05 81 09 00"},
        {"old logic cycle start keeps only Reset", PayloadKind::LegacyLogic, member(6, 1),
         actionRow(65, true, 5, 1, 48), "01 f6 05 01 41 00"},
        {"old input short press", PayloadKind::LegacyInput, oldInput,
         actionRow(2, true, 1, 1, 48, 3), "09 f2 01 31 02 00 09 f2 87 07 03 00"},
        {"oldest input", PayloadKind::LegacyInput, member(2, 9, "kb_1.1"), oldest,
         "09 f1 0a 31 82 22"},
        {"input without a rule", PayloadKind::LegacyInput, member(2, 9, "kb_2"),
         actionRow(2, true, 1, 1, 48), ""},
        {"clock packs its own slots", PayloadKind::WindowOwn, member(2, 9, "AGD_1"),
         actionRow(6, true, 1, 1, 48), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(programRow(c.kind, c.member, c.row)), QByteArray(c.bytes)) << c.name;
}

// Slots 40 down to 3 are appended in descending order. The filter keeps 4–15, twelve rows. Each
// row yields three telegrams, 36 in all. The third telegram's first byte follows 4, 5, … 15, which
// shows the rows are sent in ascending slot order.
TEST(ProgramRow, ProgModuleSendsOnlyTheRowsInViewInSlotOrder) {
    auto pxr = data::createProjectTableDefinition(QStringLiteral("cdsPXR"));
    ASSERT_TRUE(pxr->open().ok());
    // Rows 3 to 40, stored out of order.
    for (int slot = 40; slot >= 3; --slot) {
        ASSERT_TRUE(pxr->append());
        pxr->setValue(QStringLiteral("MemberID"), QStringLiteral("m1"));
        pxr->setValue(QStringLiteral("ActionNr"), slot);
        pxr->setValue(QStringLiteral("On_Off"), false);
        ASSERT_TRUE(pxr->post().ok()) << pxr->errorString().toStdString();
    }
    ASSERT_TRUE(pxr->applyFilter(QStringLiteral("ActionNr >=4 and ActionNr <= 15")).ok());
    const QList<ActionRow> rows = rowsInView(*pxr);
    const bus::Sequence sent = programRows(PayloadKind::Standard, member(0, 7, "PXR_2"), rows);
    ASSERT_EQ(sent.size(), 36);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(sent[3 * i].byte1, 0xF0);
        EXPECT_EQ(sent[3 * i + 2].byte0, 4 + i) << "sequence " << i;
    }
}

// The five test kinds keep 0x0c and differ only in the high nibble of the second byte.
TEST(ProgramRow, ValuesTestsAndReadRequests) {
    EXPECT_EQ(hex(writeValue(member(1, 2), 60, 0, 2)), QByteArray("02 f1 3c 00 02 00"));
    const ActionRow target = actionRow(30, true, 12, 5, 96);
    EXPECT_EQ(hex(testRow(RowTest::Set, target)), QByteArray("0c 35"));
    EXPECT_EQ(hex(testRow(RowTest::Reset, target)), QByteArray("0c 15"));
    EXPECT_EQ(hex(testRow(RowTest::Toggle, target)), QByteArray("0c 25"));
    EXPECT_EQ(hex(testRow(RowTest::Misc, target)), QByteArray("0c 45"));
    EXPECT_EQ(hex(testRow(RowTest::UsedFunction, target)), QByteArray("0c 65"));
    EXPECT_EQ(hex(readRequest(member(15, 9), 1)), QByteArray("01 e0 09 df"));
}
