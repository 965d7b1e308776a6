// The audio modules' rules: the music display's blocks, lines, settings and scroll order, the
// gateways' zone commands and conversion tables, and the slot images of both.
#include "bus/sequences.h"
#include "modules/audio_module.h"
#include "modules/display_text.h"
#include "modules/slot_image.h"

#include "action_rows.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;
using bus::Telegram;
using test::actionRow;
using test::slotsOf;
using test::storedIn;

namespace {

// Pads the ModInfo list with zeros to 17 entries (or cuts it to 17), so tests can pass only the
// leading fields; modInfo1 is copied from the first entry and is 0 when the list is empty.
ModuleMember audioMember(const char* version, int address, QList<int> modInfos = {}) {
    ModuleMember m;
    m.member.name = QStringLiteral("Muziek");
    m.member.group = 6;
    m.member.address = address;
    m.member.version = QString::fromLatin1(version);
    modInfos.resize(17);
    m.modInfos = modInfos;
    m.modInfo1 = modInfos[0];
    return m;
}

// An off row with no address, group or function; the DATAW id and the line text in dataName are
// what the music display's image reads from rows 28 and 29.
ActionRow textRow(int slot, const char* text) {
    ActionRow r = actionRow(slot, false, 0, 0, 0);
    r.actionId = QStringLiteral("DATAW");
    r.dataName = QString::fromLatin1(text);
    return r;
}

} // namespace

// Blocks sit 12 slots apart, so K8 starts at 15 + 7 × 12 = 99 and Off at 111; the two extra-action
// rows start 9 slots after the block (K2: 27 + 9 = 36, 37). The volume buttons have no text block
// and take fixed extra rows 124 and 126.
TEST(AudioModule, EveryChoiceHasItsBlockAndExtraRows) {
    const struct {
        MusicChoice choice;
        const char* caption;
        std::optional<int> loc;
        int firstExtra;
    } cases[] = {
        {MusicChoice::K1, "Kanaal1", 15, 24},       {MusicChoice::K2, "Kanaal2", 27, 36},
        {MusicChoice::K8, "Kanaal8", 99, 108},      {MusicChoice::Off, "Uit", 111, 120},
        {MusicChoice::VolumeUp, "Vol op", {}, 124}, {MusicChoice::VolumeDown, "Vol af", {}, 126},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(musicChoiceCaption(c.choice), QString::fromLatin1(c.caption));
        EXPECT_EQ(musicLoc(c.choice), c.loc) << c.caption;
        EXPECT_EQ(musicExtraRows(c.choice).first, c.firstExtra) << c.caption;
        EXPECT_EQ(musicExtraRows(c.choice).last, c.firstExtra + 1) << c.caption;
        EXPECT_EQ(hasTexts(c.choice), c.loc.has_value()) << c.caption;
    }
    // The view string selects exactly the two extra rows of K2 (36 and 37); channelChoice maps
    // channel number 2 onto K2.
    EXPECT_EQ(musicExtraView(MusicChoice::K2), QStringLiteral("ActionNr >=36 and ActionNr <= 37"));
    EXPECT_EQ(channelChoice(2), MusicChoice::K2);
}

// K2's block starts at 27, so the texts fill slots 28 to 35, two characters per slot.
TEST(AudioModule, ProgKanaalSendsBothLinesPaddedAndStoresThemInTwoRows) {
    const ModuleMember display = audioMember("AVQ_1", 20);
    const auto written = musicTextSlots(MusicChoice::K2, QStringLiteral("Radio"), QString());
    ASSERT_TRUE(written.ok());
    // "Radio" is padded to eight characters and fills 28 to 31 ('R','a' = 82,97 … 'o',' ' =
    // 111,32). The empty second line becomes eight blanks in 32 to 35.
    const QList<SlotValue> expected = {{28, Telegram::raw(82, 97)},  {29, Telegram::raw(100, 105)},
                                       {30, Telegram::raw(111, 32)}, {31, Telegram::raw(32, 32)},
                                       {32, Telegram::raw(32, 32)},  {33, Telegram::raw(32, 32)},
                                       {34, Telegram::raw(32, 32)},  {35, Telegram::raw(32, 32)}};
    EXPECT_EQ(*written, expected);
    // The first three telegrams are one program sequence: the display's address 0x14 = 20, then
    // the characters 'R','a', then slot 0x1c = 28.
    EXPECT_EQ(bus::toBytes(programSlots(display, *written)).left(6).toHex(' '),
              QByteArray("14 f6 52 61 1c 00"));

    const QList<StoredText> rows =
        musicTextRows(MusicChoice::K2, QStringLiteral("Radio"), QString());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].actionNr, 28);
    EXPECT_EQ(rows[0].dataName, QStringLiteral("Radio   "));
    EXPECT_EQ(rows[1].actionNr, 29);
    EXPECT_EQ(rows[1].dataName, QStringLiteral("        "));

    // "Uit" writes 112 to 119; the volume buttons have no texts.
    const auto off =
        musicTextSlots(MusicChoice::Off, QStringLiteral(" Muziek "), QStringLiteral("Zelvaron"));
    ASSERT_TRUE(off.ok());
    EXPECT_EQ(slotsOf(*off), (QList<int>{112, 113, 114, 115, 116, 117, 118, 119}));
    // A volume button has no loc, so there is no block to write text into, and the call fails.
    EXPECT_FALSE(musicTextSlots(MusicChoice::VolumeUp, {}, {}).ok());
}

// Code 0 becomes a blank (32); U+0141 sends only its low byte 0x41; é goes out as 0xE9. The
// missing fourth character is padded with a blank.
TEST(AudioModule, DisplayLinesSendLowBytesBlanksForCodeZeroAndRefuseLongLines) {
    const QString text = QString(QChar(0)) + QChar(0x141) + QChar(0xE9);
    const QList<SlotValue> line = displayLineSlots(40, text);
    EXPECT_EQ(line.first().stored, Telegram::raw(32, 0x41));
    EXPECT_EQ(line[1].stored, Telegram::raw(0xE9, 32));
    EXPECT_EQ(paddedDisplayLine(QStringLiteral("123456789")), QStringLiteral("123456789"));
    const auto tooLong = musicTextSlots(MusicChoice::K1, QStringLiteral("Te lange tekst"), {});
    ASSERT_FALSE(tooLong.ok());
    EXPECT_TRUE(tooLong.errorText().startsWith(QLatin1String("Lijn 1")));
}

// Only the single digits 1, 3 and 8 enable positions here. "9", "0", an empty text, a leading zero
// ("03") and a non-digit all give 0.
TEST(AudioModule, TheScrollCountEnablesThatManyPositions) {
    const struct {
        const char* text;
        int enabled;
    } cases[] = {{"3", 3}, {"8", 8}, {"1", 1}, {"9", 0}, {"0", 0}, {"", 0}, {"03", 0}, {"x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(scrollPositionsEnabled(QString::fromLatin1(c.text)), c.enabled) << c.text;
}

TEST(AudioModule, SettingsAndScrollOrderAreCheckedWholeBeforeAnythingIsSent) {
    // Both settings go into slot 3 as (8, 10). A timer of 256 does not fit a byte, so it is
    // refused and the error names the Backlight timer field.
    const auto settings = musicSettingsSlot(QStringLiteral("8"), QStringLiteral("10"));
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(*settings, (SlotValue{3, Telegram::raw(8, 10)}));
    const auto badTimer = musicSettingsSlot(QStringLiteral("8"), QStringLiteral("256"));
    ASSERT_FALSE(badTimer.ok());
    EXPECT_TRUE(badTimer.errorText().startsWith(QLatin1String("Backlight timer")));

    // The eight positions are packed in pairs into slots 8 to 11 in the order given.
    const auto order = scrollOrderSlots({"1", "2", "3", "4", "5", "6", "7", "8"});
    ASSERT_TRUE(order.ok());
    EXPECT_EQ(*order, (QList<SlotValue>{{8, Telegram::raw(1, 2)},
                                        {9, Telegram::raw(3, 4)},
                                        {10, Telegram::raw(5, 6)},
                                        {11, Telegram::raw(7, 8)}}));
    // A bad sixth position refuses the whole order: slots 8 and 9 are not written either.
    const auto bad = scrollOrderSlots({"1", "2", "3", "4", "5", "x", "7", "8"});
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.errorText().startsWith(QLatin1String("Scrolpositie 6")));

    // The amplifier's two values go into slot 2. A second value of 16 is refused.
    EXPECT_EQ(*amplifierSlot(QStringLiteral("10"), QStringLiteral("6")),
              (SlotValue{2, Telegram::raw(10, 6)}));
    EXPECT_FALSE(amplifierSlot(QStringLiteral("10"), QStringLiteral("16")).ok());
}

TEST(AudioModule, TheMusicDisplaysImageTakesLinesFromTheirRowsAndNeverTheStandardPayload) {
    // ModInfo 1 and 2 (8, 10) become the settings in slot 3, and ModInfo 3 to 10 become the scroll
    // order in slots 8 to 11, so slot 11 holds (7, 8).
    ModuleMember display = audioMember("AVQ_1", 20, {8, 10, 1, 2, 3, 4, 5, 6, 7, 8});
    ActionRow amplifier = actionRow(2, false, 10, 6, 0);
    amplifier.actionId = QStringLiteral("6010MuGW");
    const QList<ActionRow> rows = {amplifier,
                                   textRow(28, "Radio   "),
                                   textRow(29, "CD"),
                                   actionRow(30, true, 99, 9, 48), // a text row: writes nothing
                                   actionRow(36, true, 5, 2, 48),  // extra action of Kanaal2
                                   actionRow(37, false, 5, 2, 48),
                                   actionRow(5, true, 5, 2, 48), // outside every block
                                   actionRow(124, true, 7, 1, 16)};
    const auto image = slotImage(*moduleTypeFor(WindowId::AVQ), display, rows);
    ASSERT_TRUE(image.ok());
    // Row 5 lies in no block and is dropped. Rows 28 and 29 expand to eight text slots, and row 30
    // adds nothing of its own.
    EXPECT_EQ(slotsOf(*image),
              (QList<int>{2, 3, 8, 9, 10, 11, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 124}));
    EXPECT_EQ(storedIn(*image, 2), Telegram::raw(10, 6));
    EXPECT_EQ(storedIn(*image, 3), Telegram::raw(8, 10));
    EXPECT_EQ(storedIn(*image, 11), Telegram::raw(7, 8));
    EXPECT_EQ(storedIn(*image, 28), Telegram::raw('R', 'a'));
    EXPECT_EQ(storedIn(*image, 30), Telegram::raw('o', ' '));
    EXPECT_EQ(storedIn(*image, 32), Telegram::raw('C', 'D'));
    EXPECT_EQ(storedIn(*image, 35), Telegram::raw(' ', ' '));
    // The second byte is function plus group: 48 + 2 = 0x32 for row 36, and 16 + 1 = 0x11 for row
    // 124. The off row 37 stores (0, 0) despite its address.
    EXPECT_EQ(storedIn(*image, 36), Telegram::raw(5, 0x32));
    EXPECT_EQ(storedIn(*image, 37), Telegram::raw(0, 0));
    EXPECT_EQ(storedIn(*image, 124), Telegram::raw(7, 0x11));
    // Unlinked: slot 2 is (0, 0).
    amplifier.actionId.clear();
    // Without an actionId, the amplifier row writes (0, 0) to slot 2, whatever its address and
    // group hold.
    EXPECT_EQ(musicRowSlots(display, amplifier), (QList<SlotValue>{{2, Telegram::raw(0, 0)}}));
}

// Whether a command is offered depends on the window and the version text. Under the GWR window,
// code 5 is refused for "GWR" but offered for "GWK", and code 11 is refused for "GWR".
TEST(AudioModule, EachGatewayOffersItsZoneCommands) {
    const struct {
        WindowId gateway;
        const char* version;
        int code;
        bool enabled;
    } cases[] = {
        {WindowId::GWX, "GWX", 11, true},    {WindowId::GWX, "GWX_1", 15, true},
        {WindowId::GWX, "GWX", 13, false},   {WindowId::GWR, "GWR_1", 2, true},
        {WindowId::GWR, "GWR", 5, false},    {WindowId::GWR, "GWK", 5, true},
        {WindowId::GWR, "GWK24_2", 8, true}, {WindowId::GWR, "GWR", 9, true},
        {WindowId::GWR, "GWR", 11, false},   {WindowId::GWM, "GWM", 5, true},
        {WindowId::GWM, "GWM", 12, false},   {WindowId::GWM, "GWM_1", 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoneCommandEnabled(c.gateway, QString::fromLatin1(c.version), c.code), c.enabled)
            << c.version << " " << c.code;
    EXPECT_EQ(zoneCommands(WindowId::GWX).size(), 15);
    EXPECT_EQ(zoneCommands(WindowId::GWR).size(), 11);
    // The GWM list is indexed from 0, so entry 3 is the one captioned "Input 3".
    EXPECT_EQ(zoneCommands(WindowId::GWM).at(3).caption, QStringLiteral("Input 3"));

    const ModuleMember zone = audioMember("GWK", 11);
    // The telegram names the zone's address 11 (0x0b). The same code for a "GWR" member is refused
    // instead of sent.
    EXPECT_EQ(bus::toBytes(*zoneCommand(WindowId::GWR, zone, 3)).toHex(' '),
              QByteArray("03 40 0b d6"));
    const auto refused = zoneCommand(WindowId::GWR, audioMember("GWR", 11), 3);
    EXPECT_FALSE(refused.ok());
}

TEST(AudioModule, TheConversionTableGoesToTheGatewaysModule) {
    // A GWR zone at 12 with ModInfo5 9 and ModInfo6 3: the main module at 9, slots 9 and 10.
    const ModuleMember gwr = audioMember("GWR", 12, {1, 2, 3, 4, 9, 3});
    const ConversionTable table = conversionTableOf(gwr);
    EXPECT_EQ(conversionAddress(WindowId::GWR, gwr), 9);
    EXPECT_EQ(bus::toBytes(*conversionProgram(WindowId::GWR, gwr, table)),
              bus::toBytes(bus::seq::programSlot(9, 6, Telegram::raw(1, 2), 9) +
                           bus::seq::programSlot(9, 6, Telegram::raw(3, 4), 10)));
    // A GWM zone: its own address.
    const ModuleMember gwm = audioMember("GWM", 12, {5, 6, 1, 2, 9, 3});
    EXPECT_EQ(bus::toBytes(*conversionProgram(WindowId::GWM, gwm, conversionTableOf(gwm))),
              bus::toBytes(bus::seq::programSlot(12, 6, Telegram::raw(5, 6), 9) +
                           bus::seq::programSlot(12, 6, Telegram::raw(1, 2), 10)));
}

// GWR takes channel 8 while GWM refuses 7. A 0 or an empty channel is refused, and so are slot
// numbers 1 and 127, while 126 is taken. Each error text starts with the refused field's name.
TEST(AudioModule, ConversionFieldsAreCheckedAsTheHintsSay) {
    const struct {
        WindowId gateway;
        QList<QString> channels;
        const char* slot;
        const char* refusedField; // nullptr: taken
    } cases[] = {
        {WindowId::GWR, {"1", "2", "8", "4"}, "9", nullptr},
        {WindowId::GWM, {"1", "2", "7", "4"}, "9", "Kanaal 3"},
        {WindowId::GWM, {"1", "0", "3", "4"}, "9", "Kanaal 2"},
        {WindowId::GWR, {"1", "2", "3", ""}, "9", "Kanaal 4"},
        {WindowId::GWR, {"1", "2", "3", "4"}, "1", "Actienummer"},
        {WindowId::GWR, {"1", "2", "3", "4"}, "127", "Actienummer"},
        {WindowId::GWR, {"1", "2", "3", "4"}, "126", nullptr},
    };
    for (const auto& c : cases) {
        const auto t = conversionTable(c.gateway, c.channels, QString::fromLatin1(c.slot));
        EXPECT_EQ(t.ok(), c.refusedField == nullptr) << c.slot;
        if (c.refusedField) {
            EXPECT_TRUE(t.errorText().startsWith(QString::fromLatin1(c.refusedField)))
                << t.errorText().toStdString();
        }
    }
    EXPECT_EQ(conversionHint(WindowId::GWM),
              QStringLiteral("Geef een waarde tussen 1 en 6 voor ieder kanaal"));
}

// Each image writes the slots ModInfo5 and ModInfo5 + 1, or nothing for GWX. A GWK zone at 13 with
// ModInfo6 3 programs module 10, while a GWM keeps its own address whatever ModInfo6 holds.
TEST(AudioModule, AGatewaysImageIsItsTableProgrammedWhereTheWindowProgramsIt) {
    const struct {
        const char* version;
        int address;
        QList<int> modInfos;
        QList<int> written;
        int programmedTo; // the module the table's telegrams address
    } cases[] = {
        {"GWM_1", 40, {1, 2, 3, 4, 3, 0}, {3, 4}, 40},
        {"GWM", 42, {1, 2, 3, 4, 9, 2}, {9, 10}, 42},
        {"GWR_1", 10, {1, 2, 3, 4, 3, 0}, {3, 4}, 10},
        // A zone's table lies in the main module, as "Prog Omzettingstabel" writes it.
        {"GWK", 13, {1, 2, 3, 4, 9, 3}, {9, 10}, 10},
        {"GWR", 12, {5, 6, 7, 8, 9, 3}, {9, 10}, 9},
        {"GWX_1", 30, {1, 2, 3, 4, 3, 0}, {}, 30},
    };
    for (const auto& c : cases) {
        const ModuleMember m = audioMember(c.version, c.address, c.modInfos);
        const ModuleType& type = *moduleTypeOfVersion(m.version());
        // The member is given no rows, so everything written comes from its ModInfo fields.
        const auto image = slotImage(type, m, {});
        ASSERT_TRUE(image.ok()) << c.version;
        EXPECT_EQ(slotsOf(*image), c.written) << c.version;
        if (c.written.isEmpty())
            continue;
        // The same telegrams as the window's button.
        const auto button =
            conversionProgram(*gatewayOfVersion(m.version()), m, conversionTableOf(m));
        ASSERT_TRUE(button.ok()) << c.version;
        // Programming the image (passed as both arguments) must give byte for byte the telegrams
        // of the window's conversion button. The first byte is the address of the module being
        // programmed.
        EXPECT_EQ(bus::toBytes(programImage(type, m, *image, *image)), bus::toBytes(*button))
            << c.version;
        EXPECT_EQ(bus::toBytes(*button).at(0), c.programmedTo) << c.version;
    }
}

// Address − ModInfo6 must stay within 0..255: 2 − 3 = −1 and 250 + 10 = 260 are refused, while 3 −
// 3 = 0 and 255 − 0 are taken.
TEST(AudioModule, ATableWhoseModuleOrFieldsFallOutsideTheirRangeIsRefusedNamingTheMember) {
    const struct {
        const char* version;
        int address;
        QList<int> modInfos;
        const char* refusal; // nullptr: taken
    } cases[] = {
        // Address - ModInfo6 below 0 or above 255.
        {"GWR", 2, {1, 2, 3, 4, 9, 3}, "adres 2 - ModInfo6 3 = -1"},
        {"GWK", 250, {1, 2, 3, 4, 9, -10}, "adres 250 - ModInfo6 -10 = 260"},
        {"GWR", 3, {1, 2, 3, 4, 9, 3}, nullptr},
        {"GWR", 255, {1, 2, 3, 4, 9, 0}, nullptr},
        // The GWM's table lies in its own module, whatever ModInfo6 holds.
        {"GWM", 2, {1, 2, 3, 4, 9, 3}, nullptr},
        // Fields the window would refuse.
        {"GWR", 12, {1, 2, 9, 4, 9, 3}, "Kanaal 3"},
        {"GWM", 12, {1, 2, 3, 4, 127, 0}, "Actienummer"},
        {"GWR", 12, {1, 2, 3, 300, 9, 3}, "Kanaal 4"},
    };
    for (const auto& c : cases) {
        ModuleMember m = audioMember(c.version, c.address, c.modInfos);
        // The memberId appears in the error prefix "Muziek (0102MuGW): " that every refusal must
        // carry.
        m.member.memberId = QStringLiteral("0102MuGW");
        const auto image = slotImage(*moduleTypeOfVersion(m.version()), m, {});
        EXPECT_EQ(image.ok(), c.refusal == nullptr) << c.version << " " << c.address;
        const auto button =
            conversionProgram(*gatewayOfVersion(m.version()), m, conversionTableOf(m));
        if (!c.refusal) {
            EXPECT_TRUE(button.ok()) << c.version << " " << c.address;
            continue;
        }
        EXPECT_TRUE(image.errorText().startsWith(QLatin1String("Muziek (0102MuGW): ")))
            << image.errorText().toStdString();
        // Every refused image names the offending value, and its error says nothing was sent.
        EXPECT_TRUE(image.errorText().contains(QLatin1String(c.refusal)))
            << image.errorText().toStdString();
        EXPECT_TRUE(image.errorText().contains(QLatin1String("er is niets verzonden")));
        // The window's button and `zvrctl audio table` refuse a module outside the bus's
        // addresses as well.
        if (QByteArray(c.refusal).startsWith("adres")) {
            ASSERT_FALSE(button.ok()) << c.version << " " << c.address;
            EXPECT_EQ(button.errorText(), image.errorText());
        }
    }
}
