#pragma once

#include "bus/link.h"
#include "bus/telegram.h"
#include "common/result.h"
#include "sequence_splitter.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>

class QTcpSocket;

namespace zvr::hub {

// What a connection sends first to get the hub's state instead of the bus.
inline constexpr char kStatusRequest[] = "zvr-hub status?\n";
// What precedes the state (one line of JSON) in the answer.
inline constexpr char kStatusMarker[] = "zvr-hub state ";

// Telegrams the pace may let out at once: the credit saved while the hub waited for its timer,
// so that a late tick on a loaded computer does not slow the bus (about 0.1 s of the bus).
inline constexpr int kMaxBurst = 48;

struct HubSettings {
    // Telegrams a second the hub puts on the bus (the bus's own rate: 9600 baud, 8N1).
    int paceTelegramsPerSecond = 9600 / 20;
    // A program sequence still incomplete this long after its first telegram is dropped.
    int sequenceBoundMs = 2000;
    // After a request: the bus stays with its client until it has been quiet this long ...
    int answerGapMs = 300;
    // ... and no longer than this in all.
    int maxHoldMs = 20000;
    // Complete sequences waiting per client; beyond it the hub reads no more from that client
    // (it waits in TCP).
    int maxQueuedTelegrams = 2048;
    // Bytes waiting unsent for a client that does not read, before it is disconnected.
    qint64 maxPendingOutput = 1024 * 1024;
    // Bytes taken from one client in one pass.
    qint64 readChunk = 4096;
    int maxClients = 32;
    // Between attempts to reach a lost interface: from the first, doubling up to the last.
    int reconnectFirstMs = 100;
    int reconnectLastMs = 5000;
};

// The hub: holds the one link to the bus interface and serves many clients, each of which
// speaks to it as to the interface itself. Every telegram from the bus reaches every client as
// it comes; the clients' telegrams go to the bus in command sequences, whole, one sequence a
// turn in round robin, at the bus's pace. After a request whose answers come from a module (a
// read-out, a version, a status) the bus stays with the client that asked until the answers
// have come. See hubUsage() for what a client can rely on.
class Hub : public QObject {
    Q_OBJECT

public:
    explicit Hub(HubSettings settings = {}, QObject* parent = nullptr);
    ~Hub() override;

    // The interface: over TCP (reconnected when lost), over a serial line (opened again when
    // lost), or a link made elsewhere that is used as it is (the fuzz target's).
    void useTcpInterface(const QString& host, quint16 port);
    void useSerialInterface(const QString& device, bool olderInterface);
    void useLink(bus::Link* link);

    // Besides this computer, the networks whose clients are let in.
    void setAllowed(const QList<QPair<QHostAddress, int>>& allowed) { m_allowed = allowed; }
    // Rewritten as the state changes (at most five times a second); empty: none.
    void setStateFile(const QString& path);

    // Listens for clients and starts reaching the interface.
    zvr::Status listen(const QHostAddress& address, quint16 port);
    // Starts reaching the interface without listening (clients in the same process only).
    void start();
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }

    bool upstreamUp() const;
    int clientCount() const { return static_cast<int>(m_clients.size()); }
    // Telegrams in complete sequences waiting for the bus, of every client.
    int queuedTelegrams() const;
    // The client the bus waits for (its answers), 0 when none.
    int holder() const;
    qint64 telegramsToBus() const { return m_toBus; }
    qint64 telegramsFromBus() const { return m_fromBus; }
    QJsonObject state() const;

    // Clients in the same process, without a socket (the fuzz target's): served as a
    // connection is; what the bus sends them is collected until takeOutput.
    int addLocalClient();
    void feedClient(int client, const QByteArray& bytes);
    QByteArray takeOutput(int client);
    void removeLocalClient(int client);
    // Lets the pace, the waits and the bounds run now (the fuzz target has no event loop).
    void runTimersNow();

signals:
    // One line for the log: clients coming and going, the interface, what was dropped.
    void note(const QString& line);
    // With verbose notes only: every telegram to and from the bus.
    void telegramToBus(int client, zvr::bus::Telegram telegram);
    void telegramFromBus(zvr::bus::Telegram telegram);
    void clientJoined(int client);
    void clientLeft(int client, const QString& why);
    void upstreamChanged(bool up);

private:
    struct Client;

    void acceptClients();
    bool admitted(const QHostAddress& peer) const;
    int addClient(QTcpSocket* socket, const QString& address);
    void serve(int client);
    void take(int client, const QByteArray& bytes);
    void takeTelegrams(Client& client, const QByteArray& bytes);
    void clientGone(int client);
    void drop(int client, const QString& why);
    Client* clientById(int client) const;

    void fromBus(bus::Telegram telegram);
    void deliver(Client& client, const QByteArray& bytes);
    void answerStatus(Client& client);

    // Puts on the bus what the pace allows, in turn; plans the next pass.
    void pump();
    Client* nextInTurn();
    bool holding(qint64 now) const;
    void checkBounds(qint64 now);

    void connectUpstream();
    void upstreamLost(const QString& reason);
    void upstreamCameUp();
    void dropQueued(const QString& why);
    void dropped(int client, const bus::Sequence& sequence, const QString& why);

    void stateChanged();
    void writeState();

    HubSettings m_settings;
    QTcpServer m_server;
    QList<QPair<QHostAddress, int>> m_allowed;
    std::map<int, std::unique_ptr<Client>> m_clients;
    int m_nextClient = 1;
    int m_lastServed = 0;

    // The interface.
    enum class Kind { None, Tcp, Serial, Given };
    Kind m_kind = Kind::None;
    QString m_host;
    quint16 m_tcpPort = 0;
    QString m_device;
    bool m_olderInterface = false;
    std::unique_ptr<bus::Link> m_ownLink;
    bus::Link* m_link = nullptr;
    QTimer m_reconnectTimer;
    int m_reconnectDelayMs = 0;
    int m_reconnects = 0;
    bool m_wasUp = false;
    bool m_everUp = false;

    // The pace and the hold.
    QElapsedTimer m_clock;
    QTimer m_pumpTimer;
    double m_credit = 0;
    qint64 m_creditAtNs = 0;
    int m_holder = 0;
    qint64 m_holdSinceMs = 0;
    qint64 m_lastBusActivityMs = 0;

    qint64 m_toBus = 0;
    qint64 m_fromBus = 0;
    qint64 m_droppedTelegrams = 0;

    QString m_stateFile;
    QTimer m_stateTimer;
    QString m_lastStateError;
};

} // namespace zvr::hub
