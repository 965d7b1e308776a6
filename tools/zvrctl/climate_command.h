#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printClimateUsage(QTextStream& out);
// zvrctl climate show | comfort: a temperature sensor's live values, and choosing its comfort.
int runClimate(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
