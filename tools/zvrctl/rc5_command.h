#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// zvrctl sim rc5: a remote's key of one channel received by a virtual infrared receiver.
void printSimRc5Usage(QTextStream& out);
int runSimRc5(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
