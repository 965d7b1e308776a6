#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printHubUsage(QTextStream& out);
// zvrctl hub status --tcp HUB: the state of a zvr-hub, as JSON.
int runHub(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
