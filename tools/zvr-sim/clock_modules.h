#pragma once

#include "bus/telegram.h"
#include "virtual_module.h"

#include <QString>

namespace zvr::sim {

// The virtual real-time clock module (AGD), named in the table of types (module_types.h).
//
// Its clock runs on the simulator's clock (VirtualModules::setClock) from the time last
// written into slots 3 to 5 ((BCD seconds, BCD minutes), (BCD hours, day of week 1..7), (BCD
// day, BCD month)); before any write it runs from all zeros. A write of one of the three slots
// sets that slot's values and keeps the others running. Without a year February has 28 days.
//
// Answers (data-select, Readout telegrams (value, 0x90 + G) in the module's group):
//   13       six values as plain numbers: seconds, minutes, hours, day of week, day, month
//            (counted 2 to 7 after the request);
//   7..12    one of them each, seconds to month (the bus monitor shows them);
//   6        the pulse timer: the first byte of slot 2;
//   18..41   timer t = code - 17: its five slots (6 + 5 (t - 1) ...) as slot records, four
//            telegrams a slot (complete at count 20).
//
// Timers: when the module's time enters a new minute, every timer whose line 1 is on at that
// hour and minute and whose day rules hold (day of week code 0 every day, 1..7 that day, 8
// Monday to Friday, 9 Monday to Saturday, 10 Saturday and Sunday; day and month 0 every day
// and month) sends what its slots hold for line 1 and line 2 (an empty slot sends nothing),
// and the output modules those name follow. Line 1 is on by bit 6 of the hour byte on "AGD_82",
// on other versions when its slot holds a telegram; bit 7 (the pulse) is not modelled.

// The module's time now (the simulator's clock in milliseconds).
struct ModuleTime {
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    int dayOfWeek = 0;
    int day = 0;
    int month = 0;
};
ModuleTime clockTimeAt(const VirtualModule& module, qint64 nowMs);
// "Maandag 2/3, 7:14:50", as the tool shows it.
QString clockTimeText(const VirtualModule& module, qint64 nowMs);

bus::Sequence answerClock(const VirtualModule& module, const Request& request);
// A write into slot 3, 4 or 5 sets the module's time from then on.
void storedClock(VirtualModule& module, int slot, qint64 nowMs);
// The telegrams the module's timers send by now.
bus::Sequence tickClock(VirtualModule& module, qint64 nowMs);

} // namespace zvr::sim
