#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl program`: programs a member's slot image into its module (what the module window's
// "Prog module" and its buttons write, the same core code), or prints the telegrams
// (--dry-run). A type whose slot image is not built yet is refused by name.
int runProgram(const QStringList& args, QTextStream& out, QTextStream& err);
// `zvrctl readout`: reads the slot ranges the member's module type supports back from the
// module and compares each slot with the project; exit status 0 only when every slot is Ok.
int runReadout(const QStringList& args, QTextStream& out, QTextStream& err);

void printModuleUsage(QTextStream& out);

} // namespace zvrctl
