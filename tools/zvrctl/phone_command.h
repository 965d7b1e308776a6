#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl phone export --project DIR [--out FOLDER]`: the phone app's data set of a project,
// exported as the designer's "Data exporteren" does.
int runPhone(const QStringList& args, QTextStream& out, QTextStream& err);

void printPhoneUsage(QTextStream& out);

} // namespace zvrctl
