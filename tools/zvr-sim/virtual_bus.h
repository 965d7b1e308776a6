#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "virtual_module.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <memory>

class QTcpSocket;

namespace zvr::sim {

struct BusOptions {
    // Every client gets every telegram, its own included, as a real interface hands the PC its
    // own telegrams back; false leaves the sender out.
    bool echo = true;
    // Connections beyond this are closed at once.
    int maxClients = 32;
    // A client that does not read what the bus sends it is dropped once this much waits
    // unsent for it, so a stalled client cannot make the simulator's memory grow.
    qint64 maxPendingOutput = 4 * 1024 * 1024;
    // Bytes read from one client in one pass; the socket buffers no more than this, so a client
    // with more to send waits in TCP until the other clients had their turn.
    qint64 readChunk = 64 * 1024;
    // Telegrams per second the bus carries (0: as fast as the network goes). Every telegram on
    // the bus takes its turn in one queue, whoever sent it (a client, a module's answer, the
    // simulator's traffic), and reaches every client when its turn comes. The real bus runs at
    // 9600 baud, 8N1: ten bits a byte, twenty a telegram, 480 telegrams a second.
    int paceTelegramsPerSecond = 0;
    // The modules hear the bus as one stream, as modules on a wire do: a program sequence of one
    // client that another client's telegram interrupts takes that telegram as its payload or
    // slot. False: every module follows each client's sequences on their own.
    bool oneStream = false;
};

// The bus's own rate: 9600 baud, 8N1.
constexpr int kBusTelegramsPerSecond = 9600 / 20;

// A simulated bus on 127.0.0.1 that the tool reaches as it reaches a real bus interface: TCP,
// two-byte telegrams, no framing. Every telegram a client puts on the bus reaches every client
// (see BusOptions::echo) in one order, the order in which the bus took them; the virtual modules
// hear every client telegram after it has been passed on, so a module's answer follows the
// request on every client.
//
// Each client has its own pairing of bytes into telegrams: a client that sends half a telegram
// and goes away loses that byte and nothing else. Reading happens in bounded passes (readChunk),
// writing is bounded per client (maxPendingOutput), so a flood from one client or a client that
// stops reading never stops the bus serving the others.
class VirtualBus : public QObject {
    Q_OBJECT

public:
    // The sender id of the telegrams the simulator puts on the bus itself; clients count from 1.
    static constexpr int kSimulator = 0;
    // With BusOptions::oneStream: the one sender the modules hear every client telegram from.
    static constexpr int kOneStream = -1;

    explicit VirtualBus(BusOptions options = {}, QObject* parent = nullptr);
    ~VirtualBus() override;

    // Listens on 127.0.0.1 at `port` (0: a free port, see port()).
    zvr::Status listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    int clientCount() const { return static_cast<int>(m_clients.size()); }
    // With a pace: the telegrams waiting for their turn on the bus.
    int queuedTelegrams() const { return static_cast<int>(m_queue.size()); }
    // Clients whose last byte waits for its partner.
    int clientsMidTelegram() const;

    VirtualModules& modules() { return m_modules; }
    const VirtualModules& modules() const { return m_modules; }

    // Telegrams of the simulator's own modules (traffic): every client gets them, no virtual
    // module hears them.
    void putOnBus(const bus::Sequence& telegrams);
    // The clock modules' timers that fired by now go on the bus, and the outputs they name
    // follow (VirtualModules::tickClocks).
    void tickClocks();

    // Clients in the same process, without a socket (the fuzz target drives the bus with them):
    // served exactly as a connection is, their bytes handed over by feedClient and what the bus
    // sends them collected until takeOutput. addLocalClient returns the client's id, or 0 when
    // the bus holds maxClients already; removeLocalClient is the client disconnecting.
    int addLocalClient();
    void feedClient(int client, const QByteArray& bytes);
    QByteArray takeOutput(int client);
    void removeLocalClient(int client);

signals:
    // Every telegram on the bus, in bus order, with its sender (kSimulator or a client id).
    void telegramOnBus(int sender, zvr::bus::Telegram telegram);
    // A pass over client telegrams changed slots of modules; emitted once per pass.
    void modulesChanged();
    void clientJoined(int client);
    void clientLeft(int client, const QString& why);
    // A connection beyond BusOptions::maxClients was closed at once.
    void clientRefused();
    // With a pace: the queue has been delivered to the last telegram.
    void queueDrained();

private:
    struct Client;

    void acceptClients();
    int addClient(QTcpSocket* socket);
    void serve(int client);
    void take(int client, const QByteArray& bytes);
    void clientDisconnected(int client);
    void pass(int sender, bus::Telegram telegram);
    void flushClients();
    // Hands every client its telegram: written at once, or kept until it reads on.
    void writeOutgoing();
    void drop(int client, const QString& why);
    Client* clientById(int client) const;
    // With a pace: delivers the telegrams whose turn on the bus came since the last tick.
    void paceTick();
    // One telegram reaches the clients (all but its sender without echo).
    void deliver(int sender, bus::Telegram telegram);

    BusOptions m_options;
    QTcpServer m_server;
    VirtualModules m_modules;
    std::map<int, std::unique_ptr<Client>> m_clients;
    int m_nextClient = 1;
    QTimer m_paceTimer;
    QElapsedTimer m_paceClock;
    double m_paceCredit = 0; // telegrams the bus may still carry
    qint64 m_paceLastNs = 0; // m_paceClock at the last tick
    struct Queued {
        int sender;
        bus::Telegram telegram;
    };
    QList<Queued> m_queue; // with a pace: telegrams waiting for their turn, in bus order
};

} // namespace zvr::sim
