#pragma once

#include "bus/link.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zvrctl {

// Asks a member for read-backs its type declares over a link that is up, one after the other,
// each through the interpreter's wait of that name ("TOldLogic.cbAskAndIn") as the window
// asks it: the fields the replies wrote, by name, or why a value did not come (the wait is
// not routed, the module did not answer, the link dropped).
zvr::Result<QHash<QString, int>> askReadBacks(zvr::bus::Link& link,
                                              const zvr::modules::ModuleType& type,
                                              const zvr::modules::ModuleMember& member,
                                              const QList<zvr::modules::ReadBack>& reads);

} // namespace zvrctl
