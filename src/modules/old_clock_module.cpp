/*
 * Packs the older clock display's timer rows and module clock into slot telegrams, checks their
 * time fields against fixed ranges, and turns legacy clock lines into edits of an action row. For
 * a timer row, oldClockRowRefusal checks the fields, oldClockTimerSlots packs three slots, and
 * programSlots turns them into a bus sequence. Setting the clock follows the same path:
 * checkOldClockTime runs first, then oldClockTimeSlots writes BCD slots. For a legacy line,
 * legacyClockLineOf reads it, convertLegacyClockLine chooses Refused, Erased, Filled or
 * NeedsLookup, and applyLegacyLine writes that result into the selected action row.
 */
#include "modules/old_clock_module.h"

#include "bus/sequences.h"
#include "data/table.h"
#include "modules/button_module.h"
#include "modules/clock_module.h"
#include "modules/module_tables.h"
#include "modules/read_out.h"
#include "modules/slot_image.h"

namespace zvr::modules {

namespace {

using bus::Telegram;

// Keeps the low eight bits, so an overflowing sum wraps instead of failing. For example, 300
// becomes 44.
int byteOf(int value) {
    return value & 0xFF;
}

int intOf(const data::Table& t, const QString& column) {
    return t.value(column).toInt();
}

} // namespace

// A timer number outside 1..kOldClockTimers gives an empty list, so nothing is programmed for that
// row.
QList<SlotValue> oldClockTimerSlots(const ActionRow& row) {
    const int timer = row.actionNr;
    if (timer < 1 || timer > kOldClockTimers)
        return {};
    // Splits the hour into a pm bit and a 12-hour value: 14 gives pm 1 and h 2, and 12 gives pm 1
    // and h 0. The pm bit is bit 7 of the seconds byte, and the on flag is bit 7 of the minutes
    // byte. With sec 30 and pm set, the first byte is 158.
    const int pm = row.uur >= 12 ? 1 : 0;
    const int h = row.uur - 12 * pm;
    // The second slot packs h into the low nibble with maand above it, and dag into five bits with
    // weekNr above it. The ranges in oldClockTimeFields keep each part inside its bits.
    const int first = oldClockTimerFirstSlot(timer);
    return {
        {first,
         Telegram::raw(byteOf(row.sec + 128 * pm), byteOf(row.minutes + (row.onOff ? 128 : 0)))},
        {first + 1, Telegram::raw(byteOf(h + 16 * row.maand), byteOf(row.dag + 32 * row.weekNr))},
        {first + 2, Telegram::raw(byteOf(row.aad), byteOf(row.agr + row.function))}};
}

QList<SlotValue> oldClockRowSlots(const ModuleMember& member, const ActionRow& row) {
    Q_UNUSED(member);
    return oldClockTimerSlots(row);
}

// Rows outside the timer range are not refused, because they produce no slots anyway.
QString oldClockRowRefusal(const ActionRow& row) {
    if (row.actionNr < 1 || row.actionNr > kOldClockTimers)
        return {};
    // This order must match the order of oldClockTimeFields (Sec, Min, Uur, WeekNr, Dag, Maand),
    // since fields[i] is checked against values[i].
    const int values[] = {row.sec, row.minutes, row.uur, row.weekNr, row.dag, row.maand};
    const QList<TimeField>& fields = oldClockTimeFields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TimeField& f = fields[i];
        const int value = values[i];
        if (value < f.least || value > f.most)
            return QStringLiteral("timer %1, %2 is %3, niet van %4 tot %5")
                .arg(row.actionNr)
                .arg(f.field)
                .arg(value)
                .arg(f.least)
                .arg(f.most);
    }
    return {};
}

// An invalid timer number yields programSlots of an empty list.
bus::Sequence programOldClockTimer(const ModuleMember& member, const ActionRow& row) {
    return programSlots(member, oldClockTimerSlots(row));
}

namespace {

// Each grid column's title is the field name itself.
QList<std::pair<QString, QString>> sameTitles(const QStringList& fields) {
    QList<std::pair<QString, QString>> columns;
    for (const QString& f : fields)
        columns.append({f, f});
    return columns;
}

} // namespace

QList<std::pair<QString, QString>> oldClockGridColumns() {
    return sameTitles({QStringLiteral("Sec"), QStringLiteral("Min"), QStringLiteral("Uur"),
                       QStringLiteral("WeekNr"), QStringLiteral("Dag"), QStringLiteral("Maand"),
                       QStringLiteral("AName"), QStringLiteral("Agr"), QStringLiteral("Aad"),
                       QStringLiteral("Afct"), QStringLiteral("On_Off"),
                       QStringLiteral("ActionNr")});
}

const QList<TimeField>& oldClockTimeFields() {
    // The bounds also fit the packing in oldClockTimerSlots. A maand of at most 12 stays below 16,
    // a weekNr of at most 7 fits three bits, and a dag of at most 31 fits five bits.
    static const QList<TimeField> fields = {
        {QStringLiteral("Sec"), 0, 59}, {QStringLiteral("Min"), 0, 59},
        {QStringLiteral("Uur"), 0, 23}, {QStringLiteral("WeekNr"), 0, 7},
        {QStringLiteral("Dag"), 0, 31}, {QStringLiteral("Maand"), 0, 12}};
    return fields;
}

// Matches names without regard to case and returns a pointer into the given list. The pointer
// stays valid only while that list lives; the static list behind oldClockTimeField lives for the
// whole program.
const TimeField* timeFieldIn(const QList<TimeField>& fields, const QString& field) {
    for (const TimeField& f : fields) {
        if (f.field.compare(field, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const TimeField* oldClockTimeField(const QString& field) {
    return timeFieldIn(oldClockTimeFields(), field);
}

namespace {

// Matches names with case. An unknown name reads as 0, which passes any field whose least value is
// 0.
int timeFieldValue(const ActionRow& row, const QString& field) {
    const std::pair<const char*, int> values[] = {{"Sec", row.sec}, {"Min", row.minutes},
                                                  {"Uur", row.uur}, {"WeekNr", row.weekNr},
                                                  {"Dag", row.dag}, {"Maand", row.maand}};
    for (const auto& [name, value] : values) {
        if (field == QLatin1String(name))
            return value;
    }
    return 0;
}

} // namespace

// Stops at the first field out of range, and the error says nothing was sent. An empty Status
// means every field passed.
Status checkTimeFields(const ActionRow& row, const QList<TimeField>& fields) {
    for (const TimeField& f : fields) {
        const int value = timeFieldValue(row, f.field);
        if (value < f.least || value > f.most)
            return makeError(QStringLiteral("Timer %1: %2 moet tussen %3 en %4 liggen (nu %5); "
                                            "er is niets verzonden.")
                                 .arg(row.actionNr)
                                 .arg(f.field)
                                 .arg(f.least)
                                 .arg(f.most)
                                 .arg(value));
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// The module clock

Status checkOldClockTime(const OldClockTime& t) {
    // Here dag is the weekday (0..7) and dd is the day of the month. The year jj may run up to
    // 9999, but only its last two digits are sent.
    const struct {
        const char* name;
        int value;
        int least;
        int most;
    } fields[] = {{"sec", t.sec, 0, 59}, {"min", t.min, 0, 59}, {"uur", t.uur, 0, 23},
                  {"dag", t.dag, 0, 7},  {"dd", t.dd, 0, 31},   {"mm", t.mm, 0, 12},
                  {"jj", t.jj, 0, 9999}};
    for (const auto& f : fields) {
        if (f.value < f.least || f.value > f.most)
            return makeError(QStringLiteral("\"%1\" moet tussen %2 en %3 liggen (nu %4).")
                                 .arg(QString::fromLatin1(f.name))
                                 .arg(f.least)
                                 .arg(f.most)
                                 .arg(f.value));
    }
    return {};
}

// Every value is sent as BCD except dag, which goes out raw. The year keeps jj % 100, so a year of
// 1999 is sent as toBcd(99). The fourth slot's second byte is always 0.
QList<SlotValue> oldClockTimeSlots(const OldClockTime& t) {
    const int s = kOldClockTimeSlot;
    return {{s, Telegram::raw(toBcd(t.sec), toBcd(t.min))},
            {s + 1, Telegram::raw(toBcd(t.uur), t.dag)},
            {s + 2, Telegram::raw(toBcd(t.dd), toBcd(t.mm))},
            {s + 3, Telegram::raw(toBcd(t.jj % 100), 0)}};
}

Result<bus::Sequence> writeOldClockTime(const ModuleMember& member, const OldClockTime& time) {
    // Checks the time before building anything, so an invalid time yields only the error and no
    // sequence.
    if (const Status s = checkOldClockTime(time); !s)
        return s.error();
    return programSlots(member, oldClockTimeSlots(time));
}

bus::Sequence oldClockTakeOver(const ModuleMember& member) {
    return readRequest(member, kOldClockTakeOverCode);
}

// The weekday is not taken from the moment; the caller passes it in as dag.
OldClockTime oldClockTimeOf(const QDateTime& moment, int dag) {
    const QDate d = moment.date();
    const QTime t = moment.time();
    return {t.second(), t.minute(), t.hour(), dag, d.day(), d.month(), d.year()};
}

QString pcTimeCaption(const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime t = moment.time();
    // The fields are not zero-padded, so a time of 9:05:07 shows as "9:5:7".
    return QStringLiteral("%1/%2/%3      %4:%5:%6")
        .arg(d.day())
        .arg(d.month())
        .arg(d.year())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

// ---------------------------------------------------------------------------------------
// Old lines

int legacyWeekNr(const QVariant& weekday, LegacyWeekday rule) {
    // Under the PanelText rule, "A" maps to 10, which lies outside WeekNr's 0..7 range. Any other
    // text goes through toInt, so text that is no number gives 0.
    const QString text = weekday.toString().trimmed();
    if (rule == LegacyWeekday::PanelText &&
        text.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        return 10;
    return text.toInt();
}

// Reads the table's current values, one column per field. Address and group stay QVariants so
// legacyTargetOf can tell empty from non-numeric.
LegacyClockLine legacyClockLineOf(const data::Table& lines) {
    LegacyClockLine l;
    l.sec = intOf(lines, QStringLiteral("SEC"));
    l.min = intOf(lines, QStringLiteral("MIN"));
    l.uur = intOf(lines, QStringLiteral("UUR"));
    l.weekday = lines.value(QStringLiteral("WEEKDAG"));
    l.dag = intOf(lines, QStringLiteral("DAG"));
    l.maand = intOf(lines, QStringLiteral("MAAND"));
    l.address = lines.value(QStringLiteral("ACTIEADRES"));
    l.group = lines.value(QStringLiteral("ACTIEGROEP"));
    l.function = intOf(lines, QStringLiteral("ACTIEFCT"));
    return l;
}

// Maps 1..16 onto 0..240 in steps of 16; for example, 3 gives 32. Any other value gives 0.
int legacyClockFunction(int actieFct) {
    return actieFct >= 1 && actieFct <= 16 ? (actieFct - 1) * 16 : 0;
}

namespace {

// One part of a legacy target: empty, a number, or text that is no number.
struct TargetPart {
    bool empty = false;
    std::optional<int> number;
};
// A null or blank value counts as empty. Text such as "x" is not empty but has no number.
TargetPart targetPart(const QVariant& value) {
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (text.isEmpty())
        return {true, std::nullopt};
    bool ok = false;
    const int n = text.toInt(&ok);
    return {false, ok ? std::optional<int>(n) : std::nullopt};
}

} // namespace

void resolveLegacyTarget(LegacyLineFill& fill, int address, int group,
                         const data::Table& memberView) {
    // Exactly one member at the address and group fills ActionID. No match, or several, leaves the
    // row for the lookup to settle.
    const QStringList matches = membersAt(memberView, address, group);
    if (matches.size() == 1) {
        fill.values.append({QStringLiteral("ActionID"), matches.first()});
        fill.outcome = LegacyLineFill::Outcome::Filled;
    } else {
        // Off and without a target until the lookup's pick names one: a row left on here
        // would send to 0/0 when the lookup is closed without a pick.
        for (auto& [field, value] : fill.values) {
            if (field == QLatin1String("On_Off"))
                value = false;
        }
        fill.values.append({QStringLiteral("ActionID"), QString()});
        fill.outcome = LegacyLineFill::Outcome::NeedsLookup;
        fill.lookupFilter = addressGroupFilter(address, group);
    }
}

std::optional<std::pair<int, int>> legacyTargetOf(const QVariant& address, const QVariant& group,
                                                  QString* refusal) {
    const TargetPart a = targetPart(address);
    const TargetPart g = targetPart(group);
    // Comparing the optional with 0 is false when there is no number. So a part counts as none
    // only when it is empty or exactly 0, and both none mean "erase".
    const bool aNone = a.empty || a.number == 0;
    const bool gNone = g.empty || g.number == 0;
    if (aNone && gNone)
        return std::pair<int, int>{0, 0};
    // Otherwise both parts must be numbers from 0 to 255. Address "5" with an empty group is
    // refused, because the empty group has no number.
    if (!a.number || !g.number || *a.number < 0 || *a.number > 255 || *g.number < 0 ||
        *g.number > 255) {
        if (refusal)
            *refusal = QStringLiteral("Adres '%1' en groep '%2' vormen geen doel; er is niets "
                                      "overgenomen.")
                           .arg(address.toString().trimmed(), group.toString().trimmed());
        return std::nullopt;
    }
    return std::pair<int, int>{*a.number, *g.number};
}

LegacyLineFill convertLegacyClockLine(const LegacyClockLine& line, LegacyWeekday rule,
                                      const data::Table& memberView) {
    LegacyLineFill fill;
    // The target is decided first, so a refused or erased line returns before any field values are
    // set.
    const auto target = legacyTargetOf(line.address, line.group, &fill.message);
    if (!target) {
        fill.outcome = LegacyLineFill::Outcome::Refused;
        return fill;
    }
    const auto [address, group] = *target;
    if (address == 0 && group == 0) {
        fill.outcome = LegacyLineFill::Outcome::Erased;
        return fill;
    }
    // On_Off starts true here, but resolveLegacyTarget turns it off when a lookup is needed.
    fill.values = {{QStringLiteral("Sec"), line.sec},
                   {QStringLiteral("Min"), line.min},
                   {QStringLiteral("Uur"), line.uur},
                   {QStringLiteral("WeekNr"), legacyWeekNr(line.weekday, rule)},
                   {QStringLiteral("Dag"), line.dag},
                   {QStringLiteral("Maand"), line.maand},
                   {QStringLiteral("On_Off"), true},
                   {QStringLiteral("Function"), legacyClockFunction(line.function)}};
    resolveLegacyTarget(fill, address, group, memberView);
    return fill;
}

// Clears the row to function 0, no target, off, and every time field at 0.
Status eraseOldClockRow(data::Table& actions) {
    QList<std::pair<QString, QVariant>> values = {{QStringLiteral("Function"), 0},
                                                  {QStringLiteral("ActionID"), QString()},
                                                  {QStringLiteral("On_Off"), false}};
    for (const TimeField& f : oldClockTimeFields())
        values.append({f.field, 0});
    return editActionRow(actions, values);
}

// Without a selected row nothing is changed. Erased calls the caller's erase function, and Refused
// returns the refusal text from legacyTargetOf as the error.
Status applyLegacyLine(const LegacyLineFill& fill, data::Table& actions, RowErase erase) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    switch (fill.outcome) {
    case LegacyLineFill::Outcome::Erased:
        return erase(actions);
    case LegacyLineFill::Outcome::Filled:
    case LegacyLineFill::Outcome::NeedsLookup:
        return editActionRow(actions, fill.values);
    case LegacyLineFill::Outcome::Refused:
        return makeError(fill.message);
    }
    return {};
}

} // namespace zvr::modules
