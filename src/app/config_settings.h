#pragma once

#include "app/app_settings.h"
#include "bus/connection.h"

#include <QString>
#include <QStringList>

namespace zvr::app {

// What the settings window shows and saves: the connection half and the program half.
// Ports are kept as the text of their edits.
struct ConfigValues {
    bool LanCon = false;
    QString LanHost;
    QString LanPort;
    bool WanCon = false;
    QString WanHost;
    QString WanPort;
    bool UseLocalIP = false;
    QString LocalIP;
    QString LocalPort;
    bool UseComPort = false;
    QString ComportPort;
    bool ComportType = false;

    bool AppTouch = false;
    bool AppTouchCode = false;
    bool UseLocalNav = false;
    QString UseLocalNavPath;
    bool Logging = false;
    bool AutoUpdate = true;

    bool wantsLink() const { return LanCon || WanCon || UseLocalIP || UseComPort; }
};

// The values the window is filled with: the main window's fields; the local address from
// zvr.ini (section Com) while the local endpoint is not in use.
ConfigValues configValuesFrom(const bus::ConnectionSettings& connection, const AppSettings& app,
                              const QString& zvrIniPath);

// A port edit that does not hold a whole number from 1 to 65535 (the LAN and WAN ports,
// and the local port when the local endpoint is ticked): the message to show, else empty.
QString portProblem(const ConfigValues& values);

// Saves the values in the order the program saves them and copies them into the main
// window's fields:
//   1. ProjSett.ini [Com] LanHost, LanPort, WanHost, WanPort;
//   2. ProjSett.ini [Com] LanCon, WanCon (LAN wins over WAN);
//   3. zvr.ini [Path] AppTouch, AppTouchCode, AutoUpdate, Logging, UseLocalNav and, when
//      ticked, UseLocalNavPath;
//   4. zvr.ini [Com] LocalIP, LocalPort and UseLocalIP when ticked, else UseLocalIP only;
//   5. zvr.ini [Com] UseComport, and Comport, ComportType when ticked.
// projSettPath is empty while no project is open: the project's half is then only copied.
// Every step is tried; the texts of the writes that failed are returned.
QStringList saveConfigValues(const ConfigValues& values, const QString& projSettPath,
                             const QString& zvrIniPath, bus::ConnectionSettings& connection,
                             AppSettings& app);

// The bus interface whose configuration port "Telnet activeren" opens: the endpoint of the
// ticked TCP transport, else the LAN address.
QString telnetHost(const ConfigValues& values);
constexpr quint16 kTelnetPort = 9999;

} // namespace zvr::app
