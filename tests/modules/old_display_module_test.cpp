// The older temperature sensor's and displays' rules: texts, regimes, the deviation and the music
// display's texts packed into rows and read back, and the slot images.
#include "action_rows.h"
#include "bus/sequences.h"
#include "modules/old_display_module.h"
#include "modules/slot_image.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;
using test::storedIn;

namespace {

// Fills both the modInfos list and the separate modInfo1/modInfo2 fields with the same pair, so
// code reading either form sees identical settings; both default to 0.
ModuleMember member(int group, int address, const char* version, int modInfo1 = 0,
                    int modInfo2 = 0) {
    ModuleMember m;
    m.member.group = group;
    m.member.address = address;
    m.member.version = QString::fromLatin1(version);
    m.modInfos = {modInfo1, modInfo2};
    m.modInfo1 = modInfo1;
    m.modInfo2 = modInfo2;
    return m;
}

// The rows as the table holds them after the writes (a raw row's Aad and Agr are its DataAd
// and DataGr; a link to the sensor at 7/3).
QList<ActionRow> applied(const QList<RowWrite>& writes, QMap<int, ActionRow> rows = {}) {
    // Writes are replayed in order, so a later write to the same action number overrides earlier
    // fields, and rows that no write touches keep what the given map held.
    for (const RowWrite& w : writes) {
        // operator[] inserts a default row when the action number is not yet in the map, so a
        // write may create a row as well as change one.
        ActionRow& r = rows[w.actionNr];
        r.actionNr = w.actionNr;
        // Only these six field names are applied; any other field in a write is silently ignored
        // by this helper.
        for (const auto& [field, value] : w.fields) {
            if (field == QLatin1String("On_Off"))
                r.onOff = value.toBool();
            else if (field == QLatin1String("ActionID"))
                r.actionId = value.toString();
            else if (field == QLatin1String("Function"))
                r.function = value.toInt();
            else if (field == QLatin1String("DataAd"))
                r.dataAd = value.toInt();
            else if (field == QLatin1String("DataGr"))
                r.dataGr = value.toInt();
            else if (field == QLatin1String("DataName"))
                r.dataName = value.toString();
        }
        // Aad and Agr are derived only after every field of this write is applied, so a write that
        // changes ActionID also updates the address pair of the same row.
        const bool raw = r.actionId == QLatin1String("DATAW");
        // An empty ActionID leaves the pair at (0, 0), which is how tests model a row that was
        // never stored.
        r.aad = raw ? r.dataAd : (r.actionId.isEmpty() ? 0 : 3);
        r.agr = raw ? r.dataGr : (r.actionId.isEmpty() ? 0 : 7);
    }
    // QMap yields its values in ascending key order, so index 0 is the lowest action number; the
    // tests below rely on this when they read rows[1] or cool[5].
    return rows.values();
}

// Each entry is written as "slot:bytes" followed by a space, and trimmed() drops the trailing one
// so expected strings can end without a blank.
QByteArray hexOf(const QList<SlotValue>& image) {
    QByteArray out;
    for (const SlotValue& s : image)
        out += QByteArray::number(s.slot) + ':' + bus::toBytes({s.stored}).toHex(' ') + ' ';
    return out.trimmed();
}

// Both bounds are inclusive; each row has only its action number set, so ActionID is empty and
// applied() gives it Aad and Agr of 0.
QMap<int, ActionRow> emptyRows(int first, int last) {
    QMap<int, ActionRow> rows;
    for (int slot = first; slot <= last; ++slot)
        rows[slot].actionNr = slot;
    return rows;
}

} // namespace

TEST(OldDisplayModule, TextsArePaddedToEightCharactersTwoARow) {
    const ModuleMember hv = member(1, 208, "hv_1.208");
    // A two-character text starting at row 5 still fills four rows (5 to 8), two characters each,
    // so the padded part is written out too.
    const QList<ActionRow> rows = applied(oldTextRows(5, QStringLiteral("Wo")));
    EXPECT_EQ(hexOf(rowImage(*moduleTypeFor(WindowId::OldDisplay), hv, rows)),
              "5:57 6f 6:20 20 7:20 20 8:20 20");
    EXPECT_EQ(rows[0].dataName, QStringLiteral("Wo"));
    // The second row holds two blanks: padding to eight characters happens when the rows are
    // built, not only when they are read back.
    EXPECT_EQ(rows[1].dataName, QStringLiteral("  "));
    EXPECT_EQ(oldTextOf(rows, 5), QStringLiteral("Wo      "));
    // Rows never stored hold (0, 0): no text, written back as blanks.
    EXPECT_EQ(oldTextOf(applied({}, emptyRows(5, 8)), 5), QString());
    // Rows 5 to 14 span one whole regime; even with nothing stored, the set value read back is 16
    // rather than 0.
    EXPECT_EQ(regimeOf(applied({}, emptyRows(5, 14)), 1).setValue, 16);
}

TEST(OldDisplayModule, ARegimeTakesTenRowsFromItsBase) {
    struct Case {
        int regime;
        int base;
        int link;
    };
    // The bases are 12 apart and each link row lies five past its base; for regime 2, the base is
    // 17, the link is 22 and the last row is 17 + 9 = 26.
    for (const Case c :
         {Case{1, 5, 10}, Case{2, 17, 22}, Case{3, 29, 34}, Case{4, 41, 46}, Case{5, 53, 58}}) {
        EXPECT_EQ(regimeBase(c.regime), c.base) << c.regime;
        EXPECT_EQ(regimeLinkRow(c.regime), c.link) << c.regime;
        EXPECT_EQ(regimeRows(c.regime).last, c.base + 9) << c.regime;
    }
}

TEST(OldDisplayModule, ARegimeIsStoredAsTheDisplayReadsItAndReadBack) {
    const ModuleMember hv = member(1, 208, "hv_1.208");
    const Regime day{QStringLiteral("Dag"), 21, false, QStringLiteral("7003OuCS")};
    // Exactly ten writes, one for each row from the regime's base (5) through base + 9 (14).
    const QList<RowWrite> writes = regimeWrites(1, day);
    ASSERT_EQ(writes.size(), 10);
    const QList<ActionRow> rows = applied(writes);
    EXPECT_EQ(hexOf(rowImage(*moduleTypeFor(WindowId::OldDisplay), hv, rows)),
              "5:44 61 6:67 20 7:20 20 8:20 20 9:2a 00 10:03 b7 11:2e 20 12:df 43 13:41 55 "
              "14:49 3a");
    // Index 4 is row 9 (5 + 4), the row that holds the set value and the heating or cooling
    // choice.
    EXPECT_EQ(rows[4].dataName, QStringLiteral("0:verw, 1 koel + val"));
    // Index 5 is row 10, regime 1's link row, which carries the link function rather than a raw
    // value.
    EXPECT_EQ(rows[5].function, kOldDisplayLinkFunction);
    EXPECT_EQ(rows[7].dataName, QStringLiteral("\u00B0C"));
    const Regime back = regimeOf(rows, 1);
    // The description comes back padded to eight characters, because the rows store the padding.
    EXPECT_EQ(back.description, QStringLiteral("Dag     "));
    EXPECT_EQ(back.setValue, 21);
    EXPECT_FALSE(back.cooling);
    // The sensor id survives the round trip through the link row.
    EXPECT_EQ(back.sensorId, day.sensorId);

    // Regime 3 cooling at 21: rows 29 to 38, the set value (2A 01), the link in row 34.
    const QList<ActionRow> cool = applied(regimeWrites(3, {QStringLiteral("Nacht"), 21, true, {}}));
    EXPECT_EQ(cool.first().actionNr, 29);
    EXPECT_EQ(cool.last().actionNr, 38);
    // Slot 33 is regime 3's base 29 plus 4, the same offset as row 9 in regime 1.
    EXPECT_EQ(storedIn(rowImage(*moduleTypeFor(WindowId::OldDisplay), hv, cool), 33),
              bus::Telegram::raw(0x2A, 0x01));
    // cool[5] is row 29 + 5 = 34, matching regimeLinkRow(3).
    EXPECT_EQ(cool[5].actionNr, 34);
    EXPECT_TRUE(regimeOf(cool, 3).cooling);
}

TEST(OldDisplayModule, OnlyATickedVerwarmenChoosesHeating) {
    const struct {
        bool heating;
        bool cooling;
        int dataGr;
    } cases[] = {{true, false, 0}, {false, true, 1}, {false, false, 1}};
    // Only c.heating feeds regimeCooling; the cooling column merely labels the failure output, so
    // the third case shows that neither box ticked still yields cooling (DataGr 1).
    for (const auto& c : cases) {
        const bool cools = regimeCooling(c.heating);
        const QList<ActionRow> rows =
            applied(regimeWrites(1, {QStringLiteral("Dag"), 21, cools, {}}));
        // rows[4] is row 9; DataGr 0 there means heating and 1 means cooling.
        EXPECT_EQ(rows[4].dataGr, c.dataGr) << c.heating << c.cooling;
    }
}

TEST(OldDisplayModule, ARegimeIsCheckedBeforeAnythingIsStored) {
    // Validation takes the typed strings, so the set value is parsed here and not by the caller.
    EXPECT_TRUE(typedRegime(QStringLiteral("Dag"), QStringLiteral("21"), false, {}));
    // Refused set values cover text, 4 and 36, an empty field and a fraction; each error must name
    // the set-value field.
    for (const char* value : {"twintig", "4", "36", "", "21.5"}) {
        const auto r = typedRegime(QStringLiteral("Dag"), QString::fromLatin1(value), false, {});
        ASSERT_FALSE(r) << value;
        EXPECT_TRUE(r.errorText().contains(QStringLiteral("Streefwaarde"))) << value;
    }
    // "Negen kar" is nine characters, one more than the eight a text row pair holds.
    const auto tooLong = typedRegime(QStringLiteral("Negen kar"), QStringLiteral("21"), false, {});
    ASSERT_FALSE(tooLong);
    EXPECT_TRUE(tooLong.errorText().contains(QStringLiteral("Omschrijving")));
}

TEST(OldDisplayModule, TheDeviationIsStoredInRowThreeAndReadBackAsItsItem) {
    struct Case {
        const char* item;
        int dataAd;
        int dataGr;
    };
    const ModuleMember hv = member(1, 208, "hv_1.208");
    // The cases show DataAd as twice the absolute deviation (1.5 gives 3, 0.5 gives 1) and DataGr
    // as 2 for negative, 1 for positive and 0 for zero.
    for (const Case c : {Case{"-1.5", 3, 2}, Case{"2.5", 5, 1}, Case{"0", 0, 0}, Case{"3", 6, 1},
                         Case{"-0.5", 1, 2}}) {
        const QString item = QString::fromLatin1(c.item);
        const auto writes = deviationWrites(item);
        ASSERT_TRUE(writes) << c.item;
        ASSERT_EQ(writes->size(), 3);
        // Rows 2 to 4 exist beforehand, so after the writes index 0 is row 2, index 1 row 3 and
        // index 2 row 4.
        const QList<ActionRow> rows = applied(*writes, emptyRows(2, 4));
        EXPECT_EQ(rows[1].dataAd, c.dataAd) << c.item;
        EXPECT_EQ(rows[1].dataGr, c.dataGr) << c.item;
        EXPECT_EQ(rows[1].dataName, QStringLiteral("Afwijking %1 \u00B0C").arg(item));
        // The three writes switch off rows 2 and 4, which is why only row 3 reaches the image
        // below.
        EXPECT_FALSE(rows[0].onOff);
        EXPECT_FALSE(rows[2].onOff);
        EXPECT_EQ(deviationItemOf(rows), item) << c.item;
        // Only row 3 is written into the module.
        EXPECT_EQ(hexOf(rowImage(*moduleTypeFor(WindowId::OldDisplay), hv, rows)),
                  QByteArray("3:") +
                      bus::toBytes({bus::Telegram::raw(c.dataAd, c.dataGr)}).toHex(' '));
    }
    // Reading back also works when the table held no rows before the writes.
    EXPECT_EQ(deviationItemOf(applied(*deviationWrites(QStringLiteral("-1.5")))),
              QStringLiteral("-1.5"));
    // A comma decimal, text, 3.5 and an empty string are all refused with no writes returned.
    for (const char* refused : {"1,5", "abc", "3.5", ""})
        EXPECT_FALSE(deviationWrites(QString::fromLatin1(refused))) << refused;
}

TEST(OldDisplayModule, TheMusicDisplaysBewarenProgramsRowsTwoToThirtyEight) {
    const ModuleMember av = member(2, 40, "av_1.1");
    MusicDisplayPage page;
    page.amplifierId = QStringLiteral("7003OuCS");
    page.texts = {QStringLiteral("Uit"),  QStringLiteral("Radio"), QStringLiteral("CD"),
                  QStringLiteral("TV"),   QStringLiteral("Aux"),   QStringLiteral("Vol +"),
                  QStringLiteral("Vol -")};
    ASSERT_TRUE(checkMusicDisplayPage(page));
    QMap<int, ActionRow> before = emptyRows(2, 65);
    // These rows are preset as raw DATAW values; the page writes must skip them, yet they still
    // appear in the image.
    for (const int untouched : {3, 4, 9, 14, 19, 24, 29, 34}) {
        before[untouched].onOff = true;
        before[untouched].actionId = QStringLiteral("DATAW");
        before[untouched].dataAd = untouched;
        before[untouched].aad = untouched;
    }
    const QList<RowWrite> writes = musicDisplayWrites(page);
    // One write for the amplifier link plus four rows for each of the seven texts.
    ASSERT_EQ(writes.size(), 1 + 7 * 4);
    QList<int> written;
    for (const RowWrite& w : writes)
        written << w.actionNr;
    for (const int untouched : {3, 4, 9, 14, 19, 24, 29, 34})
        EXPECT_FALSE(written.contains(untouched)) << untouched;
    const QList<ActionRow> rows = applied(writes, before);
    const ModuleType& type = *moduleTypeFor(WindowId::OldDisplayM);
    const QList<SlotValue> image = rowImage(type, av, rows);
    // Slots 2 through 38 inclusive make 37, so rows 39 to 65 from the table stay out of this
    // module's image.
    ASSERT_EQ(image.size(), 37);
    EXPECT_EQ(image.first().slot, 2);
    EXPECT_EQ(image.last().slot, 38);
    // Slot 2 holds the amplifier link; applied() gives each linked row the address pair 3 and 7,
    // and the second byte here is 7 + 176.
    EXPECT_EQ(storedIn(image, 2), bus::Telegram::raw(3, 7 + 176));
    // Slot 9 is one of the untouched rows and keeps its preset DataAd of 9.
    EXPECT_EQ(storedIn(image, 9), bus::Telegram::raw(9, 0));
    // Slot 10 is the first text row of the second text, whose first two characters are stored
    // there.
    EXPECT_EQ(storedIn(image, 10), bus::Telegram::raw('R', 'a'));
    // The programming sequence for all 37 slots must come to 37 × 3 × 2 = 222 bytes.
    EXPECT_EQ(bus::toBytes(programRows(type, av, rows)).size(), 37 * 3 * 2);
    const MusicDisplayPage back = musicDisplayOf(rows);
    EXPECT_EQ(back.amplifierId, page.amplifierId);
    // Texts read back padded to eight characters, as with the older display.
    EXPECT_EQ(back.texts.at(1), QStringLiteral("Radio   "));

    // Nine characters, one over the limit, so the whole page is refused.
    page.texts[5] = QStringLiteral("Volume op");
    const Status refused = checkMusicDisplayPage(page);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.errorText().contains(QStringLiteral("Vol op")));
}

TEST(OldDisplayModule, TheOldSensorWritesOffRowsAsFFAndItsSettingsFromTheMember) {
    // The member's ModInfo1 and ModInfo2 (200 and 1) are the sensor settings that end up in slot
    // 2.
    const ModuleMember cs = member(7, 3, "cs_4", 200, 1);
    const ModuleType& type = *moduleTypeFor(WindowId::OldHVQ);
    QList<ActionRow> rows = {
        test::actionRow(2, true, 9, 9, 48), test::actionRow(18, true, 2, 2, 48),
        test::actionRow(19, false, 0, 0, 0), test::actionRow(16, false, 0, 0, 0)};
    const auto image = slotImage(type, cs, rows);
    ASSERT_TRUE(image);
    // Slot 2 is the settings whatever its row holds; 16 lies outside both views.
    EXPECT_EQ(hexOf(*image), "2:c8 01 18:02 32 19:ff ff");
    EXPECT_EQ(
        bus::toBytes(*oldSensorSettings(cs, QStringLiteral("200"), QStringLiteral("1"))).toHex(' '),
        "03 f7 c8 01 02 00");
    // The settings are checked, and a first value of 300 returns no sequence.
    EXPECT_FALSE(oldSensorSettings(cs, QStringLiteral("300"), QStringLiteral("1")));
    EXPECT_EQ(bus::toBytes(oldSensorSetValueTest(cs, 20)).toHex(' '), "28 e0 03 d7");
    // With true, the view covers rows 18 to 29.
    EXPECT_EQ(oldSensorView(true), QStringLiteral("ActionNr >=18 and ActionNr <= 29"));
}

TEST(OldDisplayModule, TheDisplaysTestsSendTheirCodes) {
    const ModuleMember hv = member(1, 208, "hv_1.208");
    QList<int> codes;
    for (const OldDisplayTest& t : oldDisplayTests())
        codes << t.code;
    // The test codes run 1 to 9 and then jump to 17, 18 and 19.
    EXPECT_EQ(codes, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19}));
    EXPECT_EQ(bus::toBytes(displaySetValueTest(hv, 20)).toHex(' '), "28 70 0c e0 d0 d1");
}
