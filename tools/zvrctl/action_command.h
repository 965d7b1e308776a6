#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl action --project DIR --member M --slot N --function F [--target T] ...`: fills one
// action slot of a member as the function chooser, the target lookup and the data chooser
// do, and saves the action table.
int runAction(const QStringList& args, QTextStream& out, QTextStream& err);

void printActionUsage(QTextStream& out);

} // namespace zvrctl
