#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl print (inputs|logic|complete) --project DIR [--out FILE]`: the member lists of the
// members window as PDF files, by default in the project folder under the names the menu
// uses (MembersIN.PDF, MembersLogic.PDF, MembersOS.PDF).
int runPrint(const QStringList& args, QTextStream& out, QTextStream& err);

void printPrintUsage(QTextStream& out);

} // namespace zvrctl
