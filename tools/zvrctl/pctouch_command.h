#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl pctouch list DIR`, `zvrctl pctouch up|down DIR --screen NAME [--button NAME]`,
// `zvrctl pctouch reset DIR [--screen NAME]`: the PC touch panel's screens, buttons and
// action rows of a project, and their order, as the ordering window changes it.
// `zvrctl pctouch layout DIR [--width W] [--height H]`: where the panel places its buttons.
// `zvrctl pctouch press DIR --button NAME [--edge down|up|tap] (link | --dry-run)`: sends
// what a press of the button sends, as the panel does.
int runPCTouch(const QStringList& args, QTextStream& out, QTextStream& err);

void printPCTouchUsage(QTextStream& out);

} // namespace zvrctl
