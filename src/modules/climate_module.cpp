/*
 * Turns a climate module member's stored fields and action rows into slot telegrams and program
 * sequences, and checks what the installer types before anything is stored or sent. The sensor
 * side maps ModInfo1 to ModInfo10 onto slots 2 to 7. It checks typed settings and comforts through
 * thermostatFields and comfortHalfDegrees, then builds either the settings program or a page
 * program, which writes the page's own slots followed by the page's rows. The display side pads
 * texts to eight characters and spreads them, two characters per slot, over four slots.
 * SetPointRefresh holds the only state here: a start time and a running flag.
 */
#include "modules/climate_module.h"

#include "bus/climate_display.h"
#include "bus/sequences.h"
#include "modules/sensor_module.h"
#include "modules/slot_image.h"

#include <algorithm>
#include <cmath>

namespace zvr::modules {

namespace {

using bus::Telegram;

QString modInfo(int n) {
    return QStringLiteral("ModInfo%1").arg(n);
}

// Both bytes are cut to their low eight bits, so a field of 300 goes out as 44 instead of spilling
// into the other byte; the alarms are clamped earlier, in doubled.
SlotValue slot(int number, int byte0, int byte1) {
    return {number, Telegram::raw(byte0 & 0xFF, byte1 & 0xFF)};
}

// An alarm in whole degrees as the module takes it, in half degrees (0 to 127 fit the byte;
// one outside is refused before it gets here).
int doubled(int degrees) {
    // Computed wide: a stored field of any size never overflows here.
    return int(std::clamp<qint64>(qint64(degrees) * 2, 0, 255));
}

// ModInfo7 and ModInfo8 are the two fields that must also fit once doubled.
bool alarmField(int modInfo) {
    return modInfo == 7 || modInfo == 8;
}

// The program sequences of the slots, in the order given, then those of the rows.
bus::Sequence withRows(const ModuleMember& member, QList<SlotValue> written, QList<ActionRow> rows,
                       RowSlotsRule rule) {
    // Stable, so rows with the same ActionNr keep the order they were given in, and the earlier
    // row's slots come first in the program.
    std::stable_sort(rows.begin(), rows.end(), [](const ActionRow& a, const ActionRow& b) {
        return a.actionNr < b.actionNr;
    });
    for (const ActionRow& row : rows)
        written += rule(member, row);
    return programSlots(member, written);
}

} // namespace

// --- Temperature sensor ------------------------------------------------------------------

SlotRange climatePageRows(ClimatePage page) {
    // Each page owns eight consecutive rows from 8 on: the maximum alarm page (3) starts at 8 + 24
    // = 32, so it owns rows 32 to 39.
    const int first = 8 + 8 * static_cast<int>(page);
    return {first, first + 7};
}

QString climatePageView(ClimatePage page) {
    const SlotRange rows = climatePageRows(page);
    return QStringLiteral("ActionNr >=%1 and ActionNr <= %2").arg(rows.first).arg(rows.last);
}

QString climatePageCaption(ClimatePage page) {
    switch (page) {
    case ClimatePage::Comforts:
        return QStringLiteral("Comforts");
    case ClimatePage::ExtraPower:
        return QStringLiteral("Extra vermogen");
    case ClimatePage::MinimumAlarm:
        return QStringLiteral("Minimum Alarm");
    case ClimatePage::MaximumAlarm:
        return QStringLiteral("Maximum Alarm");
    }
    // Reached only for a value outside the four enumerators, which gives an empty caption.
    return {};
}

QList<SlotValue> thermostatFieldSlots(const ModuleMember& m) {
    // Positions 0 to 5 of this list stand for slots 2 to 7, and thermostatSettingsProgram and
    // thermostatPageProgram pick slots by position, so the order must not change.
    return {slot(2, 0, m.modInfo(5)),
            slot(3, 0, m.modInfo(10)),
            slot(4, m.modInfo(9), m.modInfo(6)),
            slot(5, doubled(m.modInfo(7)), doubled(m.modInfo(8))),
            slot(6, m.modInfo(1), m.modInfo(2)),
            slot(7, m.modInfo(3), m.modInfo(4))};
}

QString thermostatProgramRefusal(const ModuleMember& member) {
    // ModInfo7 is checked before ModInfo8, so when both are out of range only the minimum alarm is
    // named.
    for (const int n : {7, 8}) {
        const int degrees = member.modInfo(n);
        if (degrees < 0 || degrees > kHighestAlarm)
            return QStringLiteral("%1 (%2): ModInfo%3 (%4) is %5, geen temperatuur van 0 tot "
                                  "%6 °C; er is niets verzonden")
                .arg(member.member.name, member.member.memberId)
                .arg(n)
                .arg(thermostatFieldCaption(n))
                .arg(degrees)
                .arg(kHighestAlarm);
    }
    return {};
}

QList<SlotValue> thermostatRowSlots(const ModuleMember& member, const ActionRow& row) {
    // Rows 8 to 39 belong to the four pages; any other ActionNr, such as 40, yields no slot.
    if (!kThermostatRows.contains(row.actionNr))
        return {};
    return slotsOfRow(PayloadKind::Standard, member, row);
}

QStringList comfortValues(const ModuleMember& member, const QLocale& locale) {
    QStringList values;
    for (int n = 1; n <= 4; ++n)
        values << bus::halfDegreesText(member.modInfo(n), locale);
    return values;
}

Result<QList<int>> comfortHalfDegrees(const QStringList& typed, const QLocale& locale) {
    QList<int> values;
    for (int n = 1; n <= 4; ++n) {
        // A missing entry reads as an empty string, which does not parse, so a list shorter than
        // four is refused at the first comfort it lacks.
        const QString text = typed.value(n - 1).trimmed();
        bool ok = false;
        double degrees = locale.toDouble(text, &ok);
        // A text the user's locale rejects is tried once more in the C locale, so '21.5' is also
        // taken where the comma is the separator.
        if (!ok)
            degrees = QLocale::c().toDouble(text, &ok);
        // NaN passes both range comparisons, so the finiteness test is what refuses it.
        if (!ok || !std::isfinite(degrees) || degrees < 0 || degrees > 127.5)
            return makeError(QStringLiteral("Comfort%1: '%2' is geen temperatuur van 0 tot "
                                            "127,5 °C; er is niets bewaard of verzonden")
                                 .arg(n)
                                 .arg(typed.value(n - 1)));
        // Rounded to the nearest half degree, halves away from zero: 21,3 gives 42,6 and so 43;
        // 21,25 gives 42,5 and so 43; 127,5 gives 255, the top of the byte.
        values << static_cast<int>(std::lround(degrees * 2));
    }
    return values;
}

QString thermostatFieldCaption(int n) {
    switch (n) {
    case 5:
        return QStringLiteral("Meetvertraging");
    case 6:
        return QStringLiteral("Extra vermogen");
    case 7:
        return QStringLiteral("Minimum Alarm");
    case 8:
        return QStringLiteral("Maximum Alarm");
    case 9:
        return QStringLiteral("Afwijking negatief");
    case 10:
        return QStringLiteral("Afwijking positief");
    default:
        // Fields without a caption of their own, such as the comforts, are named by their field
        // name, for instance ModInfo3.
        return modInfo(n);
    }
}

Result<QList<int>> thermostatFields(const QList<std::pair<int, QString>>& typed) {
    QList<TypedSetting> settings;
    for (const auto& [field, text] : typed)
        settings << TypedSetting{thermostatFieldCaption(field), text};
    // byteSettings gets the captions, so its refusal already names the field; the loop below reads
    // its values by the position of each field in typed.
    const auto values = byteSettings(settings);
    if (!values)
        return values.error();
    // The alarms travel doubled in one byte.
    for (int i = 0; i < typed.size(); ++i) {
        const int field = typed[i].first;
        // A value can pass as a byte and still be too big for an alarm: 130 fits 0 to 255, but
        // doubled it would be 260.
        if (alarmField(field) && (*values)[i] > kHighestAlarm)
            return makeError(QStringLiteral("%1: '%2' is geen temperatuur van 0 tot %3 °C; er "
                                            "is niets verzonden")
                                 .arg(thermostatFieldCaption(field))
                                 .arg((*values)[i])
                                 .arg(kHighestAlarm));
    }
    return values;
}

Result<ThermostatSettings> thermostatSettings(const ThermostatTyped& t) {
    // The order of these pairs fixes the positions read back below: position 0 is the delay and 5
    // the positive deviation.
    const auto values = thermostatFields({{5, t.delay},
                                          {6, t.extraTime},
                                          {7, t.minAlarm},
                                          {8, t.maxAlarm},
                                          {9, t.negative},
                                          {10, t.positive}});
    if (!values)
        return values.error();
    return ThermostatSettings{(*values)[0], (*values)[1], (*values)[2],
                              (*values)[3], (*values)[4], (*values)[5]};
}

std::optional<ClimatePage> fieldPage(int modInfo) {
    switch (modInfo) {
    case 6:
        return ClimatePage::ExtraPower;
    case 7:
        return ClimatePage::MinimumAlarm;
    case 8:
        return ClimatePage::MaximumAlarm;
    default:
        return std::nullopt;
    }
}

Result<QList<int>> thermostatFieldsOnPage(const QList<std::pair<int, QString>>& typed,
                                          std::optional<ClimatePage> shown) {
    // One at a time, in order: the first field refused is the one named.
    QList<int> values;
    // Each field is checked alone, so the values come back in the order of typed, and checking
    // stops at the first refusal.
    for (const auto& one : typed) {
        const auto value = thermostatFields({one});
        if (!value) {
            const std::optional<ClimatePage> page = fieldPage(one.first);
            // A field shown on every page, or on the open page, gets no hint; with no page chosen,
            // any field that has a page gets one.
            if (!page || page == shown)
                return value.error();
            return makeError(QStringLiteral("%1. Het veld staat op de pagina \"%2\".")
                                 .arg(value.errorText(), climatePageCaption(*page)));
        }
        values << value->first();
    }
    return values;
}

QList<int> pageFields(ClimatePage page) {
    switch (page) {
    case ClimatePage::Comforts:
        return {};
    case ClimatePage::ExtraPower:
        // The extra power page also reads the negative deviation, because slot 4 carries it beside
        // the extra power time.
        return {9, 6};
    case ClimatePage::MinimumAlarm:
    case ClimatePage::MaximumAlarm:
        return {7, 8};
    }
    return {};
}

QList<std::pair<QString, int>> settingsFields(const ThermostatSettings& s) {
    return {{modInfo(5), s.delay},    {modInfo(6), s.extraTime}, {modInfo(7), s.minAlarm},
            {modInfo(8), s.maxAlarm}, {modInfo(9), s.negative},  {modInfo(10), s.positive}};
}

QList<std::pair<QString, int>> comfortFields(const QList<int>& halfDegrees) {
    QList<std::pair<QString, int>> fields;
    for (int n = 1; n <= halfDegrees.size(); ++n)
        fields.append({modInfo(n), halfDegrees[n - 1]});
    return fields;
}

bus::Sequence thermostatSettingsProgram(const ModuleMember& member) {
    const QList<SlotValue> all = thermostatFieldSlots(member);
    // Positions 0, 1 and 2 are slots 2, 3 and 4.
    return programSlots(member, {all[0], all[1], all[2]});
}

bus::Sequence thermostatPageProgram(const ModuleMember& member, ClimatePage page,
                                    const QList<ActionRow>& rows) {
    const QList<SlotValue> all = thermostatFieldSlots(member); // slots 2 .. 7
    QList<SlotValue> own;
    // Positions 4 and 5 are slots 6 and 7, position 2 is slot 4, and position 3 is slot 5, which
    // holds both alarms, so the two alarm pages write the same slot.
    switch (page) {
    case ClimatePage::Comforts:
        own = {all[4], all[5]};
        break;
    case ClimatePage::ExtraPower:
        own = {all[2]};
        break;
    case ClimatePage::MinimumAlarm:
    case ClimatePage::MaximumAlarm:
        own = {all[3]};
        break;
    }
    QList<ActionRow> inPage;
    for (const ActionRow& row : rows) {
        // Rows outside the page's own eight are dropped even when they are passed in, so a wider
        // view never programs another page's rows.
        if (climatePageRows(page).contains(row.actionNr))
            inPage << row;
    }
    return withRows(member, own, inPage, thermostatRowSlots);
}

bus::Sequence comfortCommand(const ModuleMember& member, int n) {
    // Comfort 3 asks for code 13; n is not checked here.
    return readRequest(member, kComfortCodeBase + n);
}

int directSetPointByte(double degrees) {
    // The cast truncates before the clamp: 21,7 gives 43,4 and so 43; a negative value ends at 0,
    // and 128 or more ends at 255.
    return std::clamp(static_cast<int>(degrees * 2), 0, 255);
}

bus::Sequence directSetPoint(const ModuleMember& member, double degrees) {
    const int v = directSetPointByte(degrees);
    return {bus::Telegram::raw(v, 0x70), bus::Telegram::raw(v, 0xC0),
            bus::Telegram::raw(member.address(), 0xB0 + member.group())};
}

bool SetPointRefresh::due(qint64 nowMs) {
    // Before start, or less than kWaitMs after it, the answer is no. Started at 1000, a look at
    // 2999 gives false and one at 3000 gives true; every look after that gives false until start
    // is called again.
    if (!m_running || nowMs - m_startMs < kWaitMs)
        return false;
    // Clearing the flag here is what makes the wait fire only once.
    m_running = false;
    return true;
}

// --- Thermostat display ------------------------------------------------------------------

int displayTextLoc(int text) {
    return 15 + 4 * text;
}

QString displayTextCaption(int text) {
    // 0 to 3 read as Comfort1 to Comfort4, 4 is Man Temp, and every number above 4 reads as Save.
    if (text < 4)
        return QStringLiteral("Comfort%1").arg(text + 1);
    return text == 4 ? QStringLiteral("Man Temp") : QStringLiteral("Save");
}

Result<QString> displayText(const QString& typed) {
    // A text of exactly eight passes unpadded.
    if (typed.size() > kDisplayTextLength)
        return makeError(QStringLiteral("De tekst '%1' is langer dan %2 karakters; er is niets "
                                        "verzonden")
                             .arg(typed)
                             .arg(kDisplayTextLength));
    return typed.leftJustified(kDisplayTextLength, QLatin1Char(' '));
}

QList<SlotValue> displayTextSlots(int loc, const QString& padded) {
    const auto code = [&padded](int index) {
        // Positions past the end read as 0, and like any character whose low byte is 0, they go
        // out as 32, the blank.
        const int c = index < padded.size() ? padded.at(index).unicode() & 0xFF : 0;
        return c == 0 ? 32 : c;
    };
    QList<SlotValue> written;
    // Slot loc + i gets characters 2i - 2 and 2i - 1, counting from zero. With loc 15 and
    // 'Comfort1', slot 16 holds 'C' and 'o' and slot 19 holds 't' and '1'. Only the first eight
    // characters are ever read.
    for (int i = 1; i <= 4; ++i)
        written << slot(loc + i, code(2 * i - 2), code(2 * i - 1));
    return written;
}

bus::Sequence displayTextProgram(const ModuleMember& member, int loc, const QString& padded) {
    return programSlots(member, displayTextSlots(loc, padded));
}

QList<SlotValue> thermostatDisplayRowSlots(const ModuleMember&, const ActionRow& row) {
    // A link row whose ActionID is blank, spaces included, clears its slot to (0, 0) whatever its
    // address fields hold.
    if (row.actionNr == kSensorLinkSlot || row.actionNr == kRelayLinkSlot) {
        if (row.actionId.trimmed().isEmpty())
            return {slot(row.actionNr, 0, 0)};
        return {slot(row.actionNr, row.aad, row.agr)};
    }
    for (int text = 0; text < kDisplayTexts; ++text) {
        const int loc = displayTextLoc(text);
        // Only a text's first row writes, and it writes all four of that text's slots.
        // leftJustified pads but does not cut, so a longer DataName goes out as its first eight
        // characters.
        if (row.actionNr == loc + 1)
            return displayTextSlots(loc, row.dataName.leftJustified(kDisplayTextLength));
    }
    return {};
}

QList<SlotValue> thermostatDisplayFieldSlots(const ModuleMember& member) {
    return {slot(kBacklightSlot, member.modInfo(1), 0)};
}

bus::Sequence displayLinkProgram(const ModuleMember& member, int slotNr, int address, int group) {
    return programSlots(member, {slot(slotNr, address, group)});
}

const QList<DisplayCommand>& displayTestCommands() {
    // Built on the first call and then shared by reference with every caller.
    static const QList<DisplayCommand> commands = {
        {"btnBackLOn", "BackL aan", 4},  {"btnBackLOff", "BackL uit", 5},
        {"btnSaveC1", "Save C1", 7},     {"btnSaveC2", "Save C2", 8},
        {"btnScrollUp", "Scroll op", 9}, {"btnScrollDown", "Scroll af", 10},
        {"btnComfort1", "Comfort1", 11}, {"btnComfort2", "Comfort2", 12},
        {"btnComfort3", "Comfort3", 13}, {"btnComfort4", "Comfort4", 14}};
    return commands;
}

} // namespace zvr::modules
