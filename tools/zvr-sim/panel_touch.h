#pragma once

#include "bus/sim_control.h"
#include "bus/telegram.h"
#include "virtual_module.h"

namespace zvr::sim {

// A virtual graphic panel's touch switches. The panel keeps its switches in its pages as the
// tool programs them (panel/panel_buttons.h): switch k of screen S on page 6 (S - 1) +
// (k - 1) div 10 from position 128 + 12 ((k - 1) mod 10): two header pairs, then per register
// r (1..5) its stored telegram (+ 2r) and its options (+ 2r + 1). A touch sends, in register
// order, the stored telegram of each register whose options carry 0x40 (a plain action) and
// whose edge code (options & 3) is 2 (closing) or 3 (both); a release those whose edge code is
// 1 (opening) or 3. Other registers (navigation, keys for the panel, empty ones) send nothing.
bus::Sequence touchedRegisters(const VirtualModule& panel, int screen, int switchNr,
                               TouchEvent event);

// The touch control's misc-selects (sim_control.h) with this code: the first arms the event
// and screen, the second touches the switch and returns what the panel sends. Any other code
// drops what was armed.
bus::Sequence touchPanel(VirtualModule& panel, int code);

// Request 17: the panel takes the time written into its slots 2..5 as its clock
// (panel/panel_clock.h); slots that hold no BCD time leave the clock as it was.
void takePanelClock(VirtualModule& panel);

} // namespace zvr::sim
