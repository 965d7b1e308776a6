#pragma once

#include <optional>

#include "common/result.h"
#include "virtual_module.h"

#include <QByteArray>
#include <QString>

namespace zvr::sim {

// The state file of `zvr-sim --state FILE`: every module with all its slots, as JSON, written
// whole (through a save-file, so a reader never sees half a file) at start and after every
// batch of client telegrams that changed a slot, a contact or a live state, before the next
// batch is read. Modules come in group/address order, one per line; every module lists all 128
// slots, slot 0 first, each as [byte 0, byte 1] in decimal:
//
//   {"modules":[
//   {"group":3,"address":10,"version":"KXW_3","name":"Keuken","slots":[[0,0],[10,179],...]},
//   {"group":3,"address":11,"version":"","name":"","slots":[[0,0],[0,0],...]}
//   ]}
//
// A module created on demand (programmed at an address the project does not list) has an
// empty version and name. A relay adds its contact, "output":true or false; a module whose type
// reads live values (module_types.h: the relay's logic and loop, the push-button module's
// blocking state) adds those set so far as "state", request code to value (none set: no
// "state"; a code not listed reads its resting value):
//
//   {"group":3,"address":10,"version":"KXW_3","name":"Keuken","output":false,
//    "state":{"2":33,"7":12},"slots":[...]}
//
// A graphic panel adds the screen it shows, the clock it took over on request 17 (empty
// before), and the positions of its paged memory that program sequences wrote (slots
// included), by bank and page:
//
//   "screen":"Graf 1","clock":"dag 5, 9/2/24, 23:59:07",
//   "pages":[{"bank":0,"page":0,"written":[[2,2,144],[3,3,2]]},...]
//
// With a pace the file ends with the telegrams waiting for their turn on the bus,
// `],"queue":12}`.
//
// The file is written, never read: every start begins with resting modules.
QByteArray stateJson(const VirtualModules& modules, std::optional<int> queued = std::nullopt);
zvr::Status writeStateFile(const QString& path, const VirtualModules& modules,
                           std::optional<int> queued = std::nullopt);

} // namespace zvr::sim
