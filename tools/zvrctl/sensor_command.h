#pragma once

#include <QStringList>
#include <QTextStream>

namespace zvrctl {

void printSensorUsage(QTextStream& out);
// zvrctl sensor read: the And function's inputs and state of a motion detector, voltage
// detector or wind sensor, or a light sensor's level.
int runSensor(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zvrctl
