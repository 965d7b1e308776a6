#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printImportUsage(QTextStream& out);
// zvrctl import KIND: the lines of a legacy module (the project's conversion files) into a
// member's rows, line by line as the import windows copy them; saved unless --dry-run.
int runImport(const QStringList& args, QTextStream& out, QTextStream& err);

void printOldLogicPrintUsage(QTextStream& out);
// zvrctl print old-logic: the lines of a legacy module as the import window prints them.
int runPrintOldLogic(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
