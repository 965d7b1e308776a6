#pragma once

#include "bus/telegram.h"
#include "support/members_file.h"
#include "support/test_support.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <memory>

namespace zvr::test {

// A client of the virtual bus on loopback that records every byte it gets.
class BusClient {
public:
    explicit BusClient(quint16 port) {
        QObject::connect(&m_socket, &QTcpSocket::readyRead,
                         [this] { m_received += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray& bytes) {
        m_socket.write(bytes);
        m_socket.flush();
    }
    void send(const bus::Sequence& telegrams) { send(bus::toBytes(telegrams)); }
    void disconnect() { m_socket.disconnectFromHost(); }
    const QByteArray& received() const { return m_received; }
    bool waitForBytes(qsizetype count, int timeoutMs = 10000) const {
        return waitUntil([&] { return m_received.size() >= count; }, timeoutMs);
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// The modules of a state file, keyed "group/address".
inline QJsonObject modulesInStateFile(const QString& path) {
    QJsonObject out;
    const QJsonDocument doc = QJsonDocument::fromJson(readFileBytes(path));
    for (const QJsonValue m : doc.object().value(QStringLiteral("modules")).toArray()) {
        const QJsonObject o = m.toObject();
        out.insert(QStringLiteral("%1/%2")
                       .arg(o.value(QStringLiteral("group")).toInt())
                       .arg(o.value(QStringLiteral("address")).toInt()),
                   o);
    }
    return out;
}

// Slot n of a module in the state file as [byte 0, byte 1].
inline QJsonArray slotInStateFile(const QJsonObject& module, int slot) {
    return module.value(QStringLiteral("slots")).toArray().at(slot).toArray();
}

// A project folder with a tiny members file, named in lower case as a copy from Windows may be.
inline void writeSimMembersFile(const QString& dir) {
    writeMembersFile(dir, {{"3010", "Keuken", 3, 10, "KXW_3"},
                           {"1020", "Drukknop & hal", 1, 20, "BTQ_23"},
                           {"2030", "Thermostaat", 2, 30, "HVQ_2"},
                           {"3011", "Dubbel", 3, 10, "KXW_2"},
                           {"16001", "Buiten bereik", 16, 1, "KXW_3"}});
    EXPECT_TRUE(
        QFile::rename(dir + QStringLiteral("/Members.xml"), dir + QStringLiteral("/members.xml")));
}

} // namespace zvr::test
