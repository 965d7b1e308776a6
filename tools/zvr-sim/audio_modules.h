#pragma once

#include "bus/telegram.h"
#include "virtual_module.h"

namespace zvr::sim {

// The virtual audio gateways (GWX, GWR, GWK24, GWM): the main address and every zone address
// keep their zone's state from the zone commands, misc-selects (code, 0x40) then
// (A, 0xD0 + G): 0 switches the zone off (input 0), 1..8 choose that input, 9 and 10 step the
// volume up and down (counted from 0, as steps), 11 and 12 switch mute on and off; 14 and 15
// (scroll) leave the state as it is. The state file shows "zone":{"input":..,"volume":..,
// "mute":..}. The gateway sends nothing back.
bus::Sequence actZone(VirtualModule& module, const Request& request);

} // namespace zvr::sim
