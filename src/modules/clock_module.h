#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/read_out.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The real-time clock module (AGD): the module clock in slots 3 to 5, the pulse timer in slot 2
// and 24 timers of five slots from slot 6. A timer has two lines (rows Register 1 and 2 of
// cdsAGD, both with the timer's first slot as ActionNr); line 1 also holds when the timer fires.

constexpr int kClockTimers = 24;
constexpr int kClockPulseTimerSlot = 2;
constexpr int kClockTimeSlot = 3; // 3, 4, 5
// Read requests of the clock module.
constexpr int kClockTimeCode = 13;      // six Readout telegrams: s, m, h, dow, day, month
constexpr int kClockPulseTimerCode = 6; // the pulse timer
constexpr int kClockSecondsCode = 7;    // 7..12: one value each, seconds to month
constexpr int kClockTimerCodeBase = 17; // 17 + timer: the timer's five slots
constexpr int kClockPulseTimerMax = 59;

// The first slot of timer 1..24: 6, 11, ... 121.
int timerFirstSlot(int timer);
// The slot a timer's line is programmed into: line 1 the timer's first slot (its rows'
// ActionNr), line 2 the slot after it.
inline int timerLineSlot(int firstSlot, int line) {
    return line == 2 ? firstSlot + 1 : firstSlot;
}
// The read-out request code of a timer: 18..41.
inline int timerReadCode(int timer) {
    return kClockTimerCodeBase + timer;
}

// "Alle dagen", "Maandag", ... "Za t/m zo": the day-of-week codes 0..10 of a timer.
const QStringList& dayOfWeekTexts();
// The text of a code; empty outside 0..10.
QString dayOfWeekText(int code);
// "Maandag" .. "Zondag" for 1..7; empty otherwise.
QString weekdayName(int dayOfWeek);

// The version stores both lines and the on bit whether a line is on or not ("AGD_82").
bool storesOnBit(const QString& version);

// The two forms of a timer's slots: with the on bit, both lines kept whether on or not
// (`ProgAction`, "AGD_82"); or plain, an unused line empty (`ProgAction81`, other versions).
enum class TimerForm { OnBit, Plain };
TimerForm timerForm(const QString& version);
// The five slots of a timer as programming stores them in a form, from the timer's two lines;
// the first slot is line 1's ActionNr.
QList<SlotValue> timerSlots(TimerForm form, const ActionRow& line1, const ActionRow& line2);
// ... in the form of the member's version.
QList<SlotValue> timerSlots(const QString& version, const ActionRow& line1, const ActionRow& line2);
// The slot image's rule of a cdsAGD row: line 1 writes the timer's first slot and its three
// time slots, line 2 the second slot.
QList<SlotValue> clockRowSlots(const ModuleMember& member, const ActionRow& row);
// The pulse timer: slot 2 (ModInfo1, 0).
QList<SlotValue> clockFieldSlots(const ModuleMember& member);

// --- The module clock ------------------------------------------------------------------

// Binary-coded decimal of 0..99: v + 6 (v div 10); and back.
int toBcd(int value);
int fromBcd(int value);

struct ClockTime {
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    int dayOfWeek = 0; // 1 Monday .. 7 Sunday
    int day = 0;
    int month = 0;
    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};
// The six values of a moment, read once.
ClockTime clockTimeOf(const QDateTime& moment);
// Every value in its range (seconds and minutes 0-59, hours 0-23, day of the week 1-7, day
// 1-31, month 1-12); the refusal names the first one outside.
Status checkClockTime(const ClockTime& time);
// Slots 3 to 5: (BCD s, BCD m), (BCD h, day of week), (BCD day, BCD month).
QList<SlotValue> clockSlots(const ClockTime& time);
// "Zend": the three slots as one sequence; refused, with nothing to send, for a time outside
// its ranges.
Result<bus::Sequence> setClockSequence(const ModuleMember& member, const ClockTime& time);
// "Zondag 31/12, 23:59:45" (no leading zeros).
QString clockLine(const ClockTime& time);

// --- The timer lists -------------------------------------------------------------------

// What a timer list shows of line 1.
struct TimerListEntry {
    bool on = false;
    QString info;  // ActionInfo
    QString aName; // AName of line 1
    QString aDow;  // ADow
    int hours = 0;
    int minutes = 0;
};
// "3 - Niet gebruikt" or "3 - Rolluik op - Ma t/m vr @ 7:30".
QString timerListLine(int timer, const TimerListEntry& entry);

// --- The PC touch panel's timer selector ----------------------------------------------

// The selector's first two entries: " Selecteer hieronder een actie" and thirty dashes.
QStringList timerSelectorHeading();
// A timer's entry from line 1: "7 - Rolluik op - Maandag @ 7:30 (Set)", with " -
// (uitgeschakeld)" when it is off; "7 - Niet gebruikt" without a description nor a target.
struct TimerSelectorLine {
    QString info;  // ActionInfo
    QString aName; // AName
    QString afct;  // Afct
    int dayOfWeek = 0;
    int hours = 0;
    int minutes = 0;
    bool on = false;
};
QString timerSelectorEntry(int timer, const TimerSelectorLine& line);
// The 24 entries from line 1 (Register 1) of each timer (Switch) among the clock's rows in view;
// a timer without that row is "Niet gebruikt".
QStringList timerSelectorEntries(const data::Table& clockRows);

// --- Line 1's time, as the window's detail group or the command line give it -----------

struct TimerSettings {
    int dayOfWeek = 0; // 0..10
    int hours = 0;
    int minutes = 0;
    int day = 0;   // 0: every day
    int month = 0; // 0: every month
    QString info;
    bool pulse = false;
};
// The ranges of the lists: day of week 0-10, hours 0-23, minutes 0-59, day 0-31, month 0-12.
Status checkTimerSettings(const TimerSettings& settings);
// "Prog Actie"'s first step on the current row (line 1): Dow, ADow, Hrs, Min, Day, Mon,
// ActionInfo, Flank stored and posted; refused (nothing stored) outside the ranges.
Status storeTimerSettings(data::Table& actions, const TimerSettings& settings);
// Makes the row of the timer's line current (in the table's view); false when there is none.
bool locateTimerLine(data::Table& actions, int timer, int line);
// The timer's two lines of the member's rows; none when a line is missing.
std::optional<std::pair<ActionRow, ActionRow>> timerLines(const QList<ActionRow>& rows, int timer);
// `EraseAction` of a line: Function, time fields, Flank, DataAd, DataGr 0; DataName, ADow,
// ActionID, ActionInfo empty; off; posted. Nothing is sent.
Status eraseTimerLine(data::Table& actions);

// --- Checking a timer against the module -----------------------------------------------

// The hour byte of a timer as the version stores it. "AGD_82": hour in the low six bits, bit
// 6 on, bit 7 the pulse. Other versions: bit 7 the pulse, the hour below it, and line 1 on
// when its slot holds a telegram.
struct HourByte {
    int hour = 0;
    bool on = false;
    bool pulse = false;
};
HourByte decodeHourByte(const QString& version, int hourByte, bool lineOneStored);

// `CheckReadOut`: the five slots the module sent, decoded, and "OK" exactly when they hold
// what `timerSlots` stores (of the fifth slot its first byte, as the module sends it).
struct TimerReading {
    struct Line {
        int address = 0;
        int group = 0;
        int function = 0; // code x 16
    };
    Line line1;
    Line line2;
    int minutes = 0;
    HourByte hour;
    int dayOfWeek = 0;
    int day = 0;
    int month = 0;
    bool complete = false; // five rows came
    bool ok = false;
};
TimerReading checkTimer(const QString& version, const ActionRow& line1, const ActionRow& line2,
                        const QList<ReadOutValues>& read);
inline const QString kTimerOk = QStringLiteral("OK");
inline const QString kTimerNotOk = QStringLiteral("NIET OK");
constexpr unsigned int kTimerOkColour = 0x008000;
constexpr unsigned int kTimerNotOkColour = 0xFF0000;

// "Modulegevens in database zetten": the read timer written into its two lines (the current
// row is line 1, the next line 2, as the table's index orders them). A line the module holds
// empty or with function Program is erased; Data and Misc are kept as raw data; another
// function names its member when exactly one has the address, else the line waits for the
// target lookup (each such line is returned, line 1 first). Then line 1 takes the minute, the
// hour byte decoded by version (its on-state and pulse), the day of the week, the day and month.
struct TimerLookup {
    int line = 0;   // the line the lookup fills (1 or 2)
    QString filter; // "Address = '12' and Group = '5'"
    friend bool operator==(const TimerLookup&, const TimerLookup&) = default;
};
struct TimerTaken {
    QList<TimerLookup> lookups; // empty: every line named its target
};
Result<TimerTaken> takeTimerIntoTable(const ModuleType& type, const QString& version,
                                      const QList<ReadOutValues>& read, data::Table& actions,
                                      const data::Table& memberView);

} // namespace zvr::modules
