#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printAskUsage(QTextStream& out);
// zvrctl ask: one read-back of a member, by its request code, through the wait its window
// uses; the value and, for the inputs of an older logic module, the inputs it marks.
int runAsk(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
