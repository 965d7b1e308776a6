// The slot image of a module: what "Prog module" and the window's buttons write, slot by slot.
#include "bus/telegram.h"
#include "modules/slot_image.h"

#include "action_rows.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;
using bus::Telegram;
using test::actionRow;
using test::rowsOn;
using test::slotsOf;
using test::storedIn;

namespace {

// Builds a member with only group, address and version set (group 1, address 5 unless given), so
// each test sets the ModInfo values it needs itself.
ModuleMember moduleMember(const char* version, int group = 1, int address = 5) {
    ModuleMember m;
    m.member.group = group;
    m.member.address = address;
    m.member.version = QString::fromLatin1(version);
    return m;
}

} // namespace

TEST(SlotImage, ARelayLeavesItsParameterSlotAloneAndTakesItsTimerFromTheMember) {
    const ModuleType& relay = *moduleTypeFor(WindowId::KXW);
    // Each case pairs a relay version with whether slot 126 must appear in the image. KXW_2 and
    // KXW_31 write it, while KXW_3 and KXW_192 do not, so neither numeric nor textual order of the
    // versions decides it.
    const struct {
        const char* version;
        bool writes126;
    } cases[] = {{"KXW_3", false}, {"KXW_192", false}, {"KXW_2", true}, {"KXW_31", true}};
    for (const auto& c : cases) {
        ModuleMember m = moduleMember(c.version);
        // ModInfo1 is 45 while the timer row carries 60. Slot 2's expected first byte 45 therefore
        // shows that the timer comes from the member, not from the row.
        m.modInfo1 = 45;
        // Every row of the relay, the timer row with its "RELTIM60" preset and the row on slot
        // 126 unused, as member creation leaves them.
        QList<ActionRow> rows = rowsOn(2, 127);
        // Index 0 is the row for slot 2, and index 124 is the row for slot 126 (2 + 124), as the
        // actionRow slot arguments show.
        rows[0] = actionRow(2, true, 60, 0, 0);
        rows[124] = actionRow(126, false, 0, 0, 0);
        const auto image = slotImage(relay, m, rows);
        ASSERT_TRUE(image.ok()) << c.version;
        // The rows cover slots 2 to 127, which is 126 slots, and slots 0 and 1 never appear. An
        // image without slot 126 therefore has 125 entries, and one with it has 126.
        EXPECT_EQ(image->size(), c.writes126 ? 126 : 125) << c.version;
        EXPECT_EQ(storedIn(*image, 126).has_value(), c.writes126) << c.version;
        EXPECT_EQ(storedIn(*image, 2), Telegram::raw(45, 0)) << c.version;
        // Slot 43 keeps the row rowsOn made, so this checks how an untouched default row is
        // encoded.
        EXPECT_EQ(storedIn(*image, 43), Telegram::raw(43, 0x32)) << c.version;
        // storedIn yields an optional, so the || tests presence only: neither slot 0 nor slot 1
        // may be in the image.
        EXPECT_FALSE(storedIn(*image, 0) || storedIn(*image, 1)) << c.version;
        // The window's "Prog module" writes the same slots for the same rows.
        EXPECT_EQ(programRows(relay, m, rows), programSlots(m, *image)) << c.version;
    }
}

TEST(SlotImage, APushButtonModuleWritesRegistersEdgesBlockingAndBothTimerSlots) {
    const ModuleType& button = *moduleTypeFor(WindowId::BTQ);
    ModuleMember m = moduleMember("BTQ_23", 0, 9);
    m.modInfo1 = 3;
    m.modInfo2 = 4;
    m.modInfo5 = 30;
    // The rows arrive in slot order 67, 3, 5, 2, with none for slots 4, 6 or 68. The expected slot
    // list is ascending and still holds those three, so the image fills slots from the member as
    // well as from the rows.
    QList<ActionRow> rows = {actionRow(67, false, 0, 0, 0), actionRow(3, true, 7, 1, 48, 1),
                             actionRow(5, false, 0, 0, 0), actionRow(2, true, 3, 3, 0)};
    const auto image = slotImage(button, m, rows);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(slotsOf(*image), (QList<int>{2, 3, 4, 5, 6, 67, 68}));
    // Slot 2 carries ModInfo1 and ModInfo2 as its two bytes, 3 and 4.
    EXPECT_EQ(storedIn(*image, 2), Telegram::raw(3, 4));
    EXPECT_EQ(storedIn(*image, 3), Telegram::raw(7, 0x31));
    EXPECT_EQ(storedIn(*image, 4), Telegram::raw(0x82, 0));
    EXPECT_EQ(storedIn(*image, 6), Telegram::raw(0, 0));
    EXPECT_EQ(storedIn(*image, 67), Telegram::raw(253, 15));
    // Slot 68 carries ModInfo5 (30) in its first byte.
    EXPECT_EQ(storedIn(*image, 68), Telegram::raw(30, 0));
}

TEST(SlotImage, ATypeWhoseImageIsNotBuiltIsRefusedByName) {
    const auto image =
        slotImage(*moduleTypeFor(WindowId::GPNSetting), moduleMember("gp_1.52"), rowsOn(2, 40));
    // The refusal must name both the type "TGPNSetting" and the member's version, so a failure can
    // be traced to its module.
    ASSERT_FALSE(image.ok());
    EXPECT_TRUE(image.errorText().contains(QLatin1String("TGPNSetting")))
        << image.errorText().toStdString();
    EXPECT_TRUE(image.errorText().contains(QLatin1String("gp_1.52")));
}

TEST(SlotImage, ASlotRangeKeepsOnlyItsSlots) {
    const auto image =
        slotImage(*moduleTypeFor(WindowId::KXW), moduleMember("KXW_2"), rowsOn(2, 127));
    ASSERT_TRUE(image.ok());
    // Both ends of the range are kept: {42, 45} yields the four slots 42 to 45.
    EXPECT_EQ(slotsOf(slotsWithin(*image, {42, 45})), (QList<int>{42, 43, 44, 45}));
}

TEST(SlotImage, AFieldOutsideItsBytesIsRefusedNamingMemberAndFieldInsteadOfWrapping) {
    // Hour 25 is past a day's last hour and must be refused as "timer 3, Uur is 25". Hour 23 with
    // minute 59 sits at the top of both ranges and must build.
    ActionRow lateTimer = actionRow(3, true, 7, 1, 48);
    lateTimer.uur = 25;
    ActionRow fineTimer = actionRow(3, true, 7, 1, 48);
    fineTimer.uur = 23;
    fineTimer.minutes = 59;
    // The cases probe the edges of each field. 255 is accepted and 256 refused, while negative
    // values and 2147483647 are refused rather than wrapped into a byte. Each refusal must quote
    // the field and the value it was given.
    const struct {
        WindowId window;
        const char* version;
        QList<int> modInfos;
        QList<ActionRow> rows;
        const char* refused; // empty: the image is built
    } cases[] = {
        {WindowId::Glo2P, "GLO2P_12", {20, 300, 10}, {}, "ModInfo2 is 300"},
        {WindowId::Glo2P, "GLO2P_12", {255, 0, 255}, {}, ""},
        {WindowId::CQW, "CQW_1", {10, 0, 0, -1, 0}, {}, "ModInfo4 is -1"},
        {WindowId::KXW, "KXW_2", {256}, {}, "ModInfo1 is 256"},
        {WindowId::BTQ, "BTQ_23", {3, 4, 0, 0, 1000}, {}, "ModInfo5 is 1000"},
        {WindowId::InOld, "kb_1.25", {0, 400}, {}, "ModInfo2 is 400"},
        {WindowId::AYR, "AYR_1", {48, 3, 2, 2147483647}, {}, "ModInfo4 is 2147483647"},
        {WindowId::PXR, "PXR_2", {-5}, {}, "ModInfo1 is -5"},
        // The light sensor's set points (low byte, high part) and its measuring interval.
        {WindowId::PHQ, "PHQ_2", {256, 0}, {}, "ModInfo1 is 256"},
        {WindowId::PHQ, "PHQ_2", {255, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, {}, ""},
        {WindowId::PHQ,
         "PHQ_2",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300},
         {},
         "ModInfo17 is 300"},
        // The older temperature sensor's settings, the music module's settings and scroll
        // order, the thermostat's comforts and settings, the display's backlight and the
        // clock's pulse timer.
        {WindowId::OldHVQ, "cs_4", {200, 256}, {}, "ModInfo2 is 256"},
        {WindowId::OldHVQ, "cs_4", {200, 1}, {}, ""},
        {WindowId::AVQ, "AVQ_1", {8, 10, 1, 2, 3, 4, 5, 6, 7, 300}, {}, "ModInfo10 is 300"},
        {WindowId::HVQ, "HVQ_2", {34, 44, 20, 10, 20, 240, 0, 127, 0, 0}, {}, ""},
        {WindowId::HVQ, "HVQ_2", {34, 44, 20, 10, 20, 496, 0, 127, 0, 0}, {}, "ModInfo6 is 496"},
        // An alarm past what a byte holds in half degrees is refused, whatever its size.
        {WindowId::HVQ,
         "HVQ_2",
         {34, 44, 20, 10, 20, 240, 2147483647, 2147483647, 0, 0},
         {},
         "(Minimum Alarm) is 2147483647"},
        {WindowId::HVW, "HVW_1", {-1}, {}, "ModInfo1 is -1"},
        {WindowId::AGD, "AGD_82", {259}, {}, "ModInfo1 is 259"},
        // A gateway's channel table (ModInfo1 to ModInfo4, into ModInfo5's slot), checked as its
        // window checks the channels.
        {WindowId::GWM, "GWM_1", {1, 2, 3, 257, 40}, {}, "Kanaal 4: '257'"},
        {WindowId::GWM, "GWM_1", {1, 2, 3, 6, 40}, {}, ""},
        {WindowId::OldKlok, "cw_63", {}, {lateTimer}, "timer 3, Uur is 25"},
        {WindowId::OldKlok, "cw_63", {}, {fineTimer}, ""},
    };
    for (const auto& c : cases) {
        ModuleMember m = moduleMember(c.version);
        // Name and member id are set so that the refusal's prefix "Hal (1005HaXX): " can be
        // checked.
        m.member.name = QStringLiteral("Hal");
        m.member.memberId = QStringLiteral("1005HaXX");
        // The list goes into modInfos, and the first five entries are also copied into the named
        // fields, so a type that reads either form sees the same values. For shorter lists, such
        // as KXW_2's single value, modInfo(n) is asked for entries the list lacks.
        m.modInfos = c.modInfos;
        m.modInfo1 = m.modInfo(1);
        m.modInfo2 = m.modInfo(2);
        m.modInfo3 = m.modInfo(3);
        m.modInfo4 = m.modInfo(4);
        m.modInfo5 = m.modInfo(5);
        const auto image = slotImage(*moduleTypeFor(c.window), m, c.rows);
        // An empty refused text means the image must build, and continue skips the error checks.
        if (*c.refused == '\0') {
            EXPECT_TRUE(image.ok()) << c.version << ": " << image.errorText().toStdString();
            continue;
        }
        // ASSERT stops the loop at the first wrongly accepted case, because the checks after it
        // read errorText.
        ASSERT_FALSE(image.ok()) << c.version << " " << c.refused;
        EXPECT_TRUE(image.errorText().startsWith(QLatin1String("Hal (1005HaXX): ")))
            << image.errorText().toStdString();
        EXPECT_TRUE(image.errorText().contains(QLatin1String(c.refused)))
            << image.errorText().toStdString();
    }
}
