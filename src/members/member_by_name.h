#pragma once

#include "common/result.h"

#include <QString>

namespace zvr::data {
class Table;
}

namespace zvr::members {

// The member a script names: the member of that MemberID, or else the one member of that
// name (without regard to case), in a members table or a member view. Its filter is
// switched off and its cursor put on the member. Names repeat in real projects (every dimmer
// group has its "Stop Dim"), so a name that several members carry is refused with their
// MemberIDs, and a name nobody carries is refused as well.
Result<QString> locateMemberByIdOrName(data::Table& members, const QString& which);

} // namespace zvr::members
