#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl monitor ...`: listens on a bus interface over TCP or a serial line and prints one
// line per received telegram, interpreted as the bus monitor does. Returns the process exit
// status.
int runMonitor(const QStringList& args, QTextStream& out, QTextStream& err);

void printMonitorUsage(QTextStream& out);

} // namespace zvrctl
