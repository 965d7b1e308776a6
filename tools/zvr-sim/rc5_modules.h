#pragma once

#include "virtual_module.h"

namespace zvr::sim {

// The older infrared receiver: the simulator's RC5 control (sim_control.h, a misc-select
// with the channel 1..61) is a remote's key of that channel received: the receiver sends the
// telegram stored for the channel's register 1 (slot channel + 2); a channel that holds (0, 0)
// sends nothing. The relays on the bus follow what it sends.
bus::Sequence actRc5Receiver(VirtualModule& module, const Request& request);

} // namespace zvr::sim
