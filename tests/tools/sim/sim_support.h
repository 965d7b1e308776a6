#pragma once

#include "bus/telegram.h"
#include "support/test_support.h"

#include <QByteArray>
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
inline void writeMembersFile(const QString& dir) {
    writeFileBytes(dir + QStringLiteral("/members.xml"), R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="MemberID" fieldtype="string" WIDTH="20"/>
<FIELD attrname="Name" fieldtype="string" WIDTH="30"/>
<FIELD attrname="Group" fieldtype="i2"/>
<FIELD attrname="Address" fieldtype="i2"/>
<FIELD attrname="Version" fieldtype="string" WIDTH="20"/>
</FIELDS><PARAMS/></METADATA><ROWDATA>
<ROW MemberID="3010" Name="Keuken" Group="3" Address="10" Version="KXW_3"/>
<ROW MemberID="1020" Name="Drukknop &amp; hal" Group="1" Address="20" Version="BTQ_23"/>
<ROW MemberID="2030" Name="Thermostaat" Group="2" Address="30" Version="HVQ_2"/>
<ROW MemberID="3011" Name="Dubbel" Group="3" Address="10" Version="KXW_2"/>
<ROW MemberID="16001" Name="Buiten bereik" Group="16" Address="1" Version="KXW_3"/>
</ROWDATA></DATAPACKET>
)");
}

} // namespace zvr::test
