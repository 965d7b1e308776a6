#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The older clock display (cdsOldKlok): 32 timers, one row each (ActionNr = the timer), with
// the time fields Sec, Min, Uur, Dag, Maand, WeekNr and a target. Timer n lies in the slots
// 3n + 3, 3n + 4 and 3n + 5; the module's own clock in slots 2 to 5.

constexpr int kOldClockTimers = 32;
constexpr int kOldClockTimeSlot = 2; // 2, 3, 4, 5
// The request that makes the module take over the time written into slots 2 to 5.
constexpr int kOldClockTakeOverCode = 17;

// The first slot of timer 1..32: 6, 9, ... 99.
constexpr int oldClockTimerFirstSlot(int timer) {
    return 3 * timer + 3;
}

// A timer's three slots: (Sec + 128 pm, Min + 128 when on), (h + 16 Maand, Dag + 32 WeekNr)
// and the target (Aad, Agr + Function), also when the row is off; pm = Uur >= 12, h = Uur -
// 12 pm; every byte modulo 256. None for a row outside timers 1..32.
QList<SlotValue> oldClockTimerSlots(const ActionRow& row);
// The slot image's rule of a cdsOldKlok row (the timer's three slots).
QList<SlotValue> oldClockRowSlots(const ModuleMember& member, const ActionRow& row);
// A timer row whose time field lies outside its range (oldClockTimeFields) would run into the
// neighbouring bits: the refusal names the timer and the field; empty when every field fits.
QString oldClockRowRefusal(const ActionRow& row);

// How a clock window programs one timer: the older clock display its three slots; a panel
// clock its own positions.
using TimerPacking = bus::Sequence (*)(const ModuleMember& member, const ActionRow& row);
// The older clock display's: the three program sequences of oldClockTimerSlots.
bus::Sequence programOldClockTimer(const ModuleMember& member, const ActionRow& row);

// The timer grid: Sec, Min, Uur, WeekNr, Dag, Maand, AName, Agr, Aad, Afct, On_Off, ActionNr.
QList<std::pair<QString, QString>> oldClockGridColumns();

// The time fields of a timer row and the values they take: sec and min 0-59, uur 0-23,
// dag (weekday) 0-7, dd / Dag 0-31, mm / Maand 0-12, WeekNr 0-7. A value outside would spill
// into its neighbour's bits in the packed slot.
struct TimeField {
    QString field;
    int least = 0;
    int most = 0;
};
const QList<TimeField>& oldClockTimeFields(); // Sec, Min, Uur, WeekNr, Dag, Maand
// The field's range among these fields; none for a field that is no time field.
const TimeField* timeFieldIn(const QList<TimeField>& fields, const QString& field);
const TimeField* oldClockTimeField(const QString& field);
// Every time field of the timer row within its range among these fields; the refusal names the
// timer and the field. A clock window checks every timer it is to send before it sends any.
Status checkTimeFields(const ActionRow& row, const QList<TimeField>& fields);

// --- The module clock ("Klokinstellingen") ---------------------------------------------

struct OldClockTime {
    int sec = 0;
    int min = 0;
    int uur = 0;
    int dag = 0; // day of the week, as the installer gives it (0-7)
    int dd = 0;
    int mm = 0;
    int jj = 2004;
    friend bool operator==(const OldClockTime&, const OldClockTime&) = default;
};
// Every value in its range (jj 0-9999); the refusal names the first one outside.
Status checkOldClockTime(const OldClockTime& time);
// "PC tijd -> Module": slot 2 (BCD sec, BCD min), 3 (BCD uur, dag), 4 (BCD dd, BCD mm),
// 5 (BCD of the year's last two digits, 0).
QList<SlotValue> oldClockTimeSlots(const OldClockTime& time);
// The four program sequences; refused, with nothing to send, for a time outside its ranges.
Result<bus::Sequence> writeOldClockTime(const ModuleMember& member, const OldClockTime& time);
// "Set": (17, 0xE0), (Address, 0xD0 + Group).
bus::Sequence oldClockTakeOver(const ModuleMember& member);
// "PC tijd?": the moment's parts; dag is kept as given.
OldClockTime oldClockTimeOf(const QDateTime& moment, int dag);
// The button's caption: "13/12/2026      7:5:9" (day/month/year, six spaces, the time; no
// leading zeros).
QString pcTimeCaption(const QDateTime& moment);

// --- Old lines from the legacy tables -------------------------------------------------

// What an old line does to the current target row, before it is applied.
struct LegacyLineFill {
    enum class Outcome {
        Erased,      // the row is erased with its window's erase
        Filled,      // the values are written
        NeedsLookup, // the values are written; the target is picked in the lookup
        Refused,     // nothing is written (message says why)
    };
    Outcome outcome = Outcome::Filled;
    QList<std::pair<QString, QVariant>> values;
    QString lookupFilter; // "Address = '12' and Group = '5'"
    QString message;
    // The target row moves on with "Ga naar volgende lijn": not while the lookup is to write
    // its pick into it, nor after a refusal (the line is to be looked at).
    bool targetAdvances() const { return outcome == Outcome::Erased || outcome == Outcome::Filled; }
};

// The target of an old line: the values get the member's MemberID when exactly one in the view
// has the address and group (Filled); else the lookup is to open with that filter, and the
// row is written off and without a target until the lookup's pick names one (NeedsLookup).
void resolveLegacyTarget(LegacyLineFill& fill, int address, int group,
                         const data::Table& memberView);
// The address and group of an old line. Empty or 0 in both: no target, (0, 0). Either part
// empty while the other is not, text that is no number or a value outside 0..255: none, with
// the refusal in `refusal`.
std::optional<std::pair<int, int>> legacyTargetOf(const QVariant& address, const QVariant& group,
                                                  QString* refusal = nullptr);

// How a legacy clock table gives the day of the week: a number (the clock display's lines) or
// a text where "A" means every day, 10 (the panel clock's lines).
enum class LegacyWeekday { Number, PanelText };
int legacyWeekNr(const QVariant& weekday, LegacyWeekday rule);

// One line of a legacy clock table (cdsKlokDispDBFXml, cdsKlokDbfXml).
struct LegacyClockLine {
    int sec = 0;
    int min = 0;
    int uur = 0;
    QVariant weekday; // WEEKDAG
    int dag = 0;
    int maand = 0;
    QVariant address; // ACTIEADRES; empty or 0 with an empty or 0 group: no target
    QVariant group;   // ACTIEGROEP
    int function = 0; // ACTIEFCT: the old function number + 1
};
// The line at the table's current row.
LegacyClockLine legacyClockLineOf(const data::Table& lines);
// The old function number as a Function: (ACTIEFCT - 1) x 16 for 1..16; 0 otherwise (no
// function, not -16).
int legacyClockFunction(int actieFct);
// A clock line into a timer row: no target erases the row; otherwise the time fields, On_Off
// and Function, and the target when exactly one member in the view has its address and group
// (else the lookup with that filter).
LegacyLineFill convertLegacyClockLine(const LegacyClockLine& line, LegacyWeekday rule,
                                      const data::Table& memberView);

// "Wis actie" of a timer row: Function 0, no target, off, the time fields 0; posted.
Status eraseOldClockRow(data::Table& actions);

// Applies a conversion to the current row: the erase given, or the values posted.
using RowErase = Status (*)(data::Table& actions);
Status applyLegacyLine(const LegacyLineFill& fill, data::Table& actions, RowErase erase);

} // namespace zvr::modules
