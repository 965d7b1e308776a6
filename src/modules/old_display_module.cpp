/*
 * Builds the stored rows and slot images of the older temperature sensor, thermostat display and
 * music display. Window input is first checked (typedRegime, checkMusicDisplayPage), then turned
 * into RowWrite lists (regimeWrites, deviationWrites, musicDisplayWrites) that storeRowWrites
 * posts row by row. The *Of functions read the same rows back into the pages the windows show. Raw
 * rows carry a telegram's two bytes in DataAd and DataGr under ActionID "DATAW"; link rows carry a
 * member's MemberID with function 176. The *RowSlots functions decide which stored rows become
 * slot telegrams.
 */
#include "modules/old_display_module.h"

#include "bus/sequences.h"
#include "modules/display_text.h"
#include "modules/module_tables.h"
#include "modules/sensor_module.h"
#include "modules/slot_image.h"

namespace zvr::modules {

namespace {

using bus::Telegram;
using Fields = QList<std::pair<QString, QVariant>>;

// Marks a row as a raw stored telegram, as against a link row, whose ActionID is a MemberID.
const QString kDataW = QStringLiteral("DATAW");

// A raw stored telegram: on, "DATAW", no function, the two bytes and their name.
RowWrite rawRow(int actionNr, int dataAd, int dataGr, const QString& dataName) {
    return {actionNr,
            {{QStringLiteral("On_Off"), true},
             {QStringLiteral("ActionID"), kDataW},
             {QStringLiteral("Function"), 0},
             {QStringLiteral("DataAd"), dataAd},
             {QStringLiteral("DataGr"), dataGr},
             {QStringLiteral("DataName"), dataName}}};
}

// A link row has no data bytes: regimeOf and musicDisplayOf read back only its ActionID.
RowWrite linkRow(int actionNr, const QString& memberId) {
    return {actionNr,
            {{QStringLiteral("On_Off"), true},
             {QStringLiteral("ActionID"), memberId},
             {QStringLiteral("Function"), kOldDisplayLinkFunction}}};
}

// An off row with no target; oldDisplayRowSlots writes nothing for it, which is how the rows
// around the deviation stay empty.
RowWrite emptiedRow(int actionNr) {
    return {actionNr,
            {{QStringLiteral("ActionID"), QString()},
             {QStringLiteral("Function"), 0},
             {QStringLiteral("On_Off"), false}}};
}

// First row with that ActionNr, by linear search; null means the row was never stored, and each
// caller then keeps its default.
const ActionRow* rowOf(const QList<ActionRow>& rows, int actionNr) {
    for (const ActionRow& row : rows) {
        if (row.actionNr == actionNr)
            return &row;
    }
    return nullptr;
}

// The fixed telegrams of a regime's last four rows.
struct FixedRow {
    int dataAd;
    int dataGr;
    const char* name;
};
// Written in this order to offsets 6 to 9 of each regime.
constexpr FixedRow kFixedRows[] = {
    {46, 32, "Comma+Space"}, {223, 67, "\u00B0C"}, {65, 85, "On/Off"}, {73, 58, "I,:"}};

// Regime k starts at 5 + 12 (k - 1): regime 1 at row 5, regime 2 at 17, regime 5 at 53. Only ten
// of the twelve rows are used, so two rows lie unused between regimes.
constexpr int kRegimeStride = 12;
constexpr int kFirstRegimeRow = 5;
constexpr int kSetValueOffset = 4;
constexpr int kLinkOffset = 5;
constexpr int kFixedOffset = 6;
constexpr int kRegimeRowCount = 10;

// DataName of the set value row.
const QString kSetValueName = QStringLiteral("0:verw, 1 koel + val");

// Trims, then parses with toInt; a parse failure or a value outside min..max gives a refusal
// naming caption, text and range. " 20 " within 5..35 gives 20; "20.5" is refused because it is no
// whole number.
Result<int> wholeNumberWithin(const QString& caption, const QString& text, int min, int max) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return makeError(QStringLiteral("%1: '%2' is geen geheel getal van %3 tot %4; er is "
                                        "niets bewaard")
                             .arg(caption, text)
                             .arg(min)
                             .arg(max));
    return value;
}

// Counts QChar units; oldTextRows would silently cut a longer text, so callers check first to
// refuse it instead.
Status checkText(const QString& caption, const QString& text) {
    if (text.size() > kDisplayLineLength)
        return makeError(QStringLiteral("%1: \"%2\" is langer dan %3 karakters; er is niets "
                                        "bewaard")
                             .arg(caption, text)
                             .arg(kDisplayLineLength));
    return {};
}

} // namespace

// The loop does not undo rows stored before a failing one; the error only prefixes the row number
// to the store's refusal.
Status storeRowWrites(data::Table& actions, const QString& memberId,
                      const QList<RowWrite>& writes) {
    for (const RowWrite& write : writes) {
        if (const Status s = storeMemberRow(actions, memberId, write.actionNr, write.fields); !s)
            return makeError(QStringLiteral("Rij %1: %2").arg(write.actionNr).arg(s.errorText()));
    }
    return {};
}

// Cuts to the line length, pads with blanks, then takes two characters per row. "Bad" becomes "Bad
// ": row firstRow holds ('B' 66, 'a' 97), the next ('d' 100, ' ' 32), the last two rows two blanks
// each. Characters above 0xFF keep only their low byte.
QList<RowWrite> oldTextRows(int firstRow, const QString& text) {
    const QString line = paddedDisplayLine(text.left(kDisplayLineLength));
    QList<RowWrite> rows;
    for (int i = 0; i < kDisplayLineSlots; ++i) {
        const QString pair = line.mid(2 * i, 2);
        rows << rawRow(firstRow + i, pair.at(0).unicode() & 0xFF, pair.at(1).unicode() & 0xFF,
                       pair);
    }
    return rows;
}

// Blanks are code 32, not 0, so a padded text reads back with its trailing blanks; only
// never-stored (0, 0) rows are skipped.
QString oldTextOf(const QList<ActionRow>& rows, int firstRow) {
    QString text;
    for (int i = 0; i < kDisplayLineSlots; ++i) {
        const ActionRow* row = rowOf(rows, firstRow + i);
        if (!row)
            continue;
        // A code 0 is no character: a row never stored holds (0, 0).
        for (const int code : {row->dataAd & 0xFF, row->dataGr & 0xFF}) {
            if (code != 0)
                text += QChar(code);
        }
    }
    return text;
}

// --- Thermostat display ------------------------------------------------------------------

int regimeBase(int regime) {
    // No range check: regime 2 gives 17, so its rows are 17 to 26 and its link row 22.
    return kFirstRegimeRow + kRegimeStride * (regime - 1);
}

SlotRange regimeRows(int regime) {
    return {regimeBase(regime), regimeBase(regime) + kRegimeRowCount - 1};
}

int regimeLinkRow(int regime) {
    return regimeBase(regime) + kLinkOffset;
}

Result<Regime> typedRegime(const QString& description, const QString& setValue, bool cooling,
                           const QString& sensorId) {
    // The description is checked before the set value, so with both wrong the refusal names
    // "Omschrijving".
    if (const Status s = checkText(QStringLiteral("Omschrijving"), description); !s)
        return s.error();
    const auto value =
        wholeNumberWithin(QStringLiteral("Streefwaarde"), setValue, kSetValueMin, kSetValueMax);
    if (!value)
        return value.error();
    return Regime{description, *value, cooling, sensorId};
}

bool regimeCooling(bool heatingTicked) {
    // Only the heating box decides; the cooling box is not consulted, so neither box ticked also
    // means cooling.
    return !heatingTicked;
}

// Order: text rows b..b+3, set value b+4, link b+5, fixed rows b+6..b+9. The set value is stored
// doubled: 21 degrees cooling gives (42, 1).
QList<RowWrite> regimeWrites(int regime, const Regime& values) {
    const int b = regimeBase(regime);
    QList<RowWrite> writes = oldTextRows(b, values.description);
    writes << rawRow(b + kSetValueOffset, values.setValue * 2, values.cooling ? 1 : 0,
                     kSetValueName);
    writes << linkRow(b + kLinkOffset, values.sensorId);
    int offset = kFixedOffset;
    for (const FixedRow& fixed : kFixedRows)
        writes << rawRow(b + offset++, fixed.dataAd, fixed.dataGr, QString::fromUtf8(fixed.name));
    return writes;
}

Regime regimeOf(const QList<ActionRow>& rows, int regime) {
    const int b = regimeBase(regime);
    Regime r;
    r.description = oldTextOf(rows, b);
    // A set value never stored keeps the window's default.
    if (const ActionRow* set = rowOf(rows, b + kSetValueOffset); set && set->onOff) {
        // Integer division undoes the doubling; the value is read only when the row is on.
        r.setValue = set->dataAd / 2;
        r.cooling = set->dataGr != 0;
    }
    // A missing link row leaves sensorId empty, meaning no sensor.
    if (const ActionRow* link = rowOf(rows, b + kLinkOffset))
        r.sensorId = link->actionId;
    return r;
}

const QStringList& deviationItems() {
    static const QStringList items = {
        QStringLiteral("3"),  QStringLiteral("2.5"),  QStringLiteral("2"),  QStringLiteral("1.5"),
        QStringLiteral("1"),  QStringLiteral("0.5"),  QStringLiteral("0"),  QStringLiteral("-0.5"),
        QStringLiteral("-1"), QStringLiteral("-1.5"), QStringLiteral("-2"), QStringLiteral("-2.5"),
        QStringLiteral("-3")};
    return items;
}

Result<QList<RowWrite>> deviationWrites(const QString& item) {
    // Only an exact list item passes: "1.0", "+1" or "1,5" are refused.
    if (!deviationItems().contains(item))
        return makeError(QStringLiteral("Afwijking: '%1' is geen waarde van -3 tot 3 per 0.5; er "
                                        "is niets bewaard")
                             .arg(item));
    // Half degrees: "-1.5" is 3 below, "2.5" 5 above.
    const int halves = qRound(item.toDouble() * 2);
    // DataAd is the size in half degrees and DataGr the sign: 1 above, 2 below, 0 for zero. "-1.5"
    // gives (3, 2), "2.5" (5, 1), "0" (0, 0).
    const int dataAd = halves < 0 ? -halves : halves;
    const int dataGr = halves == 0 ? 0 : (halves < 0 ? 2 : 1);
    return QList<RowWrite>{
        emptiedRow(kDeviationRow - 1),
        rawRow(kDeviationRow, dataAd, dataGr, QStringLiteral("Afwijking %1 \u00B0C").arg(item)),
        emptiedRow(kDeviationRow + 1)};
}

QString deviationItemOf(const QList<ActionRow>& rows) {
    const ActionRow* row = rowOf(rows, kDeviationRow);
    // A missing row or DataAd 0 reads as "0", whatever DataGr holds.
    if (!row || row->dataAd == 0)
        return QStringLiteral("0");
    // QString::number is not locale-dependent, so "." is the decimal point; 3 / 2.0 gives "1.5"
    // and 6 / 2.0 gives "3", matching the list's items.
    const QString magnitude = QString::number(row->dataAd / 2.0, 'g', 4);
    return row->dataGr == 2 ? QLatin1Char('-') + magnitude : magnitude;
}

const QList<OldDisplayTest>& oldDisplayTests() {
    // Built once: seven fixed buttons with codes 1 to 7, then one per regime with the codes 8, 9,
    // 17, 18 and 19.
    static const QList<OldDisplayTest> tests = [] {
        QList<OldDisplayTest> t = {{QStringLiteral("btnPlusHalf"), QStringLiteral("+ 0.5\u00B0C"),
                                    QStringLiteral("Zet instelling 0,5 omhoog"), 1},
                                   {QStringLiteral("btnMinusHalf"), QStringLiteral("-0.5\u00B0C"),
                                    QStringLiteral("Zet instelling 0,5 omlaag"), 2},
                                   {QStringLiteral("btnSetting"), QStringLiteral("Instelling?"),
                                    QStringLiteral("Vraag de instelling van de display op"), 3},
                                   {QStringLiteral("btnForce"), QStringLiteral("Forceer"),
                                    QStringLiteral("Forceer een meting"), 4},
                                   {QStringLiteral("btnPlusOne"), QStringLiteral("+1\u00B0C"),
                                    QStringLiteral("Zet instelling 1 omhoog"), 5},
                                   {QStringLiteral("btnMinusOne"), QStringLiteral("-1\u00B0C"),
                                    QStringLiteral("Zet instelling 1 omlaag"), 6},
                                   {QStringLiteral("btnThermostat"),
                                    QStringLiteral("Thermostaat ?"),
                                    QStringLiteral("Welke sensor is gekoppeld"), 7}};
        const int regimeCodes[kOldDisplayRegimes] = {8, 9, 17, 18, 19};
        for (int k = 1; k <= kOldDisplayRegimes; ++k)
            t << OldDisplayTest{QStringLiteral("btnRegime%1").arg(k),
                                QStringLiteral("Regime %1").arg(k),
                                QStringLiteral("Activeer regime %1").arg(k), regimeCodes[k - 1]};
        return t;
    }();
    return tests;
}

bus::Sequence displaySetValueTest(const ModuleMember& member, int value) {
    constexpr int kSetValueCode = 12;
    // The value is sent doubled, in half degrees, before the read request with code 12.
    bus::Sequence out{Telegram::make(bus::Function::Value, 0, value * 2)};
    out += readRequest(member, kSetValueCode);
    return out;
}

// --- Music display -----------------------------------------------------------------------

QString oldMusicTextCaption(int text) {
    // Any text number but 0, 5 and 6 gets "Kanaal n", also numbers outside 0..6.
    switch (text) {
    case 0:
        return QStringLiteral("Uit");
    case 5:
        return QStringLiteral("Vol op");
    case 6:
        return QStringLiteral("Vol af");
    default:
        return QStringLiteral("Kanaal %1").arg(text);
    }
}

int oldMusicTextRow(int text) {
    // Text 0 starts at row 5 and text 6 at row 35, so its four rows end at 38, the last of
    // kOldMusicProgrammed.
    return 5 + 5 * text;
}

Status checkMusicDisplayPage(const MusicDisplayPage& page) {
    for (int i = 0; i < kOldMusicTexts; ++i) {
        // value(i) gives an empty text for a list shorter than seven, which passes and is stored
        // as blanks.
        if (const Status s = checkText(oldMusicTextCaption(i), page.texts.value(i)); !s)
            return s;
    }
    return {};
}

QList<RowWrite> musicDisplayWrites(const MusicDisplayPage& page) {
    // The amplifier link is written first, then the seven texts in order.
    QList<RowWrite> writes{linkRow(kOldAmplifierRow, page.amplifierId)};
    for (int i = 0; i < kOldMusicTexts; ++i)
        writes += oldTextRows(oldMusicTextRow(i), page.texts.value(i));
    return writes;
}

MusicDisplayPage musicDisplayOf(const QList<ActionRow>& rows) {
    MusicDisplayPage page;
    if (const ActionRow* link = rowOf(rows, kOldAmplifierRow))
        page.amplifierId = link->actionId;
    for (int i = 0; i < kOldMusicTexts; ++i)
        page.texts << oldTextOf(rows, oldMusicTextRow(i));
    return page;
}

QList<SlotValue> oldDisplayRowSlots(const ModuleMember& member, const ActionRow& row) {
    // An off row or a reserved slot writes nothing.
    if (!row.onOff || isReservedSlot(member, row.actionNr))
        return {};
    return slotsOfRow(PayloadKind::Standard, member, row);
}

QList<SlotValue> oldMusicDisplayRowSlots(const ModuleMember& member, const ActionRow& row) {
    // Every row from 2 to 38 goes through slotsOfRow, whether on or off; rows outside write
    // nothing.
    if (!kOldMusicProgrammed.contains(row.actionNr))
        return {};
    return slotsOfRow(PayloadKind::Standard, member, row);
}

// --- Temperature sensor ------------------------------------------------------------------

QString oldSensorView(bool cooling) {
    // Heating gives "ActionNr >=4 and ActionNr <= 15", cooling "ActionNr >=18 and ActionNr <= 29".
    const SlotRange rows = cooling ? kOldCoolingRows : kOldHeatingRows;
    return QStringLiteral("ActionNr >=%1 and ActionNr <= %2").arg(rows.first).arg(rows.last);
}

QList<SlotValue> oldSensorRowSlots(const ModuleMember& member, const ActionRow& row) {
    if (!kOldHeatingRows.contains(row.actionNr) && !kOldCoolingRows.contains(row.actionNr))
        return {};
    // An off row inside the ranges still writes a telegram, (255, 255), instead of its payload.
    if (!row.onOff)
        return {{row.actionNr, Telegram::raw(255, 255)}};
    return slotsOfRow(PayloadKind::Standard, member, row);
}

QList<SlotValue> oldSensorFieldSlots(const ModuleMember& member) {
    // The settings slot comes from the member's ModInfo fields, not from any action row.
    return {{kOldSensorSettingsSlot, Telegram::raw(member.modInfo(1), member.modInfo(2))}};
}

Result<bus::Sequence> oldSensorSettings(const ModuleMember& member, const QString& frequency,
                                        const QString& delta) {
    // byteSettings checks both texts and refuses before anything is sent; its results come in the
    // order given, frequency then delta.
    const auto values = byteSettings(
        {{QStringLiteral("Herhalingsfreq(sec)"), frequency}, {QStringLiteral("Delta T"), delta}});
    if (!values)
        return values.error();
    return writeValue(member, values->at(0), values->at(1), kOldSensorSettingsSlot);
}

bus::Sequence oldSensorSetValueTest(const ModuleMember& member, int value) {
    // Here the doubled value is the request code itself: 21 degrees sends code 42.
    return readRequest(member, value * 2);
}

} // namespace zvr::modules
