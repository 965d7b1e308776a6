#include "modules/clock_module.h"

#include "bus/sequences.h"
#include "data/table.h"
#include "modules/module_tables.h"
#include "modules/slot_image.h"

namespace zvr::modules {

namespace {

using bus::Telegram;

constexpr int kFirstTimerSlot = 6;
constexpr int kSlotsPerTimer = 5;
// The hour byte carries flags above the hour: kOnBit in the OnBit form only, and kPulseBit in both
// forms. A target slot read back with kProgramFunction in its high nibble is taken as no target.
constexpr int kOnBit = 0x40;
constexpr int kPulseBit = 0x80;
constexpr int kProgramFunction = 0xF0;

Telegram lineTelegram(const ActionRow& line) {
    // The second byte adds the group and the function, which checkTimer splits again as low and
    // high nibble; both sums are cut to a byte.
    return Telegram::raw(line.aad & 0xFF, (line.agr + line.function) & 0xFF);
}

Status outside(const QString& what, int value, int low, int high) {
    return makeError(QStringLiteral("%1 %2 ligt niet tussen %3 en %4; er is niets verzonden.")
                         .arg(what)
                         .arg(value)
                         .arg(low)
                         .arg(high));
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

int timerFirstSlot(int timer) {
    // Timer 3 starts at 6 + 5 × 2 = 16 and uses slots 16 to 20; the timer number is not checked.
    return kFirstTimerSlot + kSlotsPerTimer * (timer - 1);
}

const QStringList& dayOfWeekTexts() {
    // The code is the index: 0 is all days, 1 to 7 are Monday to Sunday, and 8 to 10 are the three
    // day ranges.
    static const QStringList texts = {
        QStringLiteral("Alle dagen"), QStringLiteral("Maandag"),   QStringLiteral("Dinsdag"),
        QStringLiteral("Woensdag"),   QStringLiteral("Donderdag"), QStringLiteral("Vrijdag"),
        QStringLiteral("Zaterdag"),   QStringLiteral("Zondag"),    QStringLiteral("Ma t/m vr"),
        QStringLiteral("Ma t/m za"),  QStringLiteral("Za t/m zo")};
    return texts;
}

QString dayOfWeekText(int code) {
    return dayOfWeekTexts().value(code);
}

QString weekdayName(int dayOfWeek) {
    // Only the single days 1 to 7 get a name, numbered as QDate numbers them with 1 for Monday; 0
    // and the ranges give an empty name.
    return within(dayOfWeek, 1, 7) ? dayOfWeekText(dayOfWeek) : QString();
}

bool storesOnBit(const QString& version) {
    // Versions beginning with AGD_82 keep the on state as a bit in the hour byte; every other
    // version uses the plain form.
    return version.startsWith(QLatin1String("AGD_82"));
}

TimerForm timerForm(const QString& version) {
    return storesOnBit(version) ? TimerForm::OnBit : TimerForm::Plain;
}

QList<SlotValue> timerSlots(const QString& version, const ActionRow& line1,
                            const ActionRow& line2) {
    return timerSlots(timerForm(version), line1, line2);
}

QList<SlotValue> timerSlots(TimerForm form, const ActionRow& line1, const ActionRow& line2) {
    const int a = line1.actionNr != 0 ? line1.actionNr : line2.actionNr;
    const int pulse = line1.flank == 1 ? kPulseBit : 0;
    const Telegram empty = Telegram::raw(0, 0);
    // In the OnBit form all five slots are written whatever the on state, which rides in the hour
    // byte: hour 7, on, with pulse gives 7 + 0x40 + 0x80 = 0xC7.
    if (form == TimerForm::OnBit) {
        return {
            {a, lineTelegram(line1)},
            {a + 1, lineTelegram(line2)},
            {a + 2, Telegram::raw(line1.minutes, line1.hours + (line1.onOff ? kOnBit : 0) + pulse)},
            {a + 3, Telegram::raw(line1.dayOfWeek, line1.day)},
            {a + 4, Telegram::raw(line1.month, 0)}};
    }
    const bool on = line1.onOff;
    return {{a, on ? lineTelegram(line1) : empty},
            {a + 1, line2.onOff ? lineTelegram(line2) : empty},
            {a + 2, on ? Telegram::raw(line1.minutes, line1.hours + pulse) : empty},
            {a + 3, on ? Telegram::raw(line1.dayOfWeek, line1.day) : empty},
            {a + 4, on ? Telegram::raw(line1.month, 0) : empty}};
}

QList<SlotValue> clockRowSlots(const ModuleMember& member, const ActionRow& row) {
    if (row.reg != 1 && row.reg != 2)
        return {};
    // The other line is a default row with the same ActionNr, so the five slots start at this
    // row's slot; its values reach only slots that are dropped below.
    ActionRow other;
    other.actionNr = row.actionNr;
    const QList<SlotValue> all = row.reg == 1 ? timerSlots(member.version(), row, other)
                                              : timerSlots(member.version(), other, row);
    QList<SlotValue> written;
    for (const SlotValue& s : all) {
        const bool secondSlot = s.slot == row.actionNr + 1;
        if (secondSlot == (row.reg == 2) && !isReservedSlot(member, s.slot))
            written << s;
    }
    return written;
}

QList<SlotValue> clockFieldSlots(const ModuleMember& member) {
    // Only the low byte of ModInfo1 is sent.
    return {{kClockPulseTimerSlot, Telegram::raw(member.modInfo1 & 0xFF, 0)}};
}

// --- The module clock ----------------------------------------------------------------------

int toBcd(int value) {
    // Valid for 0 to 99: 45 gives 45 + 6 × 4 = 69, which is 0x45.
    return value + 6 * (value / 10);
}

int fromBcd(int value) {
    // 0x45 gives 4 × 10 + 5 = 45.
    return (value >> 4) * 10 + (value & 0x0F);
}

ClockTime clockTimeOf(const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime t = moment.time();
    // QDate numbers the weekday 1 for Monday to 7 for Sunday, the same codes dayOfWeekTexts uses
    // for single days.
    return {t.second(), t.minute(), t.hour(), d.dayOfWeek(), d.day(), d.month()};
}

Status checkClockTime(const ClockTime& t) {
    // Fields are checked from seconds to month, and only the first out of range is named; the day
    // is not checked against the month, so 31/2 passes.
    if (!within(t.seconds, 0, 59))
        return outside(QStringLiteral("Seconden"), t.seconds, 0, 59);
    if (!within(t.minutes, 0, 59))
        return outside(QStringLiteral("Minuten"), t.minutes, 0, 59);
    if (!within(t.hours, 0, 23))
        return outside(QStringLiteral("Uren"), t.hours, 0, 23);
    if (!within(t.dayOfWeek, 1, 7))
        return outside(QStringLiteral("Weekdag"), t.dayOfWeek, 1, 7);
    if (!within(t.day, 1, 31))
        return outside(QStringLiteral("Dag"), t.day, 1, 31);
    if (!within(t.month, 1, 12))
        return outside(QStringLiteral("Maand"), t.month, 1, 12);
    return {};
}

QList<SlotValue> clockSlots(const ClockTime& t) {
    // Every field is BCD except the weekday, which is sent as it is; for 1 to 7 both encodings
    // agree.
    return {{kClockTimeSlot, Telegram::raw(toBcd(t.seconds), toBcd(t.minutes))},
            {kClockTimeSlot + 1, Telegram::raw(toBcd(t.hours), t.dayOfWeek)},
            {kClockTimeSlot + 2, Telegram::raw(toBcd(t.day), toBcd(t.month))}};
}

Result<bus::Sequence> setClockSequence(const ModuleMember& member, const ClockTime& time) {
    // A refused time returns before any slot is built, so nothing is sent.
    if (const Status s = checkClockTime(time); !s)
        return s.error();
    return programSlots(member, clockSlots(time));
}

QString clockLine(const ClockTime& t) {
    // Numbers are not padded: 9:05:03 reads 9:5:3.
    return QStringLiteral("%1 %2/%3, %4:%5:%6")
        .arg(weekdayName(t.dayOfWeek))
        .arg(t.day)
        .arg(t.month)
        .arg(t.hours)
        .arg(t.minutes)
        .arg(t.seconds);
}

// --- The timer lists -------------------------------------------------------------------------

QString timerListLine(int timer, const TimerListEntry& e) {
    // When the timer is used, the description is ActionInfo, or the target's name when ActionInfo
    // is empty.
    if (!e.on)
        return QStringLiteral("%1 - Niet gebruikt").arg(timer);
    // The description and the target's name are the installer's text: joined as they are,
    // never read for placeholders.
    const QString description = e.info.isEmpty() ? e.aName : e.info;
    return QString::number(timer) + QStringLiteral(" - ") + description + QStringLiteral(" - ") +
           e.aDow + QStringLiteral(" @ ") + QString::number(e.hours) + QLatin1Char(':') +
           QString::number(e.minutes);
}

// --- The PC touch panel's timer selector ------------------------------------------------

QStringList timerSelectorHeading() {
    return {QStringLiteral(" Selecteer hieronder een actie"), QString(30, QLatin1Char('-'))};
}

QString timerSelectorEntry(int timer, const TimerSelectorLine& line) {
    // A timer counts as unused only when both texts are empty, whatever its on state; a disabled
    // timer that has a description is listed with a suffix instead.
    if (line.info.isEmpty() && line.aName.isEmpty())
        return QStringLiteral("%1 - Niet gebruikt").arg(timer);
    const QString description = line.info.isEmpty() ? line.aName : line.info;
    QString entry = QString::number(timer) + QStringLiteral(" - ") + description +
                    QStringLiteral(" - ") + dayOfWeekText(line.dayOfWeek) + QStringLiteral(" @ ") +
                    QString::number(line.hours) + QLatin1Char(':') + QString::number(line.minutes) +
                    QStringLiteral(" (") + line.afct + QLatin1Char(')');
    if (!line.on)
        entry += QStringLiteral(" - (uitgeschakeld)");
    return entry;
}

QStringList timerSelectorEntries(const data::Table& rows) {
    const auto column = [&rows](const char* name) {
        // A column missing from the view gives a negative index. text then yields an empty string,
        // number yields 0 and the on test yields false, so a view that lacks some columns still
        // lists every timer.
        return rows.columnIndex(QString::fromLatin1(name));
    };
    const int info = column("ActionInfo"), aName = column("AName"), afct = column("Afct"),
              dow = column("Dow"), hrs = column("Hrs"), min = column("Min"), on = column("On_Off");
    const auto text = [&rows](int position, int c) {
        return c < 0 ? QString() : rows.valueAt(position, c).toString();
    };
    const auto number = [&rows](int position, int c) {
        return c < 0 ? 0 : rows.valueAt(position, c).toInt();
    };
    // Line 1 of each timer, wherever the view puts it.
    const int timerColumn = column("Switch"), lineColumn = column("Register");
    QList<TimerSelectorLine> lines(kClockTimers);
    for (int p = 0; p < rows.recordCount(); ++p) {
        const int timer = number(p, timerColumn);
        // Only line-1 rows of timers 1 to kClockTimers count; when two rows claim the same timer,
        // the later one in the table wins.
        if (number(p, lineColumn) != 1 || timer < 1 || timer > kClockTimers)
            continue;
        lines[timer - 1] = {text(p, info),
                            text(p, aName),
                            text(p, afct),
                            number(p, dow),
                            number(p, hrs),
                            number(p, min),
                            on >= 0 && rows.valueAt(p, on).toBool()};
    }
    QStringList entries;
    for (int timer = 1; timer <= kClockTimers; ++timer)
        entries << timerSelectorEntry(timer, lines[timer - 1]);
    return entries;
}

// --- Line 1's time -----------------------------------------------------------------------------

Status checkTimerSettings(const TimerSettings& s) {
    // Unlike the clock, day and month may be 0 here, and the day of week may be any code from 0 to
    // 10; the first field out of range is named.
    if (!within(s.dayOfWeek, 0, 10))
        return outside(QStringLiteral("Dag van de week"), s.dayOfWeek, 0, 10);
    if (!within(s.hours, 0, 23))
        return outside(QStringLiteral("Uur"), s.hours, 0, 23);
    if (!within(s.minutes, 0, 59))
        return outside(QStringLiteral("Minuut"), s.minutes, 0, 59);
    if (!within(s.day, 0, 31))
        return outside(QStringLiteral("Dag"), s.day, 0, 31);
    if (!within(s.month, 0, 12))
        return outside(QStringLiteral("Maand"), s.month, 0, 12);
    return {};
}

Status storeTimerSettings(data::Table& actions, const TimerSettings& s) {
    if (const Status checked = checkTimerSettings(s); !checked)
        return checked;
    // The check comes first, so out-of-range values are refused even when no row is selected.
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    // ADow is written from the same code as Dow, so the two columns agree; Flank 1 is what
    // timerSlots reads as the pulse.
    return editActionRow(actions, {{QStringLiteral("Dow"), s.dayOfWeek},
                                   {QStringLiteral("ADow"), dayOfWeekText(s.dayOfWeek)},
                                   {QStringLiteral("Hrs"), s.hours},
                                   {QStringLiteral("Min"), s.minutes},
                                   {QStringLiteral("Day"), s.day},
                                   {QStringLiteral("Mon"), s.month},
                                   {QStringLiteral("ActionInfo"), s.info},
                                   {QStringLiteral("Flank"), s.pulse ? 1 : 0}});
}

bool locateTimerLine(data::Table& actions, int timer, int line) {
    return actions.locate({QStringLiteral("Switch"), QStringLiteral("Register")}, {timer, line});
}

std::optional<std::pair<ActionRow, ActionRow>> timerLines(const QList<ActionRow>& rows, int timer) {
    std::optional<ActionRow> line1;
    std::optional<ActionRow> line2;
    const int slot = timerFirstSlot(timer);
    for (const ActionRow& r : rows) {
        // Both lines sit at the timer's first slot and are told apart by Register; the first row
        // of each kind is used, and later duplicates are ignored.
        if (r.actionNr != slot)
            continue;
        if (r.reg == 1 && !line1)
            line1 = r;
        if (r.reg == 2 && !line2)
            line2 = r;
    }
    if (!line1 || !line2)
        return std::nullopt;
    return std::pair{*line1, *line2};
}

Status eraseTimerLine(data::Table& actions) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    QList<std::pair<QString, QVariant>> values;
    // Numeric columns are set to 0, texts emptied and On_Off cleared, so the row reads as an
    // unused line.
    for (const char* zero :
         {"Function", "Min", "Hrs", "Day", "Mon", "Dow", "Flank", "DataAd", "DataGr"})
        values.append({QString::fromLatin1(zero), 0});
    for (const char* empty : {"DataName", "ADow", "ActionID", "ActionInfo"})
        values.append({QString::fromLatin1(empty), QString()});
    values.append({QStringLiteral("On_Off"), false});
    return editActionRow(actions, values);
}

// --- Checking a timer --------------------------------------------------------------------------

HourByte decodeHourByte(const QString& version, int hourByte, bool lineOneStored) {
    HourByte h;
    h.pulse = (hourByte & kPulseBit) != 0;
    if (storesOnBit(version)) {
        // OnBit form: the low six bits are the hour and bit 0x40 is the on state, so 0xC7 gives
        // hour 7, on, with pulse.
        h.hour = hourByte & 0x3F;
        h.on = (hourByte & kOnBit) != 0;
    } else {
        h.hour = hourByte & 0x7F;
        h.on = lineOneStored;
    }
    return h;
}

TimerReading checkTimer(const QString& version, const ActionRow& line1, const ActionRow& line2,
                        const QList<ReadOutValues>& read) {
    TimerReading r;
    const auto lineOf = [](const ReadOutValues& v) {
        // The second byte splits into group (low nibble) and function (high nibble), the reverse
        // of lineTelegram.
        return TimerReading::Line{v.lsb, v.msb & 0x0F, v.msb & 0xF0};
    };
    // Missing slots read as default values, so a partial readout still fills what it can, and
    // complete then says that it is not whole.
    const ReadOutValues none;
    r.line1 = lineOf(read.value(0, none));
    r.line2 = lineOf(read.value(1, none));
    r.minutes = read.value(2, none).lsb;
    const bool stored = read.value(0, none).lsb != 0 || read.value(0, none).msb != 0;
    r.hour = decodeHourByte(version, read.value(2, none).msb, stored);
    r.dayOfWeek = read.value(3, none).lsb;
    r.day = read.value(3, none).msb;
    r.month = read.value(4, none).lsb;
    r.complete = read.size() >= kSlotsPerTimer;
    // A short readout is returned without any comparison, and ok is left untouched.
    if (!r.complete)
        return r;
    // The expected slots are built from the rows for the same version, so they follow the form the
    // module was programmed in.
    const QList<SlotValue> expected = timerSlots(version, line1, line2);
    r.ok = true;
    for (int i = 0; i < kSlotsPerTimer; ++i) {
        // ok stays true only when all five slots match.
        const Telegram want = expected[i].stored;
        const ReadOutValues& got = read[i];
        // The module sends the fifth slot's first byte only.
        const bool same = i == kSlotsPerTimer - 1
                              ? want.byte0 == got.lsb
                              : want == Telegram::raw(got.lsb & 0xFF, got.msb & 0xFF);
        r.ok = r.ok && same;
    }
    return r;
}

Result<TimerTaken> takeTimerIntoTable(const ModuleType& type, const QString& version,
                                      const QList<ReadOutValues>& read, data::Table& actions,
                                      const data::Table& memberView) {
    // Both checks come before any row is touched, so a short readout or a missing selection leaves
    // the table unchanged.
    if (read.size() < kSlotsPerTimer)
        return makeError(QStringLiteral("De actie is niet volledig uitgelezen."));
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    const data::RowId lineOne = actions.currentRowId();
    TimerTaken taken;
    for (int line = 0; line < 2; ++line) {
        const ReadOutValues& v = read[line];
        const bool empty = v.lsb == 0 && v.msb == 0;
        // An empty target slot, or one whose function nibble is 0xF0, clears the row; any other
        // slot is copied into it.
        if (empty || (v.msb & 0xF0) == kProgramFunction) {
            if (const Status s = eraseTimerLine(actions); !s)
                return s.error();
        } else {
            const auto copied = copyReadOutRow(type, v, actions, memberView);
            if (!copied)
                return copied.error();
            // A target that needs a lookup is reported with its line number, 1 or 2, and the
            // filter to use, instead of failing.
            if (copied->outcome == ReadOutCopy::Outcome::NeedsLookup)
                taken.lookups.append({line + 1, copied->lookupFilter});
        }
        if (line == 0 && !actions.next())
            break;
    }
    actions.gotoRow(lineOne);
    const bool stored = read[0].lsb != 0 || read[0].msb != 0;
    const HourByte hour = decodeHourByte(version, read[2].msb, stored);
    const int dow = read[3].lsb;
    if (const Status s = editActionRow(actions, {{QStringLiteral("Min"), read[2].lsb},
                                                 {QStringLiteral("Hrs"), hour.hour},
                                                 {QStringLiteral("On_Off"), hour.on},
                                                 {QStringLiteral("Flank"), hour.pulse ? 1 : 0},
                                                 {QStringLiteral("Dow"), dow},
                                                 {QStringLiteral("ADow"), dayOfWeekText(dow)},
                                                 {QStringLiteral("Day"), read[3].msb},
                                                 {QStringLiteral("Mon"), read[4].lsb}});
        !s)
        return s.error();
    return taken;
}

} // namespace zvr::modules
