#pragma once

#include "app/app_context.h"

namespace zvr::app {

class TMainForm;

// Creates the program's windows, hidden, in the program's order, and registers each with
// context.windows. Returns the main window.
TMainForm* createProgramWindows(AppContext& context);

} // namespace zvr::app
