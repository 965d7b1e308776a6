#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl pctouch list DIR`, `zvrctl pctouch up|down DIR --screen NAME [--button NAME]`,
// `zvrctl pctouch reset DIR [--screen NAME]`: the PC touch panel's screens, buttons and
// action rows of a project, and their order, as the ordering window changes it.
int runPCTouch(const QStringList& args, QTextStream& out, QTextStream& err);

void printPCTouchUsage(QTextStream& out);

} // namespace zvrctl
