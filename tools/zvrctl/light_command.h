#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl dimmer mood N|record|level P`: the dimmer window's "Test Sfeer N", "Record" and
// "Stuur" to a member's dimmer (the same core code as the window).
int runDimmer(const QStringList& args, QTextStream& out, QTextStream& err);
// `zvrctl colour send|read|loop`: the light controller's live colour (direct, or --fade),
// its colour read back ("R G B W", exit 1 with "Probeer opnieuw" when a channel is missing),
// and its loops.
int runColour(const QStringList& args, QTextStream& out, QTextStream& err);

void printLightUsage(QTextStream& out);

} // namespace zvrctl
