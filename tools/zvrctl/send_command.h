#pragma once

#include "bus/telegram.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace zvrctl {

// `zvrctl send ...`: builds a command sequence and sends it to a bus interface over TCP or a
// serial line, or prints it (--dry-run). Returns the process exit status.
int runSend(const QStringList& args, QTextStream& out, QTextStream& err);

void printSendUsage(QTextStream& out);

// Sends telegrams over TCP ("HOST:PORT") or, when tcp is empty, the serial device; waits
// until they have left. 0 when they did; 1 with the reason on err otherwise.
int sendTelegrams(const QString& tcp, const QString& serial, bool olderInterface,
                  const zvr::bus::Sequence& sequence, QTextStream& err);
// Runs the event loop until the condition holds or the deadline passes.
bool waitFor(const std::function<bool()>& done, int timeoutMs);
// Sends a sequence over TCP ("HOST:PORT") or a serial device and waits until it has left;
// the exit status (1 when the link failed).
int sendTcp(const QString& endpoint, const zvr::bus::Sequence& sequence, QTextStream& err);
int sendSerial(const QString& device, bool older, const zvr::bus::Sequence& sequence,
               QTextStream& err);

} // namespace zvrctl
