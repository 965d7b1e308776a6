#pragma once

#include "cli_link.h"

#include "modules/action_program.h"

#include <QDateTime>
#include <QString>
#include <QTextStream>

namespace zvrctl {

// zvrctl clock set on an older clock display or a graphic panel (whose clock window is the
// older clock display's): "PC tijd -> Module" with the moment and
// the weekday given (--weekday N, 0..7), then "Set"'s request, as the window sends them.
int setOldClock(const TargetOptions& target, const zvr::modules::ModuleMember& member,
                const QDateTime& moment, const QString& weekday, const QString& who,
                QTextStream& out, QTextStream& err);

} // namespace zvrctl
