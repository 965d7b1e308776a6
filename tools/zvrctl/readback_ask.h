#pragma once

#include "bus/link.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::data {
class Table;
}

namespace zvrctl {

// Asks a member for read-backs its type declares over a link that is up, one after the other,
// each through the interpreter's wait of that name ("TOldLogic.cbAskAndIn") as the window
// asks it: the fields the replies wrote, by name, or why a value did not come (the wait is
// not routed, the module did not answer, the link dropped).
zvr::Result<QHash<QString, int>> askReadBacks(zvr::bus::Link& link,
                                              const zvr::modules::ModuleType& type,
                                              const zvr::modules::ModuleMember& member,
                                              const QList<zvr::modules::ReadBack>& reads);

// A module's reply comes as one burst at the bus's pace (480 telegrams a second): a second
// without a telegram after a reply ends it.
constexpr int kReplyQuietMs = 1000;

// Asks a member with a read-out number whose reply only reaches the bus monitor (the type's
// monitorAsks), over a link that is up, as the window asks it: the request, then every telegram
// the bus carries after it until the bus has been quiet for kReplyQuietMs, each as the bus
// monitor shows it (senders named from `members`, the monitor's members view; may be null).
// The request's own telegrams handed back by the interface are not part of the reply. An error
// when nothing came within the read-back's time (bus::kReadBackTimeoutMs, counted from when
// the request went out on the bus) or the link dropped before a reply.
zvr::Result<QStringList> askForMonitor(zvr::bus::Link& link,
                                       const zvr::modules::ModuleMember& member, int code,
                                       zvr::data::Table* members);

} // namespace zvrctl
