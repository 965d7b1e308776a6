/*
 * Reads network interfaces and serial ports through Qt and reduces them to plain values.
 * anyInterfaceConnected works on those values only, so it can be checked with made-up lists.
 */
#include "platform/system_info.h"

#include <QNetworkInterface>
#include <QSerialPortInfo>

#include <algorithm>

namespace zvr {

bool anyInterfaceConnected(const QList<InterfaceState>& interfaces) {
    return std::any_of(interfaces.begin(), interfaces.end(), [](const InterfaceState& state) {
        // All four conditions must hold on one interface: an up, running card without an address
        // does not count, and an empty list gives false.
        return state.isUp && state.isRunning && !state.isLoopBack && state.addressCount > 0;
    });
}

QList<InterfaceState> networkInterfaceStates() {
    QList<InterfaceState> states;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        states.append(InterfaceState{
            flags.testFlag(QNetworkInterface::IsUp), flags.testFlag(QNetworkInterface::IsRunning),
            flags.testFlag(QNetworkInterface::IsLoopBack), int(interface.addressEntries().size())});
    }
    return states;
}

QStringList availableSerialPortNames() {
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports)
        names << port.portName();
    // Sorting before removeDuplicates yields a sorted list with each name once.
    names.sort();
    names.removeDuplicates();
    return names;
}

} // namespace zvr
