/*
 * Tests the push-button module's rules, most of them by comparing the hex of the telegram
 * sequences with literal bytes. Each program sequence is three two-byte telegrams: the module
 * header, the stored value, and the slot. A fixed member (address 5, group 0, version BTQ_23) is
 * used throughout. Whole-table checks use a cdsBtq table filled with the member's default rows and
 * turned unfiltered, so that rowsInView returns every row. Other tests cover the register-to-slot
 * mapping, the edge byte table, views by pin count, the pins reply, IO and OC decoding, blocking
 * read-back, row editing, and copying old rows.
 */
#include "bus/telegram.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/button_module.h"
#include "modules/module_tables.h"

#include "action_rows.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zvr;
using namespace zvr::modules;

namespace {

using test::actionRow;

// Joins the bytes of every telegram with spaces, so that whole sequences can be compared with
// literal strings.
QByteArray hex(const bus::Sequence& telegrams) {
    return bus::toBytes(telegrams).toHex(' ');
}

// modInfo1, modInfo2 and modInfo5 are the values programTimers sends (see TimersIdAndTests).
ModuleMember buttonMember() {
    ModuleMember m;
    m.member.memberId = QStringLiteral("b1");
    m.member.group = 0;
    m.member.address = 5;
    m.member.version = QStringLiteral("BTQ_23");
    m.modInfo1 = 7;
    m.modInfo2 = 9;
    m.modInfo5 = 30;
    return m;
}

// The written each program sequence of the telegrams writes, in order.
QList<int> slotsWritten(const bus::Sequence& sent) {
    QList<int> written;
    // The slot sits in byte0 of the third telegram of each sequence, so the loop starts at index 2
    // and steps by 3. For example, "05 f0 0a 34 0f 00" yields slot 15.
    for (qsizetype i = 2; i < sent.size(); i += 3)
        written << sent[i].byte0;
    return written;
}

// A cdsBtq with the default rows of one member (32 registers, push-and-pulse, blocking).
std::unique_ptr<data::Table> buttonTable() {
    // EXPECT rather than ASSERT is used because gtest's fatal assertions only work in functions
    // returning void.
    auto table = data::createProjectTableDefinition(QStringLiteral("cdsBtq"));
    EXPECT_TRUE(table->open().ok());
    EXPECT_TRUE(
        createMemberDefaultRows(*moduleTypeFor(WindowId::BTQ), *table, QStringLiteral("b1")).ok());
    return table;
}

} // namespace

// Each switch spans 8 slots (four registers × telegram plus edge byte), so slot = 3 + (switch − 1)
// × 8 + (register − 1) × 2. For example, switch 6 register 4 gives 3 + 40 + 6 = 49. Any switch
// outside 1..8 or register outside 1..4 gives 0.
TEST(ButtonModule, SlotOfEverySwitchAndRegister) {
    const struct {
        int switchNr;
        int reg;
        int slot;
    } cases[] = {{1, 1, 3},  {1, 4, 9},  {2, 1, 11}, {2, 3, 15}, {6, 4, 49},
                 {7, 1, 51}, {8, 4, 65}, {0, 1, 0},  {9, 1, 0},  {1, 5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(registerSlot(c.switchNr, c.reg), c.slot) << c.switchNr << "/" << c.reg;
    // Switch 2 register 3: its telegram into slot 15, its edge byte into slot 16.
    ActionRow row = actionRow(registerSlot(2, 3), true, 1, 1, 32, 1);
    EXPECT_EQ(slotsWritten(programRow(PayloadKind::InputEdge, buttonMember(), row)),
              (QList<int>{15, 16}));
}

TEST(ButtonModule, FlankTableGivesTheEdgeByte) {
    // Flanks 6 and 7 repeat 0x82, and flank 8 repeats 0x81.
    const int expected[] = {0x81, 0x82, 0x83, 0x84, 0x88, 0xA0, 0x82, 0x82, 0x81, 0xC0, 0xC4};
    for (int flank = 0; flank <= 10; ++flank) {
        EXPECT_EQ(edgeByte(flank), expected[flank]) << flank;
        const ActionRow row = actionRow(3, true, 1, 1, 48, flank);
        const bus::Sequence sent = programRow(PayloadKind::InputEdge, buttonMember(), row);
        // Two sequences are sent; sent[4] is the value telegram of the second one, which carries
        // the edge byte in byte0 and 0 in byte1.
        ASSERT_EQ(sent.size(), 6);
        EXPECT_EQ(sent[4].byte0, expected[flank]) << flank;
        EXPECT_EQ(sent[4].byte1, 0) << flank;
    }
    EXPECT_EQ(edgeByte(11), 0x80);
    EXPECT_EQ(edgeByte(-1), 0x80);
}

TEST(ButtonModule, LongPressSetIsProgrammedAsTelegramThenEdge) {
    // "Lang drukken" to group 4 address 10 with Set, on switch 2 register 3.
    const ActionRow row = actionRow(15, true, 10, 4, 48, 4);
    // First sequence: address 5, value (10, 0x34 = 48 + 4, function plus group), slot 0x0f = 15.
    // Second sequence: edge byte 0x88 for flank 4 into slot 0x10 = 16.
    EXPECT_EQ(hex(programRow(PayloadKind::InputEdge, buttonMember(), row)),
              QByteArray("05 f0 0a 34 0f 00 05 f0 88 00 10 00"));
    // Off: (0, 0) in both written.
    const ActionRow off = actionRow(15, false, 10, 4, 48, 4);
    EXPECT_EQ(hex(programRow(PayloadKind::InputEdge, buttonMember(), off)),
              QByteArray("05 f0 00 00 0f 00 05 f0 00 00 10 00"));
}

TEST(ButtonModule, BlockingRowOnAndOffIsOneSequenceIntoSlot67) {
    // Slot 67 stores only address and group (8, 2) without the function. When off, it stores
    // (0xfd, 0x0f) = (253, 15) rather than (0, 0).
    EXPECT_EQ(
        hex(programRow(PayloadKind::InputEdge, buttonMember(), actionRow(67, true, 8, 2, 48))),
        QByteArray("05 f0 08 02 43 00"));
    EXPECT_EQ(
        hex(programRow(PayloadKind::InputEdge, buttonMember(), actionRow(67, false, 8, 2, 48))),
        QByteArray("05 f0 fd 0f 43 00"));
}

TEST(ButtonModule, SlotsTwoAndSixtySevenStaySingleWithEveryLineInView) {
    // "Altijd alle lijnen laten zien": the view is off and every row is programmed.
    auto table = buttonTable();
    table->setFiltered(false);
    const QList<ActionRow> rows = rowsInView(*table);
    // The table holds 34 rows: 32 registers plus the rows in slots 2 and 67.
    ASSERT_EQ(rows.size(), 34);
    const QList<int> written =
        slotsWritten(programRows(PayloadKind::InputEdge, buttonMember(), rows));
    // 32 registers × 2 slots + slot 2 + slot 67 = 66. No row writes an edge byte after slot 67, so
    // slot 68 never appears.
    ASSERT_EQ(written.size(), 66);
    EXPECT_EQ(written.count(2), 1);
    EXPECT_EQ(written.count(3), 1);
    EXPECT_EQ(written.count(67), 1);
    EXPECT_EQ(written.count(68), 0);
    EXPECT_EQ(written.first(), 2);
    EXPECT_EQ(written.last(), 67);
}

TEST(ButtonModule, ProgSchakelaarSendsExactlyTheFourRegistersOfTheSwitch) {
    auto table = buttonTable();
    table->setFiltered(false);
    const QList<ActionRow> rows = rowsInView(*table);
    // Switch 3 starts at 3 + 2 × 8 = 19, so its four registers and their edge bytes fill 19 to 26.
    const auto sent = programSwitch(buttonMember(), rows, 3);
    ASSERT_TRUE(sent) << sent.errorText().toStdString();
    EXPECT_EQ(sent->size(), 24); // eight program sequences
    EXPECT_EQ(slotsWritten(*sent), (QList<int>{19, 20, 21, 22, 23, 24, 25, 26}));
    const auto eighth = programSwitch(buttonMember(), rows, 8);
    ASSERT_TRUE(eighth);
    EXPECT_EQ(slotsWritten(*eighth), (QList<int>{59, 60, 61, 62, 63, 64, 65, 66}));
    // The push-and-pulse and blocking rows are no switch with registers.
    EXPECT_FALSE(programSwitch(buttonMember(), rows, 9));
    EXPECT_FALSE(programSwitch(buttonMember(), rows, 10));
    EXPECT_FALSE(programSwitch(buttonMember(), rows, 0));
    // A register the member lacks: nothing is sent.
    QList<ActionRow> lacking = rows;
    lacking.removeIf([](const ActionRow& r) { return r.actionNr == 21; });
    // Removing slot 21 (switch 3, register 2) makes the whole switch fail, not just that register.
    EXPECT_FALSE(programSwitch(buttonMember(), lacking, 3));
}

TEST(ButtonModule, TimersIdAndTests) {
    // modInfo1 and modInfo2 (7, 9) go to slot 2. modInfo5 30 (0x1e) goes to slot 0x44 = 68 with 0
    // as its second byte.
    EXPECT_EQ(hex(programTimers(buttonMember())),
              QByteArray("05 f0 07 09 02 00 05 f0 1e 00 44 00"));
    ModuleMember inGroup3 = buttonMember();
    inGroup3.member.group = 3;
    // The on and off forms differ only in the first byte (0x14 vs 0x15).
    EXPECT_EQ(hex(sendId(inGroup3, true)), QByteArray("14 e0 ff d3"));
    EXPECT_EQ(hex(sendId(inGroup3, false)), QByteArray("15 e0 ff d3"));
    const ActionRow blocking = actionRow(67, true, 8, 2, 0);
    // The blocking test telegram is the row's address 8 followed by group + 48 (0x32) for on or
    // group + 16 (0x12) for off, whatever function the row holds.
    EXPECT_EQ(hex(blockingTest(true, blocking)), QByteArray("08 32"));
    EXPECT_EQ(hex(blockingTest(false, blocking)), QByteArray("08 12"));
    // The code for pin n is 2n + 1 for on and 2n + 2 for off: pin 6 gives 13 and 14.
    EXPECT_EQ(ocCode(1, true), 3);
    EXPECT_EQ(ocCode(1, false), 4);
    EXPECT_EQ(ocCode(6, true), 13);
    EXPECT_EQ(ocCode(6, false), 14);
}

TEST(ButtonModule, OverallViewByPinsAndTicks) {
    const struct {
        bool all;
        bool perSwitch;
        int pins;
        bool filtered;
        const char* filter;
        bool warning;
    } cases[] = {
        {false, false, 2, true, "Switch=1 or Switch=2", false},
        {false, false, 4, true, "Switch>=1 and Switch<=4", false},
        {false, false, 6, true, "Switch>=1 and Switch<=6", false},
        {false, false, 5, true, "Switch=1 or Switch=2", true},
        {false, false, 0, true, "Switch=1 or Switch=2", true},
        {false, true, 6, true, "Switch=3", false},
        {true, true, 6, false, "", false},
    };
    for (const auto& c : cases) {
        const ButtonView v =
            buttonOverallView(c.all, c.perSwitch, QStringLiteral("Switch=3"), c.pins);
        EXPECT_EQ(v.filtered, c.filtered) << c.pins;
        EXPECT_EQ(v.filter, QString::fromLatin1(c.filter)) << c.pins;
        EXPECT_EQ(v.pinsWarning, c.warning) << c.pins;
    }
    EXPECT_EQ(perSwitchView(3), QStringLiteral("Switch = '3'"));
    EXPECT_EQ(switchView(7), QStringLiteral("Switch=7"));
    EXPECT_EQ(shownSwitches(4), 4);
    EXPECT_EQ(shownSwitches(5), 2);
}

TEST(ButtonModule, PinsReplyTakesOnlyTwoFourOrSix) {
    // A reply of 5 is not a valid pin count: it is refused, the current 4 is kept, and only
    // kCheckPins is shown.
    const auto stray = pinsReply(5, 4);
    ASSERT_TRUE(stray);
    EXPECT_FALSE(stray->accepted);
    EXPECT_EQ(stray->pins, 4);
    EXPECT_EQ(stray->messages, QStringList{kCheckPins});
    const auto corrected = pinsReply(6, 4);
    ASSERT_TRUE(corrected);
    EXPECT_TRUE(corrected->accepted);
    EXPECT_EQ(corrected->pins, 6);
    // A valid count that differs from the current one is accepted with two messages:
    // kIncorrectPins first, then kPinsCorrect.
    EXPECT_EQ(corrected->messages, (QStringList{kIncorrectPins, kPinsCorrect}));
    const auto same = pinsReply(4, 4);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->messages, QStringList{kPinsCorrect});
    EXPECT_FALSE(pinsReply(0, 4)); // the field reset before asking
}

TEST(ButtonModule, IoAndOcDecoding) {
    // A set bit marks an input ("Ingang") and a clear bit an output, with bit 0 for pin 1. So
    // 0b000101 makes pins 1 and 3 inputs.
    const QStringList inputs = ioLabels(0x3F);
    EXPECT_EQ(inputs, QStringList(6, QStringLiteral("Ingang")));
    EXPECT_EQ(ocCaptions(0, inputs), QStringList(6, QStringLiteral("Open")));
    const QStringList mixed = ioLabels(0b000101);
    EXPECT_EQ(mixed, (QStringList{"Ingang", "Uitgang", "Ingang", "Uitgang", "Uitgang", "Uitgang"}));
    // Bits 7 and 6 are ignored; an output pin shows its LED.
    EXPECT_EQ(ocCaptions(0xC0 | 0b000011, mixed),
              (QStringList{"Gesloten", "Led uit", "Open", "Led aan", "Led aan", "Led aan"}));
    EXPECT_EQ(blockingActiveText(16), QStringLiteral("Not Active"));
    EXPECT_EQ(blockingActiveText(48), QStringLiteral("Active"));
    EXPECT_TRUE(blockingReadBackOk(8, 2, actionRow(67, true, 8, 2, 0)));
    EXPECT_FALSE(blockingReadBackOk(8, 3, actionRow(67, true, 8, 2, 0)));
    // Values are quoted as text in the filter.
    EXPECT_EQ(addressGroupFilter(8, 2), QStringLiteral("Address = '8' and Group = '2'"));
}

TEST(ButtonModule, TheBlockingReadBackIsOkForWhatTheRowProgramsThere) {
    const struct {
        const char* name;
        ActionRow row;
        int readAddress, readGroup;
        bool ok;
    } cases[] = {
        {"on, its target", actionRow(67, true, 8, 2, 0), 8, 2, true},
        {"on, another group", actionRow(67, true, 8, 2, 0), 8, 3, false},
        {"on, the off image", actionRow(67, true, 8, 2, 0), 253, 15, false},
        {"off, empty", actionRow(67, false, 0, 0, 0), 253, 15, true},
        {"off, empty, read as 0/0", actionRow(67, false, 0, 0, 0), 0, 0, false},
        {"off, still naming a target", actionRow(67, false, 8, 2, 0), 253, 15, true},
        {"off, the target read back", actionRow(67, false, 8, 2, 0), 8, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blockingReadBackOk(c.readAddress, c.readGroup, c.row), c.ok) << c.name;
}

TEST(ButtonModule, InsertEraseAndEraseSwitch) {
    auto table = buttonTable();
    table->setFiltered(false);
    // Slot 13 is switch 2, register 2. Inserting there turns the row on with flank 1, and erasing
    // it clears on, flank and function.
    ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), 13));
    ASSERT_TRUE(prepareButtonInsert(*table).ok());
    EXPECT_TRUE(table->value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(table->value(QStringLiteral("Flank")).toInt(), 1);
    table->setValue(QStringLiteral("Function"), 48);
    ASSERT_TRUE(table->post().ok());
    ASSERT_TRUE(eraseButtonRow(*table).ok());
    EXPECT_FALSE(table->value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(table->value(QStringLiteral("Flank")).toInt(), 0);
    EXPECT_EQ(table->value(QStringLiteral("Function")).toInt(), 0);

    // "Wis actie" on the push-and-pulse row leaves it on with "Push - Pulse".
    ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), 2));
    table->setValue(QStringLiteral("On_Off"), false);
    table->setValue(QStringLiteral("DataName"), QStringLiteral("x"));
    ASSERT_TRUE(table->post().ok());
    ASSERT_TRUE(eraseButtonRow(*table).ok());
    EXPECT_TRUE(table->value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(table->value(QStringLiteral("DataName")).toString(), QStringLiteral("Push - Pulse"));
    EXPECT_EQ(table->value(QStringLiteral("ActionID")).toString(), QStringLiteral("PushPulse"));

    // "Wis schakelaar" from register 3 of switch 2: its four registers, the cursor on the first.
    for (int slot : {11, 13, 15, 17, 19}) {
        ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), slot));
        ASSERT_TRUE(prepareButtonInsert(*table).ok());
    }
    ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), 15));
    // Erasing from slot 15 clears all four registers of switch 2 (11, 13, 15, 17) and moves the
    // cursor to 11. Slot 19, the first register of switch 3, stays on.
    ASSERT_TRUE(eraseSwitch(*table).ok());
    EXPECT_EQ(table->value(QStringLiteral("ActionNr")).toInt(), 11);
    for (int slot : {11, 13, 15, 17}) {
        ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), slot));
        EXPECT_FALSE(table->value(QStringLiteral("On_Off")).toBool()) << slot;
    }
    ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), 19));
    EXPECT_TRUE(table->value(QStringLiteral("On_Off")).toBool());
}

TEST(ButtonModule, OldLineWithAnUnknownFunctionStoresNothing) {
    auto table = buttonTable();
    table->setFiltered(false);
    const auto members = test::membersTable({{"r1", {}, 4, 10}});
    const QStringList oldFunctions = {"Basis", "Reset", "Toggle", "Set"};

    ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), 5));
    // The old row carries function "Onbekend" and kind "Lang drukken" for address 10, group 4.
    OldButtonRow old{true, QStringLiteral("Onbekend"), QStringLiteral("Lang drukken"), 10, 4, {}};
    const auto refused = copyOldButtonRow(old, oldFunctions, *table, *members);
    // The unknown function is refused without touching the row: it stays off with function 0, and
    // no edit is left open.
    EXPECT_FALSE(refused);
    EXPECT_FALSE(table->value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(table->value(QStringLiteral("Function")).toInt(), 0);
    EXPECT_FALSE(table->isEditing());

    old.function = QStringLiteral("Set");
    const auto copied = copyOldButtonRow(old, oldFunctions, *table, *members);
    ASSERT_TRUE(copied) << copied.errorText().toStdString();
    EXPECT_EQ(copied->outcome, ReadOutCopy::Outcome::Copied);
    // "Set" maps to 48 and "Lang drukken" to flank 4. The ActionID "r1" comes from the one member
    // in the members table.
    EXPECT_EQ(table->value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_EQ(table->value(QStringLiteral("Flank")).toInt(), 4);
    EXPECT_EQ(table->value(QStringLiteral("ActionID")).toString(), QStringLiteral("r1"));

    // An unknown kind gives flank 0.
    EXPECT_EQ(oldButtonFlank(QStringLiteral("Uitgang"), QStringLiteral("Invers volgen")), 10);
    EXPECT_EQ(oldButtonFlank(QStringLiteral("Uitgang"), QStringLiteral("Set")), 9);
    EXPECT_EQ(oldButtonFlank(QStringLiteral("iets"), QStringLiteral("Set")), 0);
    // A quote inside the name is doubled within the filter's quoted value.
    EXPECT_EQ(oldModuleFilter(QStringLiteral("'s Keuken")),
              QStringLiteral("NaamModule = '''s Keuken'"));
    EXPECT_EQ(oldModuleSearch(QStringLiteral("ke")),
              QStringLiteral("Versie = 'BTQ*' and NaamModule Like '%ke%'"));
}

TEST(ButtonRules, RegisterSlotsAndPinCountsFollowTheModulesNumbers) {
    // The older input module: five registers a contact from slot 2 on, contacts of 1 and 2 pins.
    const InputModuleRules older{2, 8, 5, 2, {1, 2}, {}};
    const struct {
        const InputModuleRules* rules;
        int switchNr;
        int reg;
        int slot;
    } cases[] = {
        {&kPushButtonRules, 1, 1, 3},
        {&kPushButtonRules, 3, 2, 21},
        {&kPushButtonRules, 8, 4, 65},
        {&kPushButtonRules, 9, 1, 0},
        {&kPushButtonRules, 1, 5, 0},
        {&older, 1, 1, 2},
        {&older, 2, 3, 16},
        {&older, 8, 5, 80},
        {&older, 1, 6, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registerSlot(c.switchNr, c.reg, *c.rules), c.slot) << c.switchNr << "/" << c.reg;
    EXPECT_TRUE(validPins(6));
    // 6 pins are not among the older module's pin counts.
    EXPECT_FALSE(validPins(6, older));
    EXPECT_EQ(shownSwitches(5), 2);
    EXPECT_EQ(shownSwitches(5, older), 1);
    EXPECT_EQ(edgeByte(4), 0x88);
    // With the older module's empty list, flank 4 gives 0x80, the value out-of-range flanks give
    // with the push-button rules.
    EXPECT_EQ(edgeByte(4, older), 0x80);
}
