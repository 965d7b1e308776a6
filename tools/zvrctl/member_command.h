#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl member add --project DIR --name NAME --version VERSION --group G --address A
//  [--second-name N --second-group G2 --second-address A2 [--second-version V2]]
//  [--pins 2|4|6]`: creates a member as the creation window does, with its default action
// rows and companions; a refusal is the window's message on stderr and writes nothing.
// `zvrctl member list --project DIR [--format text|csv|json]`: the members in group/address
// order.
int runMember(const QStringList& args, QTextStream& out, QTextStream& err);

void printMemberUsage(QTextStream& out);

} // namespace zvrctl
