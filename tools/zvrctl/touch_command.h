#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// zvrctl sim touch: a finger on a switch of a virtual graphic panel of zvr-sim, over the bus
// port.
void printTouchUsage(QTextStream& out);
int runTouch(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
