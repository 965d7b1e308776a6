#pragma once

#include "app/app_context.h"

namespace zvr::app {

// The member change, removal and search windows, each registered in its place and joined
// to the members window's popup (and the search to the target lookup's search mode). Left
// out without tables.
void addChangeMember(AppContext& context);
void addRemoveMember(AppContext& context);
void addSearchMember(AppContext& context);

} // namespace zvr::app
