/*
 * Reads the connection settings from the project's file and the computer's file, resolves one
 * endpoint and drives the TCP and serial links. SetConnection calls GetTcpInfo, then starts a
 * non-blocking TCP connect or opens the serial port. A TCP connect that succeeds sets the state to
 * Up; a failed connect or a lost link goes through ResetConnection, which hides the notice and
 * sets Down. Telegrams from either link go to the receiver set by setReceiver, and both links are
 * added to the sender.
 */
#include "bus/connection.h"

#include "common/ini_file.h"
#include "common/log.h"

#include <optional>

namespace zvr::bus {

namespace {
const QString kCom = QStringLiteral("Com");

// A port of a settings file: the default when the key is absent or empty; none when its
// text is no port number (not a number, or outside 1 to 65535), which is then named in
// `problem` (a port cut to 16 bits would connect to another port).
std::optional<int> readPort(const IniFile& ini, const QString& key, QString& problem) {
    const QString text = ini.readString(kCom, key).trimmed();
    // A missing or blank key gives the default port with no problem.
    if (text.isEmpty())
        return kDefaultBusPort;
    bool ok = false;
    const int port = text.toInt(&ok);
    // "0", "70000" or "abc" are refused here because SetConnection narrows the port to quint16.
    if (ok && port >= 1 && port <= 65535)
        return port;
    problem =
        QStringLiteral("%1 [%2] %3 is not a port number: '%4'").arg(ini.path(), kCom, key, text);
    return std::nullopt;
}

} // namespace

void readConnectionSettings(ConnectionSettings& s, const QString& projSettPath,
                            const QString& zvrIniPath) {
    const IniFile proj(projSettPath);
    QString lanProblem;
    QString wanProblem;
    // Both ports are read now, but each problem text is kept only when its endpoint is the one
    // chosen below; otherwise a bad port falls back silently to the default.
    const std::optional<int> lanPort = readPort(proj, QStringLiteral("LanPort"), lanProblem);
    const std::optional<int> wanPort = readPort(proj, QStringLiteral("WanPort"), wanProblem);
    s.LanHost = proj.readString(kCom, QStringLiteral("LanHost"), kDefaultBusHost);
    s.LanPort = lanPort.value_or(kDefaultBusPort);
    s.WanHost = proj.readString(kCom, QStringLiteral("WanHost"), QString());
    s.WanPort = wanPort.value_or(kDefaultBusPort);
    s.LanCon = proj.readBool(kCom, QStringLiteral("LanCon"), false);
    s.WanCon = proj.readBool(kCom, QStringLiteral("WanCon"), false);
    s.portProblem.clear();

    if (s.LanCon) {
        s.tcpHost = s.LanHost;
        s.tcpPort = s.LanPort;
        s.portProblem = lanProblem;
        s.WanCon = false;
    } else if (s.WanCon) {
        s.tcpHost = s.WanHost;
        s.tcpPort = s.WanPort;
        s.portProblem = wanProblem;
    }

    const IniFile zvr(zvrIniPath);
    // UseLocalIP comes from the start-up read, not from these files; when it is set it overrides
    // whichever of LAN or WAN was chosen, including that endpoint's port problem.
    if (s.UseLocalIP) {
        QString localProblem;
        const std::optional<int> localPort =
            readPort(zvr, QStringLiteral("LocalPort"), localProblem);
        s.LocalIP = zvr.readString(kCom, QStringLiteral("LocalIP"), kDefaultBusHost);
        s.LocalPort = localPort.value_or(kDefaultBusPort);
        s.tcpHost = s.LocalIP;
        s.tcpPort = s.LocalPort;
        s.portProblem = localProblem;
        s.LanCon = false;
        s.WanCon = false;
    }
    if (s.UseComPort) {
        s.ComportPort = zvr.readString(kCom, QStringLiteral("Comport"), QStringLiteral("COM1"));
        s.ComportType = zvr.readBool(kCom, QStringLiteral("ComportType"), false);
    }
}

void readStartupComSettings(ConnectionSettings& s, const QString& zvrIniPath) {
    const IniFile zvr(zvrIniPath);
    s.UseLocalIP = zvr.readBool(kCom, QStringLiteral("UseLocalIP"), false);
    s.UseComPort = zvr.readBool(kCom, QStringLiteral("UseComport"), false);
    s.ComportPort = zvr.readString(kCom, QStringLiteral("Comport"), QStringLiteral("COM1"));
    s.ComportType = zvr.readBool(kCom, QStringLiteral("ComportType"), false);
}

BusConnection::BusConnection(QObject* parent) : QObject(parent) {
    m_sender.addLink(&m_tcp);
    m_sender.addLink(&m_serial);
    connect(&m_tcp, &Link::telegramReceived, this, &BusConnection::onTelegram);
    connect(&m_serial, &Link::telegramReceived, this, &BusConnection::onTelegram);
    connect(&m_tcp, &Link::lost, this, &BusConnection::onLinkLost);
    connect(&m_serial, &Link::lost, this, &BusConnection::onLinkLost);
    connect(&m_tcp, &TcpLink::connected, this, [this] {
        setState(State::Up);
        Q_EMIT connectionNoticeVisibleChanged(false);
        Q_EMIT tcpConnected();
    });
    connect(&m_tcp, &TcpLink::connectFailed, this, &BusConnection::fail);
}

void BusConnection::setSettingsFiles(const QString& projSettPath, const QString& zvrIniPath) {
    m_projSettPath = projSettPath;
    m_zvrIniPath = zvrIniPath;
}

Status BusConnection::GetTcpInfo() {
    readConnectionSettings(m_settings, m_projSettPath, m_zvrIniPath);
    // portProblem is only set for the chosen endpoint, so this fails only on the port about to be
    // used.
    if (m_settings.wantsTcp() && !m_settings.portProblem.isEmpty())
        return makeError(m_settings.portProblem);
    if (m_settings.UseComPort) {
        m_serial.setPortParameters(m_settings.ComportPort, m_settings.ComportType);
        return m_serial.open();
    }
    return {};
}

void BusConnection::SetConnection() {
    // The pictures switch to "disconnect" before any attempt; a later failure resets them through
    // fail and ResetConnection.
    Q_EMIT linkMadeChanged(true);
    if (const Status s = GetTcpInfo(); !s) {
        fail(s.errorText());
        return;
    }
    if (m_settings.wantsTcp()) {
        // An existing TCP connection is kept and no new connect is started.
        if (m_tcp.isUp()) {
            setState(State::Up);
            Q_EMIT connectionNoticeVisibleChanged(false);
            return;
        }
        setState(State::Connecting);
        Q_EMIT connectionNoticeVisibleChanged(true);
        // The result arrives later through the connected or connectFailed signal wired in the
        // constructor.
        m_tcp.connectTo(m_settings.tcpHost, quint16(m_settings.tcpPort), m_connectTimeoutMs);
        return;
    }
    if (m_settings.UseComPort) {
        m_serial.setPortParameters(m_settings.ComportPort, m_settings.ComportType);
        if (const Status s = m_serial.open(); !s) {
            fail(s.errorText());
            return;
        }
        setState(State::Up);
        return;
    }
    // No transport chosen: nothing is tried and nothing reported.
}

void BusConnection::ResetConnection() {
    Q_EMIT connectionNoticeVisibleChanged(false);
    Q_EMIT linkMadeChanged(false);
    m_tcp.disconnectFromBus();
    // The serial port is also closed when it is open while UseComPort is off.
    if (m_settings.UseComPort || m_serial.isUp())
        m_serial.close();
    setState(State::Down);
}

void BusConnection::setState(State state) {
    // A repeated state emits nothing, so stateChanged fires only on real changes.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void BusConnection::fail(const QString& reason) {
    qCWarning(lcBus) << "no link:" << reason;
    // Resetting first means that listeners to connectionFailed already see the link Down.
    ResetConnection();
    Q_EMIT connectionFailed(kConnectFailedMessage);
}

void BusConnection::onTelegram(Telegram telegram) {
    // Telegrams are dropped while no receiver is set.
    if (m_receiver)
        m_receiver->receiveTelegram(telegram);
}

void BusConnection::onLinkLost(const QString& reason) {
    ResetConnection();
    Q_EMIT linkLost(reason);
}

} // namespace zvr::bus
