#pragma once

#include "virtual_module.h"

namespace zvr::sim {

// The older push-button input module ("kb_"): its test codes press it. "I" (a data-select
// 7..14) closes a contact and "O" (17..24) opens it; the module sends the telegrams its
// registers hold for that edge (modules/old_input_module.h), and the relays follow.
bus::Sequence actOldInput(VirtualModule& module, const Request& request);

} // namespace zvr::sim
