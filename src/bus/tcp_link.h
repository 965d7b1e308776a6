#pragma once

#include "bus/link.h"

#include <QTcpSocket>
#include <QTimer>

namespace zvr::bus {

// True for a name or address of this machine only ("localhost", 127.0.0.0/8, ::1).
bool isLoopbackHost(const QString& host);

// The guard's decision: with loopbackOnly, only this machine may be reached.
bool isAllowedHost(const QString& host, bool loopbackOnly);

// False for a host that is not this machine while ZVR_LOOPBACK_ONLY is set (tests and CI
// set it, so that no test can reach a real bus interface or any other address).
bool isAllowedHost(const QString& host);

// The TCP transport: two-byte telegrams over a plain IPv4 connection, no framing.
class TcpLink : public Link {
    Q_OBJECT
public:
    // How long a connect may take before it counts as failed.
    static constexpr int kConnectTimeoutMs = 10000;

    explicit TcpLink(QObject* parent = nullptr);
    ~TcpLink() override;

    // Starts connecting; ends in connected() or connectFailed(), never blocks.
    void connectTo(const QString& host, quint16 port, int timeoutMs = kConnectTimeoutMs);
    void disconnectFromBus();
    bool isConnecting() const;
    // The time-out of the running (or last) connect, in milliseconds.
    int connectTimeoutMs() const { return m_connectTimer.interval(); }

    bool isUp() const override;
    void write(const Sequence& telegrams) override;
    qint64 pendingBytes() const override;

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // True while the first byte of a telegram has come in and its second has not.
    bool holdsHalfTelegram() const { return m_pairer.hasPendingByte(); }

protected:
    // Opens the connection the guard allowed; a test stand-in records the attempt instead.
    virtual void startConnecting(QTcpSocket& socket, const QString& host, quint16 port);

Q_SIGNALS:
    void connected();
    void connectFailed(const QString& reason);

private:
    void onReadyRead();
    void onConnected();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);
    void onTimeout();
    void abortAttempt(const QString& reason);

    QTcpSocket m_socket;
    QTimer m_connectTimer;
    TelegramPairer m_pairer;
    QString m_host;
    quint16 m_port = 0;
    bool m_wasUp = false;
    bool m_closingOnPurpose = false;
};

} // namespace zvr::bus
