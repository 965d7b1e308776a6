#pragma once

#include "app/app_context.h"

namespace zvr::app {

// The target lookup, the data chooser and the function chooser, registered in the
// context's windows in their places, with what they lend and borrow: the member search
// (lookup mode 20) and the bus monitor's member filter (mode 21, "Zoek een member om te
// filteren"). Left out (their entries stay disabled) without a hand-over or tables.
void addLookup(AppContext& context);
// The data chooser and the function chooser, linked to the lookup.
void addChoosers(AppContext& context);
// After the bus monitor: the monitor's member search goes through the lookup.
void linkLookupToBusMonitor(AppContext& context);

} // namespace zvr::app
