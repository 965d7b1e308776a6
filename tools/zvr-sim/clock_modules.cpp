/*
 * Runs a virtual clock module from the simulator's time in milliseconds. The last time written
 * into its three time slots is kept in ClockState.set, along with the moment it was set, setAtMs.
 * clockTimeAt adds the elapsed seconds to that time and rolls the day of week, the day and the
 * month over for each whole day passed. storedClock resets the base whenever one of the time slots
 * is written. tickClock fires the timers stored in memory at most once per minute, using
 * checkedMinute to remember the last minute it looked at. answerClock replies to data-selects
 * using the same computed time.
 */
#include "clock_modules.h"

#include "module_types.h"
#include "modules/clock_module.h"

#include <algorithm>

using namespace zvr::bus;

namespace zvr::sim {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
constexpr int kFirstTimerCode = modules::kClockTimerCodeBase + 1;
constexpr int kLastTimerCode = modules::kClockTimerCodeBase + modules::kClockTimers;

int daysIn(int month) {
    // Index 0 lets a month of 0, the value before any write, be treated as 31 days, just as any
    // other value outside 1 to 12 is by the fallback.
    static constexpr int days[] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 0 && month <= 12 ? days[month] : 31;
}

// The module's seconds from midnight of the day it was set, `nowMs` on.
qint64 totalSeconds(const ClockState& c, qint64 nowMs) {
    // The elapsed time is clamped at zero, so a clock read before its setAtMs shows the stored
    // time. For example, 7:14:50 stored as 26090 seconds and read 10000 ms later gives 26100
    // seconds, which is 7:15:00.
    const qint64 elapsed = std::max<qint64>(0, (nowMs - c.setAtMs) / 1000);
    return c.set[2] * 3600LL + c.set[1] * 60LL + c.set[0] + elapsed;
}

Telegram readout(const VirtualModule& m, int value) {
    return Telegram::make(Function::Readout, m.at.group, value & 0xFF);
}

// Codes 0 and 8 to 10 cover groups of days; any other code must equal the day of the week, so 1 to
// 7 match a single day.
bool dayRuleHolds(int code, int dayOfWeek) {
    switch (code) {
    case 0:
        return true;
    case 8:
        return dayOfWeek >= 1 && dayOfWeek <= 5;
    case 9:
        return dayOfWeek >= 1 && dayOfWeek <= 6;
    case 10:
        return dayOfWeek == 6 || dayOfWeek == 7;
    default:
        return code == dayOfWeek;
    }
}

// A slot whose bytes are both zero counts as holding no telegram.
bool isEmpty(Telegram t) {
    return t.byte0 == 0 && t.byte1 == 0;
}

} // namespace

ModuleTime clockTimeAt(const VirtualModule& m, qint64 nowMs) {
    const ClockState& c = m.clock;
    const qint64 total = totalSeconds(c, nowMs);
    const qint64 secondOfDay = total % kSecondsPerDay;
    ModuleTime t{static_cast<int>(secondOfDay % 60),
                 static_cast<int>(secondOfDay / 60 % 60),
                 static_cast<int>(secondOfDay / 3600),
                 c.set[3],
                 c.set[4],
                 c.set[5]};
    // Days roll over one at a time. For example, 28/2 plus one day becomes 1/3, and day of week 7
    // becomes 1. A day of week outside 1 to 7, such as the 0 before any write, is left unchanged.
    for (qint64 d = total / kSecondsPerDay; d > 0; --d) {
        if (t.dayOfWeek >= 1 && t.dayOfWeek <= 7)
            t.dayOfWeek = t.dayOfWeek % 7 + 1;
        if (++t.day > daysIn(t.month)) {
            t.day = 1;
            t.month = t.month >= 12 ? 1 : t.month + 1;
        }
    }
    return t;
}

QString clockTimeText(const VirtualModule& m, qint64 nowMs) {
    const ModuleTime t = clockTimeAt(m, nowMs);
    return modules::clockLine({t.seconds, t.minutes, t.hours, t.dayOfWeek, t.day, t.month});
}

Sequence answerClock(const VirtualModule& m, const Request& request) {
    if (request.kind != Request::Kind::DataSelect)
        return {};
    const ModuleTime t = clockTimeAt(m, request.atMs);
    const int values[] = {t.seconds, t.minutes, t.hours, t.dayOfWeek, t.day, t.month};
    const int code = request.code;
    if (code == modules::kClockTimeCode) {
        Sequence out;
        for (const int v : values)
            out.append(readout(m, v));
        return out;
    }
    if (code >= modules::kClockSecondsCode && code < modules::kClockSecondsCode + 6)
        return {readout(m, values[code - modules::kClockSecondsCode])};
    if (code == modules::kClockPulseTimerCode)
        return {readout(m, m.memory[modules::kClockPulseTimerSlot].byte0)};
    if (code >= kFirstTimerCode && code <= kLastTimerCode) {
        const int first = modules::timerFirstSlot(code - modules::kClockTimerCodeBase);
        return slotRecords(m, first, first + 4);
    }
    return {};
}

// The unwritten values are taken from the running time at nowMs, so writing one slot keeps the
// other values where the clock has carried them.
void storedClock(VirtualModule& m, int slot, qint64 nowMs) {
    const int first = modules::kClockTimeSlot;
    if (slot < first || slot > first + 2)
        return;
    const ModuleTime t = clockTimeAt(m, nowMs);
    std::array<int, 6> set = {t.seconds, t.minutes, t.hours, t.dayOfWeek, t.day, t.month};
    const Telegram stored = m.memory[static_cast<std::size_t>(slot)];
    if (slot == first) {
        set[0] = modules::fromBcd(stored.byte0);
        set[1] = modules::fromBcd(stored.byte1);
    } else if (slot == first + 1) {
        set[2] = modules::fromBcd(stored.byte0);
        // The day of week is stored as a plain number, unlike the BCD values around it.
        set[3] = stored.byte1;
    } else {
        set[4] = modules::fromBcd(stored.byte0);
        set[5] = modules::fromBcd(stored.byte1);
    }
    m.clock.set = set;
    m.clock.setAtMs = nowMs;
    // The minute it was set to has begun: its timers wait for the next one.
    m.clock.checkedMinute = totalSeconds(m.clock, nowMs) / 60;
}

Sequence tickClock(VirtualModule& m, qint64 nowMs) {
    const qint64 minute = totalSeconds(m.clock, nowMs) / 60;
    // The timers are checked only once per minute. Only the minute current at nowMs is checked,
    // however many have passed since the last call.
    if (minute == m.clock.checkedMinute)
        return {};
    m.clock.checkedMinute = minute;
    const ModuleTime t = clockTimeAt(m, nowMs);
    Sequence sent;
    for (int timer = 1; timer <= modules::kClockTimers; ++timer) {
        const auto at = [&m, first = modules::timerFirstSlot(timer)](int offset) {
            return m.memory[static_cast<std::size_t>(first + offset)];
        };
        const modules::HourByte hour =
            modules::decodeHourByte(m.version, at(2).byte1, !isEmpty(at(0)));
        // For example, a timer with hour 7 and minute byte 15, a day-of-week code of 0, and day
        // and month bytes of 0 fires on the first tick that falls within 7:15 on any day.
        const bool fires = hour.on && hour.hour == t.hours && at(2).byte0 == t.minutes &&
                           dayRuleHolds(at(3).byte0, t.dayOfWeek) &&
                           (at(3).byte1 == 0 || at(3).byte1 == t.day) &&
                           (at(4).byte0 == 0 || at(4).byte0 == t.month);
        if (!fires)
            continue;
        for (const int line : {0, 1}) {
            if (!isEmpty(at(line)))
                sent.append(at(line));
        }
    }
    return sent;
}

} // namespace zvr::sim
