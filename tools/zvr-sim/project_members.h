#pragma once

#include "common/result.h"
#include "virtual_module.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::sim {

struct ProjectMembers {
    QList<VirtualModule> modules; // one per member, slots (0, 0)
    QStringList warnings;         // members left out, and why
};

// The members of the project in `projectDir`: its members file (found without regard to the
// case of its name, "Members.xml" or "members.xml") read for the columns Group, Address,
// Version and Name. A member whose group or address is out of range is left out with a warning;
// of several members at one address the first is kept (as the bus monitor names the first),
// the others are reported. No members file, a file that does not read, or a missing column is
// an error.
zvr::Result<ProjectMembers> readProjectMembers(const QString& projectDir);

} // namespace zvr::sim
