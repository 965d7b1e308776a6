#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include <sys/socket.h>

namespace zvr::test {

// A scripted bus interface on loopback: accepts one client, records what it sends, and
// sends bytes back in the segments a test chooses.
class BusPeer {
public:
    BusPeer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            m_client.reset(m_server.nextPendingConnection());
            m_client->setParent(nullptr);
            QObject::connect(m_client.get(), &QTcpSocket::readyRead,
                             [this] { m_received += m_client->readAll(); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    bool hasClient() const {
        return m_client && m_client->state() == QAbstractSocket::ConnectedState;
    }
    const QByteArray& received() const { return m_received; }
    void sendSegment(const QByteArray& bytes) {
        m_client->write(bytes);
        m_client->flush();
    }
    void closeClient() {
        if (m_client)
            m_client->disconnectFromHost();
    }
    // Resets the connection (RST instead of an orderly close), as a bus interface that
    // loses power or restarts does.
    void resetClient() {
        if (!m_client)
            return;
        const linger hard{1, 0};
        ::setsockopt(int(m_client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        m_client->abort(); // closes the socket, which now sends the reset
        m_client.reset();
    }
    void clearReceived() { m_received.clear(); }
    void stopListening() { m_server.close(); }

private:
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
    QByteArray m_received;
};

} // namespace zvr::test
