#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl program`: programs a member's action rows into its module exactly as the module
// window's "Prog module" does (the same core code), or prints the telegrams (--dry-run).
int runProgram(const QStringList& args, QTextStream& out, QTextStream& err);
// `zvrctl readout`: reads the slot ranges the member's module type supports back from the
// module and compares each slot with the project; exit status 0 only when every slot is Ok.
int runReadout(const QStringList& args, QTextStream& out, QTextStream& err);

void printModuleUsage(QTextStream& out);

} // namespace zvrctl
