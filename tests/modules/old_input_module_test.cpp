// The older push-button input module's rules: its slots, both programming rules byte for
// byte, the refusal of a version without a rule, the row filter and the press tests.
#include "bus/telegram.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/button_module.h"
#include "modules/legacy_row_erase.h"
#include "modules/module_tables.h"
#include "modules/old_input_module.h"
#include "modules/slot_image.h"

#include "action_rows.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

QByteArray hex(const bus::Sequence& telegrams) {
    return bus::toBytes(telegrams).toHex(' ');
}

// Only group, address and version are set; modInfo1 and modInfo2 stay at their defaults unless a
// test sets them.
ModuleMember oldInput(int group, int address, const char* version) {
    ModuleMember m;
    m.member.group = group;
    m.member.address = address;
    m.member.version = QString::fromLatin1(version);
    return m;
}

// The register of contact s, register r, toward 3/10 with Toggle.
ActionRow reg(int contact, int r, bool on, int flank) {
    // The row's action number is the register's slot under the old-input rules, so a
    // contact/register pair outside the range would land at slot 0.
    ActionRow row =
        test::actionRow(registerSlot(contact, r, kOldInputRules), on, 10, 3, 0x20, flank);
    row.pushButton = contact;
    row.reg = r;
    return row;
}

// All five registers of one contact, switched on with edge 1; programContact needs every one of
// them.
QList<ActionRow> contactRows(int contact) {
    QList<ActionRow> rows;
    for (int r = 1; r <= 5; ++r)
        rows << reg(contact, r, true, 1);
    return rows;
}

} // namespace

TEST(OldInputModule, ARegisterLiesInItsSlotAndItsEdgeInTheNext) {
    // The slot is 2 + 10 × (contact − 1) + 2 × (register − 1): for contact 3, register 2, that
    // gives 2 + 20 + 2 = 24, and contact 8, register 5 gives 80.
    EXPECT_EQ(registerSlot(1, 1, kOldInputRules), 2);
    EXPECT_EQ(registerSlot(3, 2, kOldInputRules), 24);
    EXPECT_EQ(registerSlot(8, 5, kOldInputRules), 80);
    // A contact past 8 or a register past 5 gives slot 0, meaning no slot.
    EXPECT_EQ(registerSlot(9, 1, kOldInputRules), 0);
    EXPECT_EQ(registerSlot(1, 6, kOldInputRules), 0);
    ModuleMember m = oldInput(7, 1, "kb_1.25");
    const auto written = oldInputRowSlots(m, reg(3, 2, true, 1));
    // One row writes two slots: the register's own and the next one, which holds its edge.
    EXPECT_EQ(test::slotsOf(written), (QList<int>{24, 25}));
}

TEST(OldInputModule, BothRulesByteForByte) {
    ModuleMember current = oldInput(7, 1, "kb_1.25");
    current.modInfo1 = 0;
    current.modInfo2 = 5;
    const ModuleMember oldest = oldInput(2, 1, "kb_1.15");
    const struct {
        const char* name;
        ModuleMember member;
        ActionRow row;
        const char* bytes;
    } cases[] = {
        {"long press: ModInfo1 + 12 + 128, ModInfo2", current, reg(3, 2, true, 4),
         "01 f7 0a 23 18 00 01 f7 8c 05 19 00"},
        {"short press", current, reg(3, 2, true, 3), "01 f7 0a 23 18 00 01 f7 84 05 19 00"},
        {"output", current, reg(3, 2, true, 9), "01 f7 0a 23 18 00 01 f7 c0 00 19 00"},
        {"off", current, reg(3, 2, false, 4), "01 f7 00 00 18 00 01 f7 80 00 19 00"},
        {"press and release has no code", current, reg(3, 2, true, 2),
         "01 f7 0a 23 18 00 01 f7 80 00 19 00"},
        {"oldest: the contact in the group's place", oldest, reg(4, 3, true, 1),
         "01 f3 0a 23 82 22"},
        {"oldest output", oldest, reg(4, 3, true, 9), "01 f3 0a 23 c0 22"},
        {"oldest release", oldest, reg(1, 1, true, 0), "01 f0 0a 23 81 20"},
    };
    // The same payload kind handles both rules; which rule applies is chosen from the member's
    // version.
    for (const auto& c : cases)
        EXPECT_EQ(hex(programRow(PayloadKind::LegacyInput, c.member, c.row)), c.bytes) << c.name;
    // The oldest form's action and edge are what its two slots hold.
    const auto written = oldInputRowSlots(oldest, reg(4, 3, true, 1));
    // Contact 4, register 3 gives 2 + 30 + 4 = 36, with its edge in 37.
    ASSERT_EQ(test::slotsOf(written), (QList<int>{36, 37}));
    EXPECT_EQ(written[1].stored, bus::Telegram::raw(0x82, 0x22));
}

TEST(OldInputModule, ProgSchakelaarSendsTheFiveRegistersOfTheContact) {
    const ModuleMember m = oldInput(7, 1, "kb_1.25");
    QList<ActionRow> rows = contactRows(1) + contactRows(2);
    const auto sent = programContact(m, rows, 1);
    ASSERT_TRUE(sent.ok()) << sent.errorText().toStdString();
    // Five registers, each written as two slots of three telegrams, make 30 telegrams.
    ASSERT_EQ(sent->size(), 30);
    EXPECT_EQ(hex(sent->mid(0, 6)), "01 f7 0a 23 02 00 01 f7 82 00 03 00");
    // The last telegram belongs to slot 11, the edge slot of contact 1's fifth register (10 + 1).
    EXPECT_EQ((*sent)[29], bus::Telegram::raw(11, 0));
    // The oldest rule: three telegrams a register.
    const auto oldest = programContact(oldInput(7, 1, "kb_1.1"), rows, 2);
    ASSERT_TRUE(oldest.ok());
    // Under the oldest rule each register is a single three-telegram program, so five registers
    // make 15.
    EXPECT_EQ(oldest->size(), 15);
    // A missing register is refused.
    EXPECT_FALSE(programContact(m, contactRows(2), 1).ok());
}

TEST(OldInputModule, AVersionWithoutARuleIsRefusedAndNothingIsSent) {
    for (const char* version : {"kb_8", "kb_1", "kb_1.3", "kb_2"}) {
        const ModuleMember m = oldInput(7, 1, version);
        // Neither programming nor the slot image proceeds for these versions, and both report the
        // same message.
        const auto sent = programContact(m, contactRows(1), 1);
        ASSERT_FALSE(sent.ok()) << version;
        EXPECT_EQ(sent.errorText(),
                  QStringLiteral("Geen programmeerregel voor versie %1: niets verzonden.")
                      .arg(QString::fromLatin1(version)));
        const auto image = slotImage(*moduleTypeFor(WindowId::InOld), m, contactRows(1));
        ASSERT_FALSE(image.ok()) << version;
        EXPECT_EQ(image.errorText(), sent.errorText());
    }
    // Versions 1.25 and 1.19 have a rule, unlike the ones refused above; kb_1.1 is also accepted
    // elsewhere in these tests.
    EXPECT_TRUE(hasOldInputRule(QStringLiteral("kb_1.25")));
    EXPECT_TRUE(hasOldInputRule(QStringLiteral("kb_1.19")));
}

TEST(OldInputModule, TheRowFilterByPinsContactAndAllLines) {
    const struct {
        int pins;
        const char* filter;
        bool warning;
    } cases[] = {{2, "Switch=1 or Switch=2", false},
                 {4, "Switch>=1 and Switch<=4", false},
                 {6, "Switch>=1 and Switch<=6", false},
                 {8, "Switch>=1 and Switch<=8", false},
                 {5, "Switch=1 or Switch=2", true}};
    for (const auto& c : cases) {
        // The given filter string "Switch=3" does not survive: with these flags, the pin count
        // alone decides the filter.
        const ButtonView view =
            buttonOverallView(false, false, QStringLiteral("Switch=3"), c.pins, kOldInputRules);
        EXPECT_TRUE(view.filtered);
        EXPECT_EQ(view.filter, QLatin1String(c.filter)) << c.pins;
        // Five pins is no supported count, so the view warns and falls back to the two-pin filter.
        EXPECT_EQ(view.pinsWarning, c.warning) << c.pins;
    }
    // The push-button module knows no eight pins.
    EXPECT_TRUE(buttonOverallView(false, false, {}, 8).pinsWarning);
    // With the second flag set, the per-switch filter is used as given and formatted with a quoted
    // number.
    EXPECT_EQ(buttonOverallView(false, true, perSwitchView(3), 8, kOldInputRules).filter,
              QStringLiteral("Switch = '3'"));
    // With the first flag also set, no filter applies at all.
    EXPECT_FALSE(buttonOverallView(true, true, perSwitchView(3), 8, kOldInputRules).filtered);
    // A press time of zero or below warns; a positive one does not.
    EXPECT_TRUE(pressTimeWarning(0));
    EXPECT_TRUE(pressTimeWarning(-1));
    EXPECT_FALSE(pressTimeWarning(3));
}

TEST(OldInputModule, TheEdgeListAndThePressTests) {
    EXPECT_EQ(oldEdgeFlanks(), (QList<int>{0, 1, 2, 3, 4, 9}));
    const ModuleMember m = oldInput(7, 1, "kb_1.25");
    // Each test sends four bytes; only the first changes with the test kind and the number passed.
    EXPECT_EQ(hex(oldInputTest(m, OldInputTest::In, 1)), "07 e0 01 d7");
    EXPECT_EQ(hex(oldInputTest(m, OldInputTest::Out, 8)), "18 e0 01 d7");
    EXPECT_EQ(hex(oldInputTest(m, OldInputTest::Version)), "0f e0 01 d7");
    EXPECT_EQ(hex(oldInputTest(m, OldInputTest::Reboot)), "10 e0 01 d7");
}

TEST(OldInputModule, WisSchakelaarClearsTheFiveRegistersOfTheContact) {
    auto table = data::createProjectTableDefinition(QStringLiteral("cdsInOld"));
    ASSERT_TRUE(table->open().ok());
    ASSERT_TRUE(
        createMemberDefaultRows(*moduleTypeFor(WindowId::InOld), *table, QStringLiteral("M1"))
            .ok());
    // Even slots 12 to 22 are contact 2's five registers (12 to 20) and contact 3's first (22).
    for (int slot = 12; slot <= 22; slot += 2) {
        ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), slot));
        table->setValue(QStringLiteral("On_Off"), true);
        table->setValue(QStringLiteral("Flank"), 4);
        table->setValue(QStringLiteral("Function"), 0x20);
        ASSERT_TRUE(table->post().ok());
    }
    // The cursor may sit on any register of the contact; slot 18 is 2 + 10 + 6.
    ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), 18)); // contact 2, register 4
    ASSERT_TRUE(eraseSwitch(*table, kOldInputRules, &eraseInputRow).ok());
    // After erasing, the cursor is left on the contact's first register, slot 12.
    EXPECT_EQ(table->value(QStringLiteral("ActionNr")).toInt(), 12);
    for (int slot = 12; slot <= 22; slot += 2) {
        ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), slot));
        // Slots 12 to 20 are cleared; 22 belongs to contact 3 and keeps its values.
        const bool cleared = slot <= 20;
        EXPECT_EQ(table->value(QStringLiteral("On_Off")).toBool(), !cleared) << slot;
        EXPECT_EQ(table->value(QStringLiteral("Flank")).toInt(), cleared ? 0 : 4) << slot;
    }
}

TEST(OldInputModule, TheOldestModulesImageGoesOutARegisterWithItsEdge) {
    const ModuleType& type = *moduleTypeFor(WindowId::InOld);
    const ModuleMember oldest = oldInput(2, 1, "kb_1.1");
    const auto image = slotImage(type, oldest, {reg(4, 3, true, 1), reg(4, 4, false, 0)});
    ASSERT_TRUE(image.ok());
    // The first pair is the switched-on register at slots 36 and 37; the second, switched off,
    // carries a zero action with edge 81 23.
    EXPECT_EQ(hex(programImage(type, oldest, *image, *image)),
              "01 f3 0a 23 82 22 01 f3 00 00 81 23");
    // Only the edge slot in range: the register goes with it, and its last slot is the edge's.
    const auto edgeOnly = slotBatches(type, oldest, *image, slotsWithin(*image, {37, 37}));
    ASSERT_EQ(edgeOnly.size(), 1);
    EXPECT_EQ(hex(edgeOnly.first().telegrams), "01 f3 0a 23 82 22");
    EXPECT_EQ(edgeOnly.first().lastSlot, 37);
    // The current rule: a program sequence a slot.
    const ModuleMember current = oldInput(2, 1, "kb_1.25");
    const auto currentImage = slotImage(type, current, {reg(4, 3, true, 1)});
    ASSERT_TRUE(currentImage.ok());
    // Under the current rule, each of the register's two slots is its own batch.
    EXPECT_EQ(slotBatches(type, current, *currentImage, *currentImage).size(), 2);
}

TEST(OldInputModule, TheOldestFormHeardNamesTheRegisterOfItsContact) {
    // (A, 0xF0 + c), action, (edge, 16 G + r - 1).
    const auto reg = oldestFormRegister(3, bus::Telegram::raw(0x82, 0x22));
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->group, 2);
    EXPECT_EQ(reg->slot, 36); // contact 4, register 3
    // Contact 1, register 1 is slot 2; the group in 0xF0 does not affect the slot.
    EXPECT_EQ(oldestFormRegister(0, bus::Telegram::raw(0x81, 0xF0))->slot, 2);
    // 0x04 is group 0 with register 5, and contact 8, register 5 gives 80.
    EXPECT_EQ(oldestFormRegister(7, bus::Telegram::raw(0x81, 0x04))->slot, 80);
    EXPECT_FALSE(oldestFormRegister(8, bus::Telegram::raw(0x82, 0x22))); // no contact 9
    // 0x25 decodes to register 6, beyond the five a contact has.
    EXPECT_FALSE(oldestFormRegister(3, bus::Telegram::raw(0x82, 0x25))); // no register 6
}
