// The sensor modules' rules: the And decoders, the timer, the wind settings and labels, the
// light sensor's set points, and the slot images of all four.
#include "bus/sequences.h"
#include "modules/sensor_module.h"
#include "modules/slot_image.h"

#include "action_rows.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;
using bus::Telegram;
using test::actionRow;
using test::rowsOn;
using test::slotsOf;
using test::storedIn;

namespace {

// Builds a member at group 3 and address 7 with modInfos padded to 17 entries; modInfo1 mirrors
// the first entry, so sensor("AYR_1", {48, 3, 2, 10}) has modInfo1 48 and fields 5 to 17 all zero.
ModuleMember sensor(const char* version, QList<int> modInfos = {}) {
    ModuleMember m;
    m.member.group = 3;
    m.member.address = 7;
    m.member.version = QString::fromLatin1(version);
    // QList::resize fills the new entries with zero, so callers pass only the leading fields and
    // modInfos[0] exists even for an empty list.
    modInfos.resize(17);
    m.modInfos = modInfos;
    m.modInfo1 = modInfos[0];
    return m;
}

// Both ends are included: range(4, 15) holds 12 numbers, and a first above last gives an empty
// list.
QList<int> range(int first, int last) {
    QList<int> r;
    for (int n = first; n <= last; ++n)
        r << n;
    return r;
}

// Uses the same 7 and 3 that sensor() puts in address and group, so these expected sequences
// compare equal to the ones built for that member.
bus::Sequence program(int slot, int b0, int b1) {
    return bus::seq::programSlot(7, 3, Telegram::raw(b0, b1), slot);
}

} // namespace

TEST(SensorModule, ChooserModesFollowTheSlotsOfEachSensor) {
    const struct {
        WindowId window;
        int slot;
        ChooserMode mode;
    } cases[] = {
        {WindowId::AYR, 16, ChooserMode::SelectSetReset},
        {WindowId::AYR, 11, ChooserMode::SelectOneLine},
        {WindowId::AYR, 9, ChooserMode::SelectTwoLines},
        {WindowId::PXR, 7, ChooserMode::SelectOneLine},
        {WindowId::PXR, 12, ChooserMode::SelectSetReset},
        {WindowId::VDT, 4, ChooserMode::SelectTwoLines},
        {WindowId::PHQ, 29, ChooserMode::SelectTwoLines},
        {WindowId::PHQ, 30, ChooserMode::SelectOneLine},
        {WindowId::PHQ, 34, ChooserMode::SelectOneLine},
    };
    // moduleTypeFor is dereferenced unchecked; each listed window is expected to have a module
    // type.
    for (const auto& c : cases)
        EXPECT_EQ(chooserMode(*moduleTypeFor(c.window), c.slot), c.mode)
            << windowClassName(c.window).toStdString() << " " << c.slot;
}

// The text must be a plain decimal 0 to 15; its four bits, lowest first, give the four flags: 5 is
// binary 0101, so inputs one and three show. Leading zeros, signs, empty text and 16 give no
// answer at all.
TEST(SensorModule, AndInputsShowTheirLabelsOnlyForZeroToFifteen) {
    using Shown = std::array<bool, 4>;
    const struct {
        const char* text;
        std::optional<Shown> shown;
    } cases[] = {
        {"5", Shown{true, false, true, false}},
        {"0", Shown{false, false, false, false}},
        {"15", Shown{true, true, true, true}},
        {"8", Shown{false, false, false, true}},
        {"16", std::nullopt},
        {"", std::nullopt},
        {"05", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(andInputsShown(QString::fromLatin1(c.text)), c.shown) << c.text;
}

// No answer means the current state is kept. andInputDigits writes the bits lowest first, so 8 is
// "0001", and andStateText falls back to the number for anything but 48 and 16.
TEST(SensorModule, AndStateShowsOn48HidesOn16AndKeepsOtherwise) {
    EXPECT_EQ(andStateShown(QStringLiteral("48")), std::optional<bool>(true));
    EXPECT_EQ(andStateShown(QStringLiteral("16")), std::optional<bool>(false));
    EXPECT_EQ(andStateShown(QStringLiteral("32")), std::nullopt);
    EXPECT_EQ(andStateShown(QString()), std::nullopt);
    EXPECT_EQ(andInputDigits(5), QStringLiteral("1010"));
    EXPECT_EQ(andInputDigits(8), QStringLiteral("0001"));
    EXPECT_EQ(andStateText(48), QStringLiteral("actief"));
    EXPECT_EQ(andStateText(16), QStringLiteral("niet actief"));
    EXPECT_EQ(andStateText(32), QStringLiteral("32"));
}

// The timer goes into slot 2 as (value, 0); refused texts cover empty, non-numeric, above a byte,
// negative and fractional input, each named by an error starting "Timer".
TEST(SensorModule, TheDetectorTimerIsAByteIntoSlotTwoOrRefusedByName) {
    const ModuleMember m = sensor("PXR_2");
    const auto ok = detectorTimer(m, QStringLiteral("45"));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(*ok, program(2, 45, 0));
    for (const char* bad : {"", "abc", "256", "-1", "4.5"}) {
        const auto refused = detectorTimer(m, QString::fromLatin1(bad));
        ASSERT_FALSE(refused.ok()) << bad;
        EXPECT_TRUE(refused.errorText().startsWith(QLatin1String("Timer"))) << bad;
    }
    EXPECT_EQ(timerUnit(true), QStringLiteral("Min"));
    EXPECT_EQ(timerUnit(false), QStringLiteral("Sec"));
}

// Both detectors store the timer field in slot 2 and only rows 4 to 15 in the image, even though
// the rows given start at 3 or 2 and run to 40.
TEST(SensorModule, DetectorImagesHoldSlotTwoFromTheTimerAndRowsFourToFifteenOnly) {
    for (WindowId window : {WindowId::PXR, WindowId::VDT}) {
        const ModuleType& type = *moduleTypeFor(window);
        const ModuleMember m = sensor(window == WindowId::PXR ? "PXR_2" : "VDT_1", {30});
        // The default rows: 3 to 40 (motion detector), 2 to 40 (voltage detector).
        const auto image = slotImage(type, m, rowsOn(window == WindowId::PXR ? 3 : 2, 40));
        ASSERT_TRUE(image.ok()) << image.errorText().toStdString();
        EXPECT_EQ(slotsOf(*image), QList<int>{2} + range(4, 15));
        EXPECT_EQ(storedIn(*image, 2), Telegram::raw(30, 0));
        EXPECT_EQ(storedIn(*image, 9), Telegram::raw(9, 0x32));
        // "Prog module" over the view: twelve sequences, slots 4 to 15, no timer.
        const bus::Sequence progModule = programRows(type, m, rowsOn(4, 15));
        // Each slot's sequence holds three items, so twelve slots give 36; mid(1, 2) compares only
        // the second and third items of the first slot's sequence.
        EXPECT_EQ(progModule.size(), 12 * 3);
        EXPECT_EQ(progModule.mid(1, 2), program(4, 4, 0x32).mid(1, 2));
    }
}

// The four texts are pulses, period, closing tolerance and opening tolerance; slot 2 gets (pulses,
// period) and slot 3 gets (opening, closing), so 48, 3, 2, 10 yields (48, 3) then (10, 2).
TEST(SensorModule, WindSettingsAreEveryOneCheckedBeforeATelegram) {
    const ModuleMember m = sensor("AYR_1");
    const auto ok = windSettings(QStringLiteral("48"), QStringLiteral("3"), QStringLiteral("2"),
                                 QStringLiteral("10"));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(windProgram(m, *ok), program(2, 48, 3) + program(3, 10, 2));
    const struct {
        const char* values[4];
        const char* named;
    } refused[] = {
        {{"48", "3", "2", "x"}, "Tolerantie openen"},
        {{"48", "3", "", "10"}, "Tolerantie sluiten"},
        {{"300", "3", "2", "10"}, "Aantal Pulsen"},
        {{"48", "256", "2", "10"}, "Meetperiode"},
    };
    // Each refused case breaks one field, and the error must begin with that field's label, so a
    // mix-up of the tolerance order shows here.
    for (const auto& r : refused) {
        const auto s =
            windSettings(QString::fromLatin1(r.values[0]), QString::fromLatin1(r.values[1]),
                         QString::fromLatin1(r.values[2]), QString::fromLatin1(r.values[3]));
        ASSERT_FALSE(s.ok()) << r.named;
        EXPECT_TRUE(s.errorText().startsWith(QString::fromLatin1(r.named)))
            << s.errorText().toStdString();
    }
}

// The expected numbers fit rotations = pulses / period / 2 = 48 / 3 / 2 = 8, closing = closeTol ×
// period = 2 × 3 = 6 seconds and opening = openTol × period × 10 / 60 = 10 × 3 × 10 / 60 = 5
// minutes.
TEST(SensorModule, WindLabelsExplainTheSettings) {
    const WindLabels standard = windLabels(QStringLiteral("48"), QStringLiteral("3"),
                                           QStringLiteral("2"), QStringLiteral("10"));
    EXPECT_EQ(standard.rotations, QStringLiteral("8 omwentelingen/sec."));
    EXPECT_EQ(standard.speed, QStringLiteral("+/- 30 Km/uur."));
    EXPECT_EQ(standard.closing,
              QStringLiteral("Automatisch sluiten bij6 sec meer wind dan voorzien."));
    EXPECT_EQ(
        standard.opening,
        QStringLiteral("Automatische opening na meer dan 5 minuten minder wind dan voorzien."));
    // With zero pulses there is no rotation or speed label; opening truncates 1 × 3 × 10 / 60 to
    // 0.
    const WindLabels noPulses = windLabels(QStringLiteral("0"), QStringLiteral("3"),
                                           QStringLiteral("2"), QStringLiteral("1"));
    EXPECT_FALSE(noPulses.rotations.has_value());
    EXPECT_FALSE(noPulses.speed.has_value());
    EXPECT_EQ(
        noPulses.opening,
        QStringLiteral("Automatische opening na meer dan 0 minuten minder wind dan voorzien."));
    // Empty edits count as 48 pulses, 3 seconds, closing 10, opening 2.
    const WindLabels empty = windLabels({}, {}, {}, {});
    EXPECT_EQ(empty.rotations, QStringLiteral("8 omwentelingen/sec."));
    EXPECT_EQ(empty.closing,
              QStringLiteral("Automatisch sluiten bij30 sec meer wind dan voorzien."));
    EXPECT_EQ(
        empty.opening,
        QStringLiteral("Automatische opening na meer dan 1 minuten minder wind dan voorzien."));
}

// Division truncates toward zero: 2147483647 / 2147483647 / 2 gives 0, and the opening of
// 2147483647² × 10 / 60 ends as 768614335688736768.
TEST(SensorModule, WindLabelsComputeWideForAnyWholeNumberTheFieldsHold) {
    const struct {
        const char* pulses;
        const char* period;
        const char* closeTol;
        const char* openTol;
        const char* rotations;
        const char* closing;
        const char* opening;
    } cases[] = {
        // The smallest int over -1 ends a 32-bit division.
        {"-2147483648", "-1", "1", "1", "1073741824", "-1", "0"},
        // Products beyond 32 bits, and the opening's factor 10 beyond 64.
        {"2147483647", "2147483647", "2147483647", "2147483647", "0", "4611686014132420609",
         "768614335688736768"},
        {"-2147483648", "2147483647", "-2147483648", "-2147483648", "0", "-4611686016279904256",
         "-768614336046650709"},
        // The standard values as before.
        {"48", "3", "2", "10", "8", "6", "5"},
    };
    for (const auto& c : cases) {
        const WindLabels labels =
            windLabels(QString::fromLatin1(c.pulses), QString::fromLatin1(c.period),
                       QString::fromLatin1(c.closeTol), QString::fromLatin1(c.openTol));
        EXPECT_EQ(labels.rotations,
                  QStringLiteral("%1 omwentelingen/sec.").arg(QLatin1String(c.rotations)))
            << c.pulses << " / " << c.period;
        EXPECT_EQ(labels.closing, QStringLiteral("Automatisch sluiten bij%1 sec meer wind dan "
                                                 "voorzien.")
                                      .arg(QLatin1String(c.closing)))
            << c.closeTol << " x " << c.period;
        EXPECT_EQ(labels.opening, QStringLiteral("Automatische opening na meer dan %1 minuten "
                                                 "minder wind dan voorzien.")
                                      .arg(QLatin1String(c.opening)))
            << c.openTol << " x " << c.period;
    }
}

// Slots 2 and 3 come from fields 1 to 4 (fourth and third in slot 3), while the rows on 2 and 3
// are passed but left out.
TEST(SensorModule, WindImageTakesSlotsTwoAndThreeFromTheMemberAndFourToSixteenFromRows) {
    const ModuleMember m = sensor("AYR_1", {48, 3, 2, 10});
    const auto image = slotImage(*moduleTypeFor(WindowId::AYR), m, rowsOn(2, 40));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(slotsOf(*image), range(2, 16));
    // Never (0, 0) from the rows on 2 and 3.
    EXPECT_EQ(storedIn(*image, 2), Telegram::raw(48, 3));
    EXPECT_EQ(storedIn(*image, 3), Telegram::raw(10, 2));
    EXPECT_EQ(storedIn(*image, 16), Telegram::raw(16, 0x32));
}

// 700 = 2 × 256 + 188. Set point n has its low part in field 2n − 1 and its high part in field 2n,
// counted from one, so set point 3 reads modInfos[4] and [5]. Its value goes into slot 11(n − 1) +
// 4 and its rows into the next eight slots: set point 3 is slot 26, then 27 to 34.
TEST(SensorModule, SetPointsSplitTheLevelAndProgramTheirValueThenTheirRows) {
    const Level level = levelOf(700);
    EXPECT_EQ(level.high, 2);
    EXPECT_EQ(level.low, 188);
    EXPECT_EQ(setPointLowField(3), 5);
    EXPECT_EQ(setPointHighField(3), 6);
    EXPECT_EQ(setPointView(1), QStringLiteral("ActionNr >=5 and ActionNr <= 12"));
    EXPECT_EQ(setPointView(8), QStringLiteral("ActionNr >=82 and ActionNr <= 89"));
    QList<int> fields(17);
    fields[4] = 188;
    fields[5] = 2;
    fields[14] = 40;
    fields[15] = 1;
    const ModuleMember m = sensor("PHQ_1", fields);
    const QList<ActionRow> all = rowsOn(2, 127);
    bus::Sequence three = program(26, 188, 2);
    for (int slot = 27; slot <= 34; ++slot)
        three += program(slot, slot, 0x32);
    EXPECT_EQ(setPointProgram(m, 3, all), three);
    // Set point 8 takes (40, 1) from modInfos[14] and [15] into slot 81, then rows 82 to 89: nine
    // sequences of three items.
    const bus::Sequence eight = setPointProgram(m, 8, all);
    EXPECT_EQ(eight.mid(0, 3), program(81, 40, 1));
    EXPECT_EQ(eight.size(), 9 * 3);
    EXPECT_EQ(eight.mid(24, 3), program(89, 89, 0x32));
}

// The parts come from the members file as they are: the level of any two is their sum, never
// an overflow (the light window shows a member's set point on choosing it).
TEST(SensorModule, ASetPointOfAnyTwoFieldsHasALevel) {
    // The expected levels are low + 256 × high held to the int range: 255 + 3 × 256 = 1023, while
    // −1 + (−8388608 × 256) = −2147483649 stays at the smallest int.
    const struct {
        int low, high, level;
    } cases[] = {
        {255, 3, 1023},
        {0, 0, 0},
        {44, 2, 556},
        {-2147483647 - 1, -256, -2147483647 - 1},
        {2147483647, 1, 2147483647},
        {0, 2147483647, 2147483647},
        {-1, -8388608, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        ModuleMember m;
        m.modInfos = {c.low, c.high};
        EXPECT_EQ(setPoint(m, 1).value(), c.level) << c.low << ", " << c.high;
    }
}

// Only a low byte 0 to 255 and a high part 0 to 3 form a level, e.g. 40 + 1 × 256 = 296; empty,
// out-of-range or non-numeric text gives none.
TEST(SensorModule, AMeasuredLevelIsTakenOnlyFromARealReply) {
    const struct {
        const char* low;
        const char* high;
        std::optional<int> level;
    } cases[] = {{"40", "1", 296},
                 {"255", "3", 1023},
                 {"", "", std::nullopt},
                 {"40", "", std::nullopt},
                 {"40", "4", std::nullopt},
                 {"256", "0", std::nullopt},
                 {"geen antwoord", "1", std::nullopt}};
    for (const auto& c : cases) {
        const auto level = measuredLevel(QString::fromLatin1(c.low), QString::fromLatin1(c.high));
        EXPECT_EQ(level ? std::optional<int>(level->value()) : std::nullopt, c.level)
            << c.low << "/" << c.high;
    }
}

// Field 17 holds the interval stored in slot 2; each of the eight set points covers slots 11(n −
// 1) + 4 to 11(n − 1) + 12, so set point 2 is stored in slot 15 from fields 3 and 4.
TEST(SensorModule, LightImageHoldsTheIntervalTheSetPointsAndTheirRowsOnly) {
    QList<int> fields(17);
    fields[2] = 40; // set point 2: (40, 1)
    fields[3] = 1;
    fields[16] = 4;
    const auto image =
        slotImage(*moduleTypeFor(WindowId::PHQ), sensor("PHQ_1", fields), rowsOn(2, 127));
    ASSERT_TRUE(image.ok());
    QList<int> expected{2};
    for (int n = 1; n <= 8; ++n)
        expected += range(11 * (n - 1) + 4, 11 * (n - 1) + 12);
    EXPECT_EQ(slotsOf(*image), expected);
    EXPECT_EQ(storedIn(*image, 2), Telegram::raw(4, 0));
    EXPECT_EQ(storedIn(*image, 15), Telegram::raw(40, 1));
    // The expected texts fit 2.5 seconds per step, 4 giving 10 and 3 giving 7.5, with the locale
    // choosing the decimal separator.
    EXPECT_EQ(intervalLabel(4, QLocale::c()), QStringLiteral("Meting om de 10 sec."));
    EXPECT_EQ(intervalLabel(3, QLocale(QLocale::Dutch)), QStringLiteral("Meting om de 7,5 sec."));
}
