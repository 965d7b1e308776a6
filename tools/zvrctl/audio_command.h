#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printAudioUsage(QTextStream& out);
// zvrctl audio zone: a zone command to an audio gateway member; zvrctl audio table: its
// channel conversion table.
int runAudio(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
