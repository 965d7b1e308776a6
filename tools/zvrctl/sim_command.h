#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// zvrctl sim press / state: a hand on a virtual push button of zvr-sim, or on a virtual
// module's live state, over the bus port.
void printSimUsage(QTextStream& out);
int runSim(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
