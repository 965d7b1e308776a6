#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printDisplayUsage(QTextStream& out);
// zvrctl display text: a thermostat display's text programmed and stored.
int runDisplay(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
