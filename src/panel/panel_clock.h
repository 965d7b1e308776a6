#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/old_clock_module.h"
#include "panel/panel_memory.h"

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::panel {

// The panel's clock: its timers (cdsGPNKlok, rows ActionNr 1..83, the time fields of the older
// clock display with WeekNr 0..10), each in three positions of the timer pages and with its
// text (the target's name) in eight positions of the timer text pages; and the module clock in
// slots 2..5, which the panel takes over on request 17, as the older clock display does.

constexpr int kPanelTimers = 83;
constexpr int kTimersPerPage = 42;     // pages 96 and 97
constexpr int kTimerTextsPerPage = 16; // pages 99 .. 104
constexpr int kTimerTextLength = 16;   // characters, two a position
constexpr int kFirstTimerPage = 96;
constexpr int kFirstTimerTextPage = 99;
constexpr int kClockPositionBase = 128; // the clock's positions carry 128

// --- The clock table ---------------------------------------------------------------------

// A character of a timer text in the panel's clock table: codes 32..125 as code - 32, except
// 60..64, 91..96 and 123..125, which keep their own code. A character outside the table goes
// as 0, a space (repeating the code before it would garble the text).
int clockCharacterCode(QChar c);

// --- Where a timer lies --------------------------------------------------------------------

// Position 0..2 of timer n (1..83): page 96 for timers 1..42, 97 after; position
// 128 + 3 ((n - 1) mod 42) + part.
PanelPosition timerPosition(int timer, int part);
// Pair i (0..7) of timer n's text: page 99 + (n - 1) div 16, position
// 128 + 8 ((n - 1) mod 16) + i.
PanelPosition timerTextPosition(int timer, int pair);

// --- What a timer holds ----------------------------------------------------------------------

// The time fields of a panel timer and their ranges: the older clock display's, WeekNr 0..10
// (8 Monday to Friday, 9 and 10 coded into the first position as well).
const QList<modules::TimeField>& panelClockTimeFields();
// Every time field of the row in its range; the refusal names the timer and the field.
Status checkPanelTimer(const modules::ActionRow& row);

// The timer's three positions, pm = Uur >= 12, h = Uur - 12 pm:
//   (Sec + 64 pm, + 128 when on or WeekNr 8..10;  Min, + 64 for WeekNr 8, + 192 for 10),
//   (h + 16 Maand, Dag + 32 WeekNr), (Aad, Agr + Function); every byte modulo 256.
// None for a row outside timers 1..83.
QList<PositionValue> timerPositions(const modules::ActionRow& row);
// The text: the name padded with spaces to 16 characters, pairs of clock table codes.
QList<PositionValue> timerTextPositions(int timer, const QString& name);
// Both, positions then text: eleven positions, 33 telegrams.
QList<PositionValue> panelTimerPositions(const modules::ActionRow& row);

// "Prog actie" of the panel's clock window (a modules::TimerPacking).
bus::Sequence programPanelTimer(const modules::ModuleMember& member, const modules::ActionRow& row);

// Timers first..last of the member, read from cdsGPNKlok whatever its view shows, every one
// checked before any is packed; refused when the member has no clock rows
// (`CreateGPNModule` first) or a timer holds a value outside its field's range.
Result<QList<PositionValue>> panelTimersPositions(const data::Table& timers,
                                                  const QString& memberId, int first, int last);

// --- The module clock ----------------------------------------------------------------------

// The time slots 2..5 hold, decoded from BCD: (sec, min), (uur, dag), (dd, mm), (jj, 0); jj is
// the year's last two digits. None when a byte is no BCD value.
std::optional<modules::OldClockTime> clockOfSlots(const QList<bus::Telegram>& timeSlots);
// "dag 5, 9/2/24, 23:59:07": the panel's clock as the state file shows it.
QString panelClockText(const modules::OldClockTime& time);

} // namespace zvr::panel
