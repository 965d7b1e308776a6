#pragma once

#include <QList>
#include <QStringList>

namespace zvr {

// What matters of a network interface for "is there a network at all".
struct InterfaceState {
    bool isUp = false;
    bool isRunning = false;
    bool isLoopBack = false;
    int addressCount = 0;
};

// True when some interface is up, running, not loopback and has an address.
bool anyInterfaceConnected(const QList<InterfaceState>& interfaces);

// The states of this computer's interfaces; reads them, sends nothing.
QList<InterfaceState> networkInterfaceStates();

// The serial ports present, sorted by name ("ttyS0", "ttyUSB0" ...).
QStringList availableSerialPortNames();

} // namespace zvr
