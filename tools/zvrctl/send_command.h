#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl send ...`: builds a command sequence and sends it to a bus interface over TCP or a
// serial line, or prints it (--dry-run). Returns the process exit status.
int runSend(const QStringList& args, QTextStream& out, QTextStream& err);

void printSendUsage(QTextStream& out);

} // namespace zvrctl
