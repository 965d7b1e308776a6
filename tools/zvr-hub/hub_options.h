#pragma once

#include "common/result.h"

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zvr::hub {

// The port clients reach the hub on by default (the interface itself is on 10001).
constexpr quint16 kDefaultHubPort = 10002;

// The command line of zvr-hub:
//   zvr-hub (--tcp HOST:PORT | --serial DEVICE [--old-interface])
//           [--listen ADDR:PORT] [--allow CIDR]... [--state FILE] [--verbose]
struct HubOptions {
    QString tcpHost; // the interface over TCP; empty with --serial
    quint16 tcpPort = 0;
    QString serialDevice;
    bool olderInterface = false;
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 listenPort = kDefaultHubPort; // 0: a free port
    // Besides this computer, the networks whose clients are let in (only with another
    // address than 127.0.0.1 to listen on).
    QList<QPair<QHostAddress, int>> allowed;
    QString stateFile;
    bool verbose = false;
    bool help = false;
};

// The arguments after the program name. With loopbackOnly (ZVR_LOOPBACK_ONLY set) the hub
// neither listens on nor connects to anything but this computer.
zvr::Result<HubOptions> parseHubArguments(const QStringList& arguments, bool loopbackOnly);

// True for an address of this computer (127.0.0.0/8, ::1).
bool isLoopbackAddress(const QHostAddress& address);

QString hubUsage();

} // namespace zvr::hub
