// The climate modules' rules: the temperature sensor's comforts, settings, pages and image,
// the thermostat display's texts, links and image.
#include "bus/sequences.h"
#include "modules/climate_module.h"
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

// A locale that writes decimals with a comma: comforts are typed in it ("21,5") and shown back in
// it ("17,5"), though the first test shows that "17.25" with a point is accepted as well.
const QLocale kDutch(QLocale::Dutch, QLocale::Belgium);

// A member at 3/7 with ModInfo1 .. ModInfo11.
ModuleMember member(const char* version, QList<int> modInfos = {}) {
    ModuleMember m;
    m.member.group = 3;
    m.member.address = 7;
    m.member.version = QString::fromLatin1(version);
    // Pads the list to 17 entries, so a test can set any ModInfo field by indexing with the field
    // number minus one, as the refusal test does for fields 6 to 10; the fields that are not given
    // stay zero.
    modInfos.resize(17);
    m.modInfos = modInfos;
    // modInfo1 is kept equal to the first field; the display test shows it reaching slot 4 of that
    // type's image.
    m.modInfo1 = modInfos[0];
    return m;
}

// Comforts 34, 44, 20, 10; delay 20, extra 240, alarms 5 and 30, deviations 3 and 4.
ModuleMember thermostat() {
    // The fields are in ModInfo order. Fields 1 to 4 are the comforts, 5 the delay and 6 the extra
    // time. Field 7 is the minimum alarm and field 8 the maximum alarm. Field 9 is the negative
    // deviation and field 10 the positive one, as the slot 4 expectation in the page test
    // confirms.
    return member("HVQ_2", {34, 44, 20, 10, 20, 240, 5, 30, 3, 4});
}

// Builds the expected sequence that writes the two bytes b0 and b1 into one slot of the member at
// address 7, group 3, matching the member helper.
bus::Sequence program(int slot, int b0, int b1) {
    return bus::seq::programSlot(7, 3, Telegram::raw(b0, b1), slot);
}

} // namespace

TEST(ClimateModule, ComfortsAreTypedInDegreesAndStoredInHalfDegrees) {
    // Each comfort is doubled into half degrees: "21,5" gives 43 and "22" gives 44. "17.25" gives
    // 34.5, which becomes 35, so it reads back as 17,5. Zero is accepted.
    const auto typed = comfortHalfDegrees({"21,5", "22", "17.25", "0"}, kDutch);
    ASSERT_TRUE(typed.ok()) << typed.errorText().toStdString();
    EXPECT_EQ(*typed, (QList<int>{43, 44, 35, 0}));
    // 21,5 as comfort 1 goes out as the first byte of slot 6.
    ModuleMember m = thermostat();
    // Each field name is "ModInfo" plus a number. mid(7) drops those seven letters, so "ModInfo3"
    // gives 3, which is index 2.
    for (const auto& [field, value] : comfortFields(*typed))
        m.modInfos[field.mid(7).toInt() - 1] = value;
    // The comforts page writes comforts 1 and 2 into slot 6 and comforts 3 and 4 into slot 7. With
    // no rows given, no row slots follow.
    EXPECT_EQ(thermostatPageProgram(m, ClimatePage::Comforts, {}),
              program(6, 43, 44) + program(7, 35, 0));
    EXPECT_EQ(comfortValues(m, kDutch), (QStringList{"21,5", "22", "17,5", "0"}));

    struct Refused {
        QStringList typed;
        const char* named;
    };
    // Each typed list has exactly one bad comfort: an empty entry, a word, 128 (which as 256 half
    // degrees is past a byte) and a negative value. The refusal must start with that comfort's
    // name.
    for (const Refused& r : {Refused{{"", "22", "17", "17"}, "Comfort1"},
                             Refused{{"20", "warm", "17", "17"}, "Comfort2"},
                             Refused{{"20", "22", "128", "17"}, "Comfort3"},
                             Refused{{"20", "22", "17", "-1"}, "Comfort4"}}) {
        const auto refused = comfortHalfDegrees(r.typed, kDutch);
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.errorText().startsWith(QString::fromLatin1(r.named)))
            << refused.errorText().toStdString();
    }
}

// Every page writes its own setting slot and then only the rows in its own range, even though rows
// for more slots are passed in.
TEST(ClimateModule, EachPageProgramsItsOwnSlotsThenItsRows) {
    const ModuleMember m = thermostat();
    const QList<ActionRow> rows = rowsOn(8, 40);
    const auto rowsOf = [](int first, int last) {
        bus::Sequence out;
        for (int slot = first; slot <= last; ++slot)
            out += bus::seq::programSlot(7, 3, bus::seq::actionPayload(true, slot, 2, 48), slot);
        return out;
    };
    // The alarms 5 and 30 as (10, 60) into slot 5, on either alarm page.
    EXPECT_EQ(thermostatPageProgram(m, ClimatePage::MinimumAlarm, rows),
              program(5, 10, 60) + rowsOf(24, 31));
    // Both alarm pages write the same slot 5 with both alarms doubled; only their row ranges
    // differ: 24 to 31 for the minimum page and 32 to 39 for the maximum page.
    EXPECT_EQ(thermostatPageProgram(m, ClimatePage::MaximumAlarm, rows),
              program(5, 10, 60) + rowsOf(32, 39));
    EXPECT_EQ(thermostatPageProgram(m, ClimatePage::Comforts, rows),
              program(6, 34, 44) + program(7, 20, 10) + rowsOf(8, 15));
    // Slot 4 the same from both buttons: the negative deviation with the extra power time.
    EXPECT_EQ(thermostatPageProgram(m, ClimatePage::ExtraPower, rows),
              program(4, 3, 240) + rowsOf(16, 23));
    // The settings program writes the delay (0, 20) into slot 2 and the positive deviation (0, 4)
    // into slot 3. Slot 4 holds the negative deviation with the extra time. It writes no alarm,
    // comfort or row slot.
    EXPECT_EQ(thermostatSettingsProgram(m),
              program(2, 0, 20) + program(3, 0, 4) + program(4, 3, 240));
    // The page view is a filter on ActionNr over the same range the page programs, here 16 to 23
    // for extra power.
    EXPECT_EQ(climatePageView(ClimatePage::ExtraPower),
              QStringLiteral("ActionNr >=16 and ActionNr <= 23"));
}

TEST(ClimateModule, TheSensorsImageHoldsSlotsTwoToSevenFromTheMemberAndItsRowsToThirtyNine) {
    const ModuleType& type = *moduleTypeFor(WindowId::HVQ);
    const ModuleMember m = thermostat();
    QList<ActionRow> rows = rowsOn(8, 40);
    const auto image = slotImage(type, m, rows);
    ASSERT_TRUE(image.ok());
    QList<int> expected;
    // That is 38 slots, 2 to 39 inclusive. Slots 2 to 7 come from the member's fields and 8 to 39
    // from the rows.
    for (int slot = 2; slot <= 39; ++slot)
        expected << slot;
    EXPECT_EQ(slotsOf(*image), expected);
    EXPECT_EQ(storedIn(*image, 4), Telegram::raw(3, 240));
    EXPECT_EQ(storedIn(*image, 5), Telegram::raw(10, 60));
    EXPECT_EQ(storedIn(*image, 12), bus::seq::actionPayload(true, 12, 2, 48));
    // The highest maximum alarm, 127 degrees, goes out doubled in its byte.
    ModuleMember fresh = member("HVQ_2", {34, 44, 20, 10, 20, 240, 0, 127, 0, 0});
    // A maximum alarm of 127 is doubled to 254, which still fits the byte, so it is the highest
    // that is stored.
    EXPECT_EQ(storedIn(*slotImage(type, fresh, rows), 5), Telegram::raw(0, 254));
}

// A stored field that does not fit its byte (an alarm above 127 degrees doubled) never wraps
// round nor is held to the highest: the image is refused, naming the member and the field, as
// the window refuses it.
TEST(ClimateModule, TheImageRefusesAStoredFieldOutsideItsByteNamingMemberAndField) {
    const ModuleType& type = *moduleTypeFor(WindowId::HVQ);
    const struct {
        int field;
        int value;
        const char* named;
    } cases[] = {{8, 200, "ModInfo8 (Maximum Alarm) is 200"},
                 {7, 128, "ModInfo7 (Minimum Alarm) is 128"},
                 {7, -1, "ModInfo7 (Minimum Alarm) is -1"},
                 {6, 256, "ModInfo6 is 256"},
                 {10, 300, "ModInfo10 is 300"}};
    for (const auto& c : cases) {
        ModuleMember m = thermostat();
        m.member.name = QStringLiteral("Temperatuur living");
        m.member.memberId = QStringLiteral("5004TeHV");
        m.modInfos[c.field - 1] = c.value;
        const auto image = slotImage(type, m, rowsOn(8, 40));
        ASSERT_FALSE(image.ok()) << c.named;
        // The refusal opens with the member's name and, in brackets, its member id.
        EXPECT_TRUE(image.errorText().startsWith(u"Temperatuur living (5004TeHV): "))
            << image.errorText().toStdString();
        EXPECT_TRUE(image.errorText().contains(QString::fromUtf8(c.named)))
            << image.errorText().toStdString();
        // The window's check of the same value refuses it too.
        if (fieldPage(c.field)) {
            EXPECT_FALSE(
                thermostatFieldsOnPage({{c.field, QString::number(c.value)}}, fieldPage(c.field))
                    .ok())
                << c.named;
        }
    }
}

// "Prog" on a page checks fields some of which another page shows: the refusal names the
// field and, when the page shown hides it, the page that shows it.
TEST(ClimateModule, APagesRefusalSaysWhereAFieldItHidesIsShown) {
    using P = std::optional<ClimatePage>;
    const struct {
        const char* name;
        P shown;
        QList<std::pair<int, QString>> typed;
        const char* starts;
        // An empty text here also means the refusal must not contain the word "pagina" at all.
        const char* where; // empty: the field is in sight
    } cases[] = {
        {"maximum on the minimum page",
         ClimatePage::MinimumAlarm,
         {{7, "5"}, {8, "200"}},
         "Maximum Alarm: '200'",
         "Maximum Alarm"},
        {"minimum on the maximum page",
         ClimatePage::MaximumAlarm,
         {{7, "130"}, {8, "30"}},
         "Minimum Alarm: '130'",
         "Minimum Alarm"},
        {"maximum on its own page",
         ClimatePage::MaximumAlarm,
         {{7, "5"}, {8, "200"}},
         "Maximum Alarm: '200'",
         ""},
        {"extra power before a page is chosen",
         P{},
         {{5, "20"}, {10, "0"}, {9, "0"}, {6, "300"}},
         "Extra vermogen: '300'",
         "Extra vermogen"},
        {"extra power on its own page",
         ClimatePage::ExtraPower,
         {{9, "0"}, {6, "x"}},
         "Extra vermogen: 'x'",
         ""},
        {"a setting every page shows",
         ClimatePage::MinimumAlarm,
         {{5, "256"}, {6, "240"}},
         "Meetvertraging: '256'",
         ""},
    };
    for (const auto& c : cases) {
        // When several fields are typed, the refusal names the bad one, not the first. With no
        // page shown (an empty optional), a field is treated as hidden and its page is named.
        const auto refused = thermostatFieldsOnPage(c.typed, c.shown);
        ASSERT_FALSE(refused.ok()) << c.name;
        const QString text = refused.errorText();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.starts))) << text.toStdString();
        const QString where =
            QStringLiteral("Het veld staat op de pagina \"%1\".").arg(QString::fromUtf8(c.where));
        // *c.where != 0 is true just when the expected page name is not empty.
        EXPECT_EQ(text.contains(where), *c.where != 0) << c.name << ": " << text.toStdString();
        EXPECT_EQ(text.contains(u"pagina"), *c.where != 0) << c.name << ": " << text.toStdString();
    }
    // Valid alarms come back in typed order as whole degrees, not doubled: 127 is accepted here,
    // while its doubled byte is 254.
    const auto ok = thermostatFieldsOnPage({{7, "5"}, {8, "127"}}, ClimatePage::MinimumAlarm);
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(*ok, (QList<int>{5, 127}));
}

TEST(ClimateModule, SettingsAreEveryOneCheckedAndTheRefusalNamesTheField) {
    // Six typed settings. The test then changes one at a time, restoring the previous one first,
    // so each refusal is caused by a single field.
    ThermostatTyped typed{"20", "240", "5", "30", "0", "1"};
    const auto ok = thermostatSettings(typed);
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok->extraTime, 240);
    // The third field pair is ModInfo7 with the minimum alarm 5, stored undoubled in the field.
    EXPECT_EQ(settingsFields(*ok).at(2), (std::pair{QStringLiteral("ModInfo7"), 5}));
    typed.positive = QStringLiteral("x");
    EXPECT_TRUE(thermostatSettings(typed).errorText().startsWith(u"Afwijking positief"));
    typed.positive = QStringLiteral("1");
    typed.maxAlarm = QStringLiteral("128"); // 256 does not fit the byte
    EXPECT_TRUE(thermostatSettings(typed).errorText().startsWith(u"Maximum Alarm"));
    typed.maxAlarm = QStringLiteral("30");
    // The delay is stored as typed, so 256 is already past the byte.
    typed.delay = QStringLiteral("256");
    EXPECT_TRUE(thermostatSettings(typed).errorText().startsWith(u"Meetvertraging"));
}

TEST(ClimateModule, ADisplayTextFillsFourSlotsTwoCharactersEach) {
    const auto padded = displayText(QStringLiteral("Dag"));
    ASSERT_TRUE(padded.ok());
    // Texts shorter than eight characters are padded with spaces to exactly eight, two for each of
    // four slots.
    EXPECT_EQ(*padded, QStringLiteral("Dag     "));
    // Text 1 has location 19, and its program writes the four slots after it, 20 to 23.
    EXPECT_EQ(displayTextLoc(1), 19);
    const ModuleMember m = member("HVW_1");
    // The character codes 68 and 97 are 'D' and 'a', 103 and 32 are 'g' and a space, and the last
    // two slots are all spaces.
    EXPECT_EQ(displayTextProgram(m, 19, *padded), program(20, 68, 97) + program(21, 103, 32) +
                                                      program(22, 32, 32) + program(23, 32, 32));
    // Twelve characters do not fit the eight places and are refused rather than cut. Exactly eight
    // ("Man.temp") is kept unchanged.
    EXPECT_FALSE(displayText(QStringLiteral("Dag en nacht")).ok());
    EXPECT_EQ(displayText(QStringLiteral("Man.temp")).value(), QStringLiteral("Man.temp"));
    // The sensor at 12 in group 3 into slot 2.
    EXPECT_EQ(displayLinkProgram(m, kSensorLinkSlot, 12, 3), program(2, 12, 3));
}

TEST(ClimateModule, TheDisplaysImageTakesItsLinksBacklightAndTextsNeverARowsPayload) {
    const ModuleType& type = *moduleTypeFor(WindowId::HVW);
    const ModuleMember m = member("HVW_1", {20});
    QList<ActionRow> rows;
    for (int slot = 2; slot <= 39; ++slot) {
        ActionRow r = actionRow(slot, true, 9, 9, 48);
        // Only the rows for slots 2 and 3 get a real target. The row for slot 3 has no action id,
        // and its slot is stored as zeros, so the link follows the row's id and not just its
        // address.
        r.aad = slot == 2 ? 4 : slot == 3 ? 8 : 9;
        r.agr = slot == 2 ? 5 : slot == 3 ? 1 : 9;
        r.actionId = slot == 2 ? QStringLiteral("54Te") : slot == 3 ? QString() : QString();
        if (slot == 20)
            r.dataName = QStringLiteral("Dag     ");
        if (slot == 32)
            r.dataName = QStringLiteral("Man.temp");
        rows << r;
    }
    // Every row carries the payload 9, 9, 48, and the expectations show that none of it reaches
    // the image: links come from the target and text slots from the text.
    const auto image = slotImage(type, m, rows);
    ASSERT_TRUE(image.ok());
    // Slots 5 to 15 are left out of the display's image. Slots 2 to 4 and the text slots 16 to 39
    // are in it.
    QList<int> expected{2, 3, 4};
    for (int slot = 16; slot <= 39; ++slot)
        expected << slot;
    EXPECT_EQ(slotsOf(*image), expected);
    EXPECT_EQ(storedIn(*image, 2), Telegram::raw(4, 5)); // the linked sensor
    EXPECT_EQ(storedIn(*image, 3), Telegram::raw(0, 0)); // no relay linked
    EXPECT_EQ(storedIn(*image, 4), Telegram::raw(20, 0));
    // A text row's eight characters fill its own slot and the next three, so the row at 20 fills
    // 20 to 23 and the row at 32 fills 32 to 35.
    EXPECT_EQ(storedIn(*image, 20), Telegram::raw('D', 'a'));
    EXPECT_EQ(storedIn(*image, 21), Telegram::raw('g', ' '));
    EXPECT_EQ(storedIn(*image, 32), Telegram::raw('M', 'a'));
    EXPECT_EQ(storedIn(*image, 35), Telegram::raw('m', 'p'));
    // A text row without a text is blanks.
    EXPECT_EQ(storedIn(*image, 16), Telegram::raw(32, 32));
}

TEST(ClimateModule, ADirectSetPointNamesTheThermostatAfterTheValueTwice) {
    ModuleMember m = member("HVQ_2");
    m.member.group = 3;
    m.member.address = 12;
    // 21.5 degrees is sent as 43 in two telegrams, then a telegram with the thermostat's address
    // 12.
    EXPECT_EQ(
        directSetPoint(m, 21.5),
        (bus::Sequence{Telegram::raw(43, 0x70), Telegram::raw(43, 0xC0), Telegram::raw(12, 0xB3)}));
    // Truncated, never rounded up, and held to a byte.
    for (const auto& [degrees, byte] :
         QList<std::pair<double, int>>{{5.0, 10}, {17.25, 34}, {40.0, 80}, {200.0, 255}})
        EXPECT_EQ(directSetPointByte(degrees), byte) << degrees;
    // Comfort 0 ("Geen comfort geselecteerd.") is code 10.
    EXPECT_EQ(comfortCommand(m, 0),
              (bus::Sequence{Telegram::raw(10, 0xE0), Telegram::raw(12, 0xD3)}));
}

TEST(ClimateModule, TheRefreshAfterASetPointIsDueOnceAtTwoSecondsOrLater) {
    // Times are in milliseconds. A refresh that was never started is never due.
    SetPointRefresh refresh;
    EXPECT_FALSE(refresh.due(5000));
    refresh.start(1000);
    // 1999 ms after the start is too early, because the threshold is 2000.
    EXPECT_FALSE(refresh.due(2999));
    // A late tick (3.4 s) still refreshes, and only once.
    EXPECT_TRUE(refresh.due(4400));
    EXPECT_FALSE(refresh.due(5000));
    EXPECT_FALSE(refresh.isRunning());
}

TEST(ClimateModule, StoredComfortsAreProgrammedIntoSlotsSixAndSeven) {
    // One pair per comfort, named ModInfo1 to ModInfo4 in order, with the half-degree value
    // unchanged.
    const QList<std::pair<QString, int>> fields = comfortFields({24, 44, 34, 34});
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], (std::pair<QString, int>{QStringLiteral("ModInfo1"), 24}));
    EXPECT_EQ(fields[3], (std::pair<QString, int>{QStringLiteral("ModInfo4"), 34}));
    const ModuleMember m = member("HVQ_2", {24, 44, 34, 34});
    EXPECT_EQ(thermostatPageProgram(m, ClimatePage::Comforts, {}),
              program(6, 24, 44) + program(7, 34, 34));
}
