#pragma once

// The window ids live in common (the member dispatch and the module types name them too);
// the app layer uses them under its own namespace.
#include "common/window_id.h"

namespace zvr::app {

using zvr::allWindowIds;
using zvr::windowClassName;
using zvr::WindowId;

} // namespace zvr::app
