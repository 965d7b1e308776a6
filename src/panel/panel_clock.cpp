/*
 * Packs the panel's clock timers into memory positions and decodes the module clock the panel
 * reports. A timer row is first range-checked against the panel's time fields. It then becomes
 * three value positions plus eight text positions, whose characters go through the clock table
 * code. panelTimersPositions reads every requested row from the timer table and checks them all
 * before packing any, so a refusal never yields a partial list. clockOfSlots reads the four time
 * slots back from BCD, and panelClockText formats the result.
 */
#include "panel/panel_clock.h"

#include "data/table.h"
#include "modules/clock_module.h"

namespace zvr::panel {

namespace {

using bus::Telegram;
using modules::ActionRow;
using modules::TimeField;

// Index keyed by (member id, ActionNr); findKey returns 0 when the member has no such timer row.
const QString kTimersIndex = QStringLiteral("cdsOldKlokIndexAction");

int byteOf(int value) {
    return value & 0xFF;
}

bool keepsOwnCode(int code) {
    return (code >= 60 && code <= 64) || (code >= 91 && code <= 96) || (code >= 123 && code <= 125);
}

bool isTimer(int timer) {
    return timer >= 1 && timer <= kPanelTimers;
}

} // namespace

int clockCharacterCode(QChar c) {
    const int code = c.unicode();
    if (code < 32 || code > 125)
        return 0;
    // Example: 'A' (65) goes as 33, '<' (60) keeps 60, and a space (32) goes as 0, the same code
    // as an out-of-table character.
    return keepsOwnCode(code) ? code : code - 32;
}

PanelPosition timerPosition(int timer, int part) {
    // Timer 43: index 42 gives page 96 + 42 div 42 = 97 and position 128 + 3 * 0 + part, the first
    // slot of the second page.
    const int index = timer - 1;
    return {0, kFirstTimerPage + index / kTimersPerPage,
            kClockPositionBase + 3 * (index % kTimersPerPage) + part};
}

PanelPosition timerTextPosition(int timer, int pair) {
    // Timer 17: index 16 gives page 99 + 1 = 100 and position 128 + 8 * 0 + pair.
    const int index = timer - 1;
    return {0, kFirstTimerTextPage + index / kTimerTextsPerPage,
            kClockPositionBase + 8 * (index % kTimerTextsPerPage) + pair};
}

const QList<TimeField>& panelClockTimeFields() {
    // Built once, on the first call, from the older clock's fields; only WeekNr's upper bound is
    // raised to 10.
    static const QList<TimeField> fields = [] {
        QList<TimeField> f = modules::oldClockTimeFields();
        for (TimeField& field : f) {
            if (field.field == QLatin1String("WeekNr"))
                field.most = 10;
        }
        return f;
    }();
    return fields;
}

Status checkPanelTimer(const ActionRow& row) {
    if (!isTimer(row.actionNr))
        return makeError(QStringLiteral("Timer %1 bestaat niet (1 tot %2).")
                             .arg(row.actionNr)
                             .arg(kPanelTimers));
    return modules::checkTimeFields(row, panelClockTimeFields());
}

QList<PositionValue> timerPositions(const ActionRow& row) {
    const int n = row.actionNr;
    if (!isTimer(n))
        return {};
    // Example: Uur 14, Sec 5, Min 30, WeekNr 10, off gives pm 1 and h 2, and the first position is
    // (5 + 64 + 128 = 197, 30 + 192 = 222).
    const int pm = row.uur >= 12 ? 1 : 0;
    const int h = row.uur - 12 * pm;
    // WeekNr 9 sets only the 128 flag in the seconds byte; 8 and 10 also mark the minute byte.
    const bool flagged = row.onOff || (row.weekNr >= 8 && row.weekNr <= 10);
    const int minuteBits = row.weekNr == 8 ? 64 : row.weekNr == 10 ? 192 : 0;
    return {{timerPosition(n, 0), Telegram::raw(byteOf(row.sec + 64 * pm + (flagged ? 128 : 0)),
                                                byteOf(row.minutes + minuteBits))},
            {timerPosition(n, 1),
             Telegram::raw(byteOf(h + 16 * row.maand), byteOf(row.dag + 32 * row.weekNr))},
            {timerPosition(n, 2), Telegram::raw(byteOf(row.aad), byteOf(row.agr + row.function))}};
}

QList<PositionValue> timerTextPositions(int timer, const QString& name) {
    if (!isTimer(timer))
        return {};
    // The truncate flag cuts longer names and spaces pad shorter ones, so the text is exactly 16
    // characters and the loop gives eight pairs.
    const QString text = name.leftJustified(kTimerTextLength, QLatin1Char(' '), true);
    QList<PositionValue> out;
    for (int i = 0; i < kTimerTextLength / 2; ++i)
        out.append(
            {timerTextPosition(timer, i),
             Telegram::raw(clockCharacterCode(text[2 * i]), clockCharacterCode(text[2 * i + 1]))});
    return out;
}

QList<PositionValue> panelTimerPositions(const ActionRow& row) {
    return timerPositions(row) + timerTextPositions(row.actionNr, row.aname);
}

bus::Sequence programPanelTimer(const modules::ModuleMember& member, const ActionRow& row) {
    return writePositions(member.group(), member.address(), panelTimerPositions(row));
}

Result<QList<PositionValue>> panelTimersPositions(const data::Table& timers,
                                                  const QString& memberId, int first, int last) {
    QList<ActionRow> rows;
    // First pass: every timer must have a row, and a missing one refuses before anything is
    // checked or packed. When first > last the result is an empty list.
    for (int n = first; n <= last; ++n) {
        const data::RowId id = timers.findKey(kTimersIndex, {memberId, n});
        if (id == 0)
            return makeError(QStringLiteral("Het touchscreen heeft geen timer %1: maak eerst zijn "
                                            "gegevens aan.")
                                 .arg(n));
        rows << modules::actionRowOfId(timers, id);
    }
    // Second pass: all rows are checked here, so packing below starts only when every timer is
    // valid.
    for (const ActionRow& row : rows) {
        if (const Status s = checkPanelTimer(row); !s)
            return s.error();
    }
    QList<PositionValue> out;
    for (const ActionRow& row : rows)
        out += panelTimerPositions(row);
    return out;
}

std::optional<modules::OldClockTime> clockOfSlots(const QList<Telegram>& timeSlots) {
    if (timeSlots.size() != 4)
        return std::nullopt;
    const auto decimal = [](int value) -> std::optional<int> {
        // Each nibble must be a decimal digit: 0x59 gives 59, while 0x5A gives none and so the
        // whole clock is none.
        if ((value >> 4) > 9 || (value & 0x0F) > 9)
            return std::nullopt;
        return modules::fromBcd(value);
    };
    const std::optional<int> values[] = {decimal(timeSlots[0].byte0), decimal(timeSlots[0].byte1),
                                         decimal(timeSlots[1].byte0), decimal(timeSlots[2].byte0),
                                         decimal(timeSlots[2].byte1), decimal(timeSlots[3].byte0)};
    for (const auto& v : values) {
        if (!v)
            return std::nullopt;
    }
    modules::OldClockTime t;
    t.sec = *values[0];
    t.min = *values[1];
    t.uur = *values[2];
    // The weekday byte is taken as it stands, without the BCD check; the last slot's second byte
    // is not read.
    t.dag = timeSlots[1].byte1;
    t.dd = *values[3];
    t.mm = *values[4];
    t.jj = *values[5];
    return t;
}

QString panelClockText(const modules::OldClockTime& t) {
    // Year, hour, minute and second are padded to two digits with zeros; day, date and month are
    // not.
    return QStringLiteral("dag %1, %2/%3/%4, %5:%6:%7")
        .arg(t.dag)
        .arg(t.dd)
        .arg(t.mm)
        .arg(t.jj, 2, 10, QLatin1Char('0'))
        .arg(t.uur, 2, 10, QLatin1Char('0'))
        .arg(t.min, 2, 10, QLatin1Char('0'))
        .arg(t.sec, 2, 10, QLatin1Char('0'));
}

} // namespace zvr::panel
