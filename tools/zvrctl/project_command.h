#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl project new DIR`, `check DIR`, `backup DIR --to TARGET`, `restore DIR --from TARGET`.
int runProject(const QStringList& args, QTextStream& out, QTextStream& err);

void printProjectUsage(QTextStream& out);

} // namespace zvrctl
