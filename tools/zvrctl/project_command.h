#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl project new DIR` and `zvrctl project check DIR`.
int runProject(const QStringList& args, QTextStream& out, QTextStream& err);

void printProjectUsage(QTextStream& out);

} // namespace zvrctl
