#pragma once

#include "common/result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::sim {

// The command line of zvr-sim:
//   zvr-sim [--listen HOST:PORT] [--project DIR] [--state FILE] [--traffic SECONDS]
//           [--seed N] [--no-echo] [--pace] [--one-stream] [--verbose]
struct SimulatorOptions {
    quint16 port = 10001; // always on 127.0.0.1
    QString projectDir;   // empty: no project, modules only on demand
    QString stateFile;    // empty: no state file
    std::optional<double> trafficSeconds;
    quint32 seed = 1; // of the traffic's choices, so a run can be repeated
    bool echo = true;
    bool pace = false;      // the bus's real rate, 480 telegrams a second
    bool oneStream = false; // the modules hear every client as one stream
    bool verbose = false;
    bool help = false;
};

// "127.0.0.1:PORT", PORT 0..65535 (0: a free port). Any other host is refused: the simulator
// is for this computer only.
zvr::Result<quint16> parseListenAddress(const QString& text);

// The arguments after the program name.
zvr::Result<SimulatorOptions> parseSimulatorArguments(const QStringList& arguments);

QString simulatorUsage();

} // namespace zvr::sim
