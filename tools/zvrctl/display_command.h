#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printDisplayUsage(QTextStream& out);
// zvrctl display text: a music display's two lines for a channel or "Uit", programmed and kept
// in its rows.
int runDisplay(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
