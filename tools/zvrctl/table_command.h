#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl table dump FILE [--format csv|json] [--table NAME]`
int runTable(const QStringList& args, QTextStream& out, QTextStream& err);

void printTableUsage(QTextStream& out);

} // namespace zvrctl
