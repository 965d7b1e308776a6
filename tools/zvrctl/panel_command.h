#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

// `zvrctl panel create | start | program | activate | verify`: the graphic panel's records,
// start screens, settings rows and pictures (the same core code as "3.6 Touchscreen Layout").
int runPanel(const QStringList& args, QTextStream& out, QTextStream& err);

void printPanelUsage(QTextStream& out);

} // namespace zvrctl
