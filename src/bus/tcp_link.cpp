/*
 * Connects to the bus interface over IPv4 TCP behind a loopback-only guard and passes telegrams
 * both ways. A single-shot timer bounds each attempt, which ends in connected() or
 * connectFailed(); once connected, an unexpected close or socket error emits lost() once. m_wasUp
 * and m_closingOnPurpose keep a deliberate disconnect or an aborted attempt from being reported as
 * a loss.
 */
#include "bus/tcp_link.h"

#include "common/log.h"

#include <QHostAddress>

namespace zvr::bus {

bool isLoopbackHost(const QString& host) {
    // Trimmed and lower-cased, so " LocalHost" matches; any other name does not parse as an
    // address and counts as not loopback.
    const QString h = host.trimmed().toLower();
    if (h == QLatin1String("localhost"))
        return true;
    const QHostAddress address(h);
    return !address.isNull() && address.isLoopback();
}

bool isAllowedHost(const QString& host, bool loopbackOnly) {
    // Without the guard, every host passes.
    return !loopbackOnly || isLoopbackHost(host);
}

bool isAllowedHost(const QString& host) {
    // Only whether the variable is set matters, not its value.
    return isAllowedHost(host, qEnvironmentVariableIsSet("ZVR_LOOPBACK_ONLY"));
}

TcpLink::TcpLink(QObject* parent) : Link(parent) {
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &TcpLink::onTimeout);
    connect(&m_socket, &QTcpSocket::readyRead, this, &TcpLink::onReadyRead);
    connect(&m_socket, &QTcpSocket::connected, this, &TcpLink::onConnected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpLink::onDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &TcpLink::onError);
    // Counts bytes as they leave the socket, against the count taken in write.
    connect(&m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) { countPassedOn(n); });
}

TcpLink::~TcpLink() {
    // The socket's last notifications must not reach a half-destroyed link.
    m_socket.disconnect(this);
    // Abort drops any unsent bytes at once.
    m_socket.abort();
}

void TcpLink::connectTo(const QString& host, quint16 port, int timeoutMs) {
    // A running attempt or open connection is left alone; disconnectFromBus comes first when
    // switching hosts.
    if (isUp() || isConnecting())
        return;
    m_host = host;
    m_port = port;
    m_pairer.reset();
    // A socket still closing from before is aborted, so the new attempt starts unconnected.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort(); // still closing an earlier connection
    // Cleared so the new connection can report a loss.
    m_closingOnPurpose = false;
    // Checked before the empty-host test, so while the guard is on, an empty host fails as not
    // loopback.
    if (!isAllowedHost(host)) {
        // Tests and CI run with ZVR_LOOPBACK_ONLY set: nothing but this machine is reached.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT connectFailed(QStringLiteral("only loopback is allowed here")); },
            Qt::QueuedConnection);
        return;
    }
    if (host.trimmed().isEmpty()) {
        // Reported after returning, like every other failure.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT connectFailed(QStringLiteral("no host given")); },
            Qt::QueuedConnection);
        return;
    }
    qCInfo(lcBus) << "connecting to" << host << port;
    // Armed before connecting; while it runs, onError treats any error as a failed attempt.
    m_connectTimer.start(timeoutMs);
    startConnecting(m_socket, host, port);
}

void TcpLink::startConnecting(QTcpSocket& socket, const QString& host, quint16 port) {
    socket.connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void TcpLink::disconnectFromBus() {
    m_connectTimer.stop();
    m_closingOnPurpose = true;
    // Kept before clearing, to tell an established connection from an attempt.
    const bool wasUp = m_wasUp;
    m_wasUp = false;
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        // Pending telegrams still go out before the connection closes.
        m_socket.disconnectFromHost();
        // An established connection may stay closing while its bytes drain; a lookup or connect
        // still in progress is aborted.
        if (m_socket.state() != QAbstractSocket::UnconnectedState && !wasUp)
            m_socket.abort();
    }
    // Any half telegram is dropped.
    m_pairer.reset();
}

bool TcpLink::isConnecting() const {
    return m_socket.state() == QAbstractSocket::HostLookupState ||
           m_socket.state() == QAbstractSocket::ConnectingState;
}

bool TcpLink::isUp() const {
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void TcpLink::write(const Sequence& telegrams) {
    if (!isUp())
        return;
    const QByteArray bytes = toBytes(telegrams);
    // Counted at hand-over, before the socket takes the bytes.
    countHanded(bytes.size());
    m_socket.write(bytes);
}

qint64 TcpLink::pendingBytes() const {
    return isUp() ? m_socket.bytesToWrite() : 0;
}

void TcpLink::onReadyRead() {
    const Sequence telegrams = m_pairer.feed(m_socket.readAll());
    for (const Telegram& t : telegrams) {
        // A receiver may drop the link while handling a telegram; stop handing on then.
        if (!isUp())
            break;
        Q_EMIT telegramReceived(t);
    }
}

void TcpLink::onConnected() {
    m_connectTimer.stop();
    // From here on, an unexpected close counts as a loss.
    m_wasUp = true;
    startCounting();
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    qCInfo(lcBus) << "connected to" << m_host << m_port;
    Q_EMIT connected();
}

void TcpLink::onDisconnected() {
    // Only a connection that was up and not closed on purpose reports lost(); a deliberate close
    // or a failed attempt emits nothing here.
    if (m_wasUp && !m_closingOnPurpose) {
        m_wasUp = false;
        m_pairer.reset();
        qCInfo(lcBus) << "connection closed by the bus interface";
        Q_EMIT lost(QStringLiteral("connection closed"));
    }
}

void TcpLink::onError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError)
        return; // followed by disconnected()
    // While the timer runs, the socket is still connecting, so the error is a failed attempt, not
    // a loss.
    if (m_connectTimer.isActive()) {
        abortAttempt(m_socket.errorString());
        return;
    }
    if (m_wasUp && !m_closingOnPurpose) {
        const QString reason = m_socket.errorString();
        m_wasUp = false;
        // Both flags are set before the abort, so the disconnected() it may raise emits no second
        // lost().
        m_closingOnPurpose = true;
        m_socket.abort();
        m_pairer.reset();
        qCWarning(lcBus) << "connection broken:" << reason;
        Q_EMIT lost(reason);
    }
}

void TcpLink::onTimeout() {
    abortAttempt(QStringLiteral("no answer within the time allowed"));
}

void TcpLink::abortAttempt(const QString& reason) {
    m_connectTimer.stop();
    // Set before the abort, so nothing that the abort raises is reported as a loss.
    m_closingOnPurpose = true;
    m_socket.abort();
    qCWarning(lcBus) << "connect to" << m_host << m_port << "failed:" << reason;
    Q_EMIT connectFailed(reason);
}

} // namespace zvr::bus
