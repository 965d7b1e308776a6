#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printDisplayUsage(QTextStream& out);
// zvrctl display text: a music display's two lines for a channel or "Uit", or a thermostat
// display's text, programmed and kept in the display's rows.
int runDisplay(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
