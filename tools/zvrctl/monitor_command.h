#pragma once

#include <QStringList>
#include <QTextStream>

#include <memory>

namespace zvr::data {
class Table;
}

namespace zvrctl {

// `zvrctl monitor ...`: listens on a bus interface over TCP or a serial line and prints one
// line per received telegram, interpreted as the bus monitor does. Returns the process exit
// status.
int runMonitor(const QStringList& args, QTextStream& out, QTextStream& err);

void printMonitorUsage(QTextStream& out);

// The project's members as the bus monitor names senders by them (group and address); a
// UsageError when the folder has no members file or it cannot be read.
std::unique_ptr<zvr::data::Table> loadMonitorMembers(const QString& projectDir);

} // namespace zvrctl
