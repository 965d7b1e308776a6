#pragma once

#include "bus/sender.h"
#include "bus/serial_link.h"
#include "bus/tcp_link.h"
#include "common/result.h"

#include <QObject>
#include <QString>

namespace zvr::bus {

// The default address and port of a bus interface on the local network.
inline const QString kDefaultBusHost = QStringLiteral("192.168.1.151");
constexpr int kDefaultBusPort = 10001;

// The message shown when a link cannot be made (one message, two lines).
inline const QString kConnectFailedMessage =
    QStringLiteral("Er kan geen verbinding gemaakt worden.\nKijk de instellingen na.");

// The connection settings held by the main window. LAN and WAN travel with the project
// (ProjSett.ini, section Com); the local endpoint and the serial port stay with the
// computer (zvr.ini, section Com).
struct ConnectionSettings {
    QString LanHost = kDefaultBusHost;
    int LanPort = kDefaultBusPort;
    // No public interface address is built in: a WAN endpoint is always the installer's.
    QString WanHost;
    int WanPort = kDefaultBusPort;
    bool LanCon = false;
    bool WanCon = false;

    bool UseLocalIP = false;
    QString LocalIP = kDefaultBusHost;
    int LocalPort = kDefaultBusPort;

    bool UseComPort = false;
    QString ComportPort = QStringLiteral("COM1");
    bool ComportType = false; // the older interface ("Oude type RS232 module")

    // The TCP client's endpoint as the settings resolve it.
    QString tcpHost = kDefaultBusHost;
    int tcpPort = kDefaultBusPort;
    // Why the port of the chosen TCP endpoint, as read from its settings file, cannot be
    // used (not a number, or outside 1 to 65535), naming the file and key; empty when it
    // can. Such a link is refused rather than made to another port.
    QString portProblem;

    bool wantsTcp() const { return LanCon || WanCon || UseLocalIP; }
};

// `GetTcpInfo` on plain settings: reads the project's and the computer's files and
// resolves the TCP endpoint (a port that is no port number sets portProblem). The local endpoint
// wins over LAN, and LAN over WAN (WanCon reads false afterwards when LanCon is set). UseComPort is
// the caller's (read at start-up); with it, the port name and generation are read from zvr.ini.
void readConnectionSettings(ConnectionSettings& settings, const QString& projSettPath,
                            const QString& zvrIniPath);

// The computer's serial settings read at start-up: UseComport, Comport, ComportType.
void readStartupComSettings(ConnectionSettings& settings, const QString& zvrIniPath);

// The link to the bus interface: makes and drops it (`SetConnection`,
// `ResetConnection`), hands every received telegram to the receiver, and owns the
// sender through which every telegram leaves.
class BusConnection : public QObject {
    Q_OBJECT
public:
    enum class State { Down, Connecting, Up };

    explicit BusConnection(QObject* parent = nullptr);

    ConnectionSettings& settings() { return m_settings; }
    const ConnectionSettings& settings() const { return m_settings; }

    // Where GetTcpInfo reads: the project's ProjSett.ini and the program's zvr.ini.
    void setSettingsFiles(const QString& projSettPath, const QString& zvrIniPath);

    void setReceiver(TelegramReceiver* receiver) { m_receiver = receiver; }
    Sender& sender() { return m_sender; }
    TcpLink& tcp() { return m_tcp; }
    SerialLink& serial() { return m_serial; }

    // Reads the settings and prepares the transports; opens the serial port when it is
    // used. Fails when that port cannot be opened.
    Status GetTcpInfo();
    // Makes the link without blocking: the TCP connect ends in connected or in
    // connectionFailed(kConnectFailedMessage) after at most the connect time-out.
    void SetConnection();
    // Drops the link: stops reading, closes the TCP connection and the serial port.
    void ResetConnection();

    // `SendData` and whole sequences, through the sender.
    void SendData(Telegram telegram) { m_sender.SendData(telegram); }
    void send(const Sequence& sequence) { m_sender.send(sequence); }

    State state() const { return m_state; }
    bool isTcpUp() const { return m_tcp.isUp(); }
    bool isSerialUp() const { return m_serial.isUp(); }
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }

Q_SIGNALS:
    void stateChanged(zvr::bus::BusConnection::State state);
    // The connection notice on the main window ("Er wordt geprobeerd een verbinding ...").
    void connectionNoticeVisibleChanged(bool visible);
    // The "connect"/"disconnect" pictures of the bus monitor and the PC touch panel:
    // true when the link was last made (show "disconnect"), false when last dropped.
    void linkMadeChanged(bool made);
    // A link could not be made: the message to show.
    void connectionFailed(const QString& message);
    // The TCP connection came up (the updater check hangs on this).
    void tcpConnected();
    // The link went down by itself.
    void linkLost(const QString& reason);

private:
    void setState(State state);
    void fail(const QString& reason);
    void onTelegram(Telegram telegram);
    void onLinkLost(const QString& reason);

    ConnectionSettings m_settings;
    QString m_projSettPath;
    QString m_zvrIniPath;
    TcpLink m_tcp;
    SerialLink m_serial;
    Sender m_sender;
    TelegramReceiver* m_receiver = nullptr;
    State m_state = State::Down;
    int m_connectTimeoutMs = TcpLink::kConnectTimeoutMs;
};

} // namespace zvr::bus
