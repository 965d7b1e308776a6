#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl member move|remove|find --project DIR --member NAME|MEMBERID ...`: re-addresses,
// removes or finds a member over the same core code as the change, removal and search
// windows. Returns the process exit status (2 for a command line that cannot be followed,
// 1 for a refusal, which writes nothing and sends nothing).
bool isMemberChangeVerb(const QString& verb);
int runMemberChange(const QString& verb, const QStringList& args, QTextStream& out,
                    QTextStream& err);

void printMemberChangeUsage(QTextStream& out);

} // namespace zvrctl
