#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printClockUsage(QTextStream& out);
// zvrctl clock set | read | timer: the real-time clock module's time and timers.
int runClock(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
