/*
 * Converts between the settings window's values and the stored connection and program settings,
 * checks port texts and picks the host that telnet opens. configValuesFrom fills a ConfigValues
 * from the in-memory settings; saveConfigValues goes the other way, writing the ini files through
 * a Writer and updating the passed structs in place. Each later save step can clear the transport
 * flags an earlier step set, so the order of the steps decides which single transport ends up
 * selected. portNumber is the one port parser, shared by the check and the save.
 */
#include "app/config_settings.h"

#include "common/ini_file.h"

namespace zvr::app {

namespace {

const QString kCom = QStringLiteral("Com");
const QString kPath = QStringLiteral("Path");

// Trims, then parses; text that is not a number or lies outside 1..65535 gives nullopt, e.g. "
// 8080 " gives 8080, while "0" and "70000" give nullopt.
std::optional<int> portNumber(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// Collects the texts of failed writes.
class Writer {
public:
    explicit Writer(const QString& path) : m_ini(path) {}
    void string(const QString& section, const QString& key, const QString& value) {
        note(m_ini.writeString(section, key, value));
    }
    void boolean(const QString& section, const QString& key, bool value) {
        note(m_ini.writeBool(section, key, value));
    }
    QStringList failures;

private:
    // Only failed writes are recorded, and a text already in the list is skipped, so many writes
    // to one unwritable file report a single message.
    void note(const Status& s) {
        if (!s && !failures.contains(s.errorText()))
            failures << s.errorText();
    }
    IniFile m_ini;
};

} // namespace

ConfigValues configValuesFrom(const bus::ConnectionSettings& c, const AppSettings& app,
                              const QString& zvrIniPath) {
    ConfigValues v;
    v.LanCon = c.LanCon;
    v.LanHost = c.LanHost;
    v.LanPort = QString::number(c.LanPort);
    v.WanCon = c.WanCon;
    v.WanHost = c.WanHost;
    v.WanPort = QString::number(c.WanPort);
    v.UseLocalIP = c.UseLocalIP;
    if (c.UseLocalIP) {
        v.LocalIP = c.LocalIP;
        v.LocalPort = QString::number(c.LocalPort);
    } else {
        const IniFile ini(zvrIniPath);
        v.LocalIP = ini.readString(kCom, QStringLiteral("LocalIP"), bus::kDefaultBusHost);
        v.LocalPort = ini.readString(kCom, QStringLiteral("LocalPort"),
                                     QString::number(bus::kDefaultBusPort));
    }
    v.UseComPort = c.UseComPort;
    v.ComportPort = c.ComportPort;
    v.ComportType = c.ComportType;

    v.AppTouch = app.AppTouch;
    v.AppTouchCode = app.AppTouchCode;
    v.UseLocalNav = app.UseLocalNav;
    v.UseLocalNavPath = app.UseLocalNavPath;
    v.Logging = app.Logging;
    v.AutoUpdate = app.AutoUpdate;
    return v;
}

QString portProblem(const ConfigValues& v) {
    // The LAN and WAN ports are checked even when their transport is not ticked; the first bad one
    // is reported, e.g. LanPort "abc" gives the message quoting abc.
    QStringList ports = {v.LanPort, v.WanPort};
    if (v.UseLocalIP)
        ports << v.LocalPort;
    for (const QString& port : ports) {
        if (!portNumber(port))
            return QStringLiteral("Ongeldig poortnummer \"%1\".\rGeef een getal van 1 tot 65535.")
                .arg(port);
    }
    return {};
}

QStringList saveConfigValues(const ConfigValues& v, const QString& projSettPath,
                             const QString& zvrIniPath, bus::ConnectionSettings& c,
                             AppSettings& app) {
    QStringList failures;

    // 1, 2: the project's endpoints.
    c.LanHost = v.LanHost;
    // A port that does not parse leaves the struct's previous number in place.
    c.LanPort = portNumber(v.LanPort).value_or(c.LanPort);
    c.WanHost = v.WanHost;
    c.WanPort = portNumber(v.WanPort).value_or(c.WanPort);
    // LAN takes precedence when both boxes are ticked. Choosing LAN or WAN clears local and serial
    // here, but steps 4 and 5 set them again when ticked and then clear LAN and WAN, so with LAN
    // and COM both ticked the serial port wins.
    if (v.LanCon) {
        c.LanCon = true;
        c.WanCon = false;
        c.UseLocalIP = false;
        c.UseComPort = false;
    } else if (v.WanCon) {
        c.LanCon = false;
        c.WanCon = true;
        c.UseLocalIP = false;
        c.UseComPort = false;
    } else {
        // With neither box ticked, UseLocalIP and UseComPort are left for steps 4 and 5 to set.
        c.LanCon = false;
        c.WanCon = false;
    }
    // With no project open the project's fields are copied into the struct but nothing is written.
    if (!projSettPath.isEmpty()) {
        Writer proj(projSettPath);
        proj.string(kCom, QStringLiteral("LanHost"), v.LanHost);
        proj.string(kCom, QStringLiteral("LanPort"), v.LanPort);
        proj.string(kCom, QStringLiteral("WanHost"), v.WanHost);
        proj.string(kCom, QStringLiteral("WanPort"), v.WanPort);
        // These are the resolved flags, so ticking both saves LanCon true and WanCon false; they
        // are written before steps 4 and 5 run.
        proj.boolean(kCom, QStringLiteral("LanCon"), c.LanCon);
        proj.boolean(kCom, QStringLiteral("WanCon"), c.WanCon);
        failures << proj.failures;
    }

    Writer zvr(zvrIniPath);
    // 3: the program's own settings.
    zvr.boolean(kPath, QStringLiteral("AppTouch"), v.AppTouch);
    zvr.boolean(kPath, QStringLiteral("AppTouchCode"), v.AppTouchCode);
    zvr.boolean(kPath, QStringLiteral("AutoUpdate"), v.AutoUpdate);
    zvr.boolean(kPath, QStringLiteral("Logging"), v.Logging);
    app.AppTouch = v.AppTouch;
    app.AppTouchCode = v.AppTouchCode;
    app.AutoUpdate = v.AutoUpdate;
    app.Logging = v.Logging;
    zvr.boolean(kPath, QStringLiteral("UseLocalNav"), v.UseLocalNav);
    app.UseLocalNav = v.UseLocalNav;
    // With local navigation off, the stored path and app.UseLocalNavPath stay unchanged, so the
    // folder is kept for the next time it is ticked.
    if (v.UseLocalNav) {
        zvr.string(kPath, QStringLiteral("UseLocalNavPath"), v.UseLocalNavPath);
        app.UseLocalNavPath = v.UseLocalNavPath;
    }

    // 4: the local endpoint.
    if (v.UseLocalIP) {
        zvr.string(kCom, QStringLiteral("LocalIP"), v.LocalIP);
        zvr.string(kCom, QStringLiteral("LocalPort"), v.LocalPort);
        zvr.boolean(kCom, QStringLiteral("UseLocalIP"), true);
        c.UseLocalIP = true;
        c.LanCon = false;
        c.WanCon = false;
        c.UseComPort = false;
        c.LocalIP = v.LocalIP;
        c.LocalPort = portNumber(v.LocalPort).value_or(c.LocalPort);
        // The local endpoint is also copied into the TCP host and port fields.
        c.tcpHost = c.LocalIP;
        c.tcpPort = c.LocalPort;
    } else {
        zvr.boolean(kCom, QStringLiteral("UseLocalIP"), false);
        c.UseLocalIP = false;
    }

    // 5: the serial port.
    if (v.UseComPort) {
        zvr.boolean(kCom, QStringLiteral("UseComport"), true);
        zvr.string(kCom, QStringLiteral("Comport"), v.ComportPort);
        zvr.boolean(kCom, QStringLiteral("ComportType"), v.ComportType);
        c.UseComPort = true;
        c.ComportPort = v.ComportPort;
        c.ComportType = v.ComportType;
        c.LanCon = false;
        c.WanCon = false;
        c.UseLocalIP = false;
    } else {
        zvr.boolean(kCom, QStringLiteral("UseComport"), false);
        c.UseComPort = false;
    }
    // Each Writer removes duplicates only within its own file, so the same text can appear once
    // per file.
    failures << zvr.failures;
    return failures;
}

QString telnetHost(const ConfigValues& v) {
    // The local endpoint wins when ticked and filled in, then WAN only when LAN is not ticked,
    // then the LAN host, then the default; with LAN and WAN both ticked the LAN host is used,
    // matching the save's rule.
    if (v.UseLocalIP && !v.LocalIP.trimmed().isEmpty())
        return v.LocalIP.trimmed();
    if (v.WanCon && !v.LanCon && !v.WanHost.trimmed().isEmpty())
        return v.WanHost.trimmed();
    const QString lan = v.LanHost.trimmed();
    return lan.isEmpty() ? bus::kDefaultBusHost : lan;
}

} // namespace zvr::app
