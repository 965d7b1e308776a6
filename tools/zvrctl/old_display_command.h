#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printOldDisplayUsage(QTextStream& out);
// zvrctl old-display regime|deviation|texts: an older thermostat or music display's page stored
// in its rows as "Bewaren" stores it, and saved; `zvrctl program` then sends the slots.
int runOldDisplay(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
