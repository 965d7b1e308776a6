#pragma once

#include "bus/telegram.h"
#include "virtual_module.h"

#include <QRandomGenerator>
#include <QString>

namespace zvr::sim {

// What the virtual modules of one module type do on their own: the one place per type that
// says what such a module answers and what it sends unasked. A module's type is the leading
// characters of its `Version` ("KXW" in "KXW_3"), compared with regard to case; the longest
// matching code wins.
//
// Answers: a module type that answers read-back requests gets an `answer` function here; the
// telegrams it returns go on the bus right after the request, as from the module. None is
// filled in yet: each module type adds what its module answers. Telegrams the virtual modules
// send are not heard by the other virtual modules, so answers can never set off a chain.
//
// Traffic (`zvr-sim --traffic`): push-button input modules (BTQ, BT6W6R, kb_) press a button:
// Set (A, 0x30 + G) then Reset (A, 0x10 + G). Sensors report a Value telegram (function 7) and
// then name themselves with a System telegram (A, 0xB0 + G), as sensors do when they report:
//   HVQ, cs_   temperature in half degrees, 36..48 (18 to 24 degrees), group 0;
//   PHQ        light level 0..1023 as (low byte, 0x70 + high part);
//   AYR        anemometer pulses 0..40, group 0;
//   PXR, VDT   detection 0 or 1, group 0.
struct ModuleType {
    const char* code;
    // Unasked telegrams of one moment of traffic; nullptr: the type sends nothing on its own.
    bus::Sequence (*traffic)(const VirtualModule& module, QRandomGenerator& random);
    // The answer to a request; nullptr: the type answers nothing.
    bus::Sequence (*answer)(const VirtualModule& module, const Request& request);
};

// The type of a version, or nullptr when no type is known for it.
const ModuleType* moduleTypeOf(const QString& version);

} // namespace zvr::sim
