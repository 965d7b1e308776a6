/*
 * Shares one link to a bus interface among many clients, each of which talks to the hub as if it
 * were the interface. Client bytes arrive through a socket (serve) or by a direct call
 * (feedClient) and pass through take, which first checks whether the connection is asking for the
 * status. The bytes then go through takeTelegrams, where each client's pairer and splitter turn
 * them into whole sequences on that client's queue. pump moves queued sequences to the link in
 * round robin, paced by a telegram credit and held for one client after a request. fromBus copies
 * every bus telegram to every client and disconnects any client whose unsent output grows too
 * large. One of the use…Interface or useLink methods must run before listen or start, because
 * connectUpstream chooses what to do from m_kind.
 */
#include "hub.h"

#include "bus/serial_link.h"
#include "bus/tcp_link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace zvr::bus;

namespace zvr::hub {

// Record kept for each connection, owned by m_clients; the socket is parented to the hub. Every
// push to or pop from queue changes queued by that sequence's size, so queued always equals the
// number of telegrams in queue.
struct Hub::Client {
    int id = 0;
    QTcpSocket* socket = nullptr; // none for a client in the same process
    QString address;
    TelegramPairer pairer;
    SequenceSplitter splitter;
    qint64 partialSinceMs = 0;  // when the client last sent bytes
    std::deque<Sequence> queue; // complete sequences waiting for the bus
    int queued = 0;             // their telegrams
    qint64 in = 0;              // telegrams taken from the client
    qint64 toBus = 0;           // of those, put on the bus
    qint64 out = 0;             // telegrams handed to the client
    // Until the first bytes tell whether the connection asks for the state.
    bool sniffing = true;
    // Bytes held while sniffing. They are handed to takeTelegrams once they can no longer be the
    // status request, or once sequenceBoundMs has passed since connectedMs (checkBounds).
    QByteArray sniffed;
    qint64 connectedMs = 0;
    bool statusOnly = false; // asked for the state: gets nothing more
    bool leaving = false;    // gone; its complete sequences still go out
    QByteArray delivered;    // a client in the same process: not yet taken
};

namespace {

// Passed to TcpLink::connectTo for each attempt; a failed attempt comes back as connectFailed and
// so goes through upstreamLost.
constexpr int kConnectTimeoutMs = 3000;
// stateChanged starts this single-shot timer only when it is not already running, so the state
// file is written at most once per 200 ms however many changes happen.
constexpr int kStateIntervalMs = 200;

// Builds the text for drop notes: the hex forms of the telegrams, separated by a comma and a
// space.
QString hexOf(const Sequence& sequence) {
    QStringList parts;
    for (const Telegram t : sequence)
        parts << t.toHex();
    return parts.join(QLatin1String(", "));
}

} // namespace

// The pump timer is single-shot and precise because each pump works out the exact wait until the
// next pass. The reconnect delay starts at its first value and is doubled only by upstreamLost.
Hub::Hub(HubSettings settings, QObject* parent) : QObject(parent), m_settings(settings) {
    m_clock.start();
    connect(&m_server, &QTcpServer::newConnection, this, &Hub::acceptClients);
    m_pumpTimer.setSingleShot(true);
    m_pumpTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pumpTimer, &QTimer::timeout, this, &Hub::pump);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &Hub::connectUpstream);
    m_stateTimer.setSingleShot(true);
    m_stateTimer.setInterval(kStateIntervalMs);
    connect(&m_stateTimer, &QTimer::timeout, this, &Hub::writeState);
    m_reconnectDelayMs = m_settings.reconnectFirstMs;
}

// Disconnects the sockets' signals from the hub before aborting them, so a disconnected signal
// raised by abort cannot reach clientGone while the hub is being destroyed.
Hub::~Hub() {
    for (auto& [id, client] : m_clients) {
        if (client->socket) {
            client->socket->disconnect(this);
            client->socket->abort();
        }
    }
    if (m_link)
        m_link->disconnect(this);
}

// --- The interface --------------------------------------------------------------------------

void Hub::useTcpInterface(const QString& host, quint16 port) {
    // The hub owns this link. Both connectFailed and lost lead to upstreamLost, so a failed
    // attempt schedules the next one with backoff. Only this kind reports success asynchronously,
    // through connected.
    m_kind = Kind::Tcp;
    m_host = host;
    m_tcpPort = port;
    auto link = std::make_unique<TcpLink>();
    connect(link.get(), &TcpLink::connected, this, &Hub::upstreamCameUp);
    connect(link.get(), &TcpLink::connectFailed, this, &Hub::upstreamLost);
    connect(link.get(), &Link::lost, this, &Hub::upstreamLost);
    connect(link.get(), &Link::telegramReceived, this, &Hub::fromBus);
    m_link = link.get();
    m_ownLink = std::move(link);
}

// A serial link emits no connected signal; connectUpstream reports the link as up or lost itself,
// based on what open returns.
void Hub::useSerialInterface(const QString& device, bool olderInterface) {
    m_kind = Kind::Serial;
    m_device = device;
    m_olderInterface = olderInterface;
    auto link = std::make_unique<SerialLink>();
    link->setPortParameters(device, olderInterface);
    connect(link.get(), &Link::lost, this, &Hub::upstreamLost);
    connect(link.get(), &Link::telegramReceived, this, &Hub::fromBus);
    m_link = link.get();
    m_ownLink = std::move(link);
}

// A given link is neither owned nor reopened: upstreamLost returns before starting the reconnect
// timer for Kind::Given.
void Hub::useLink(Link* link) {
    m_kind = Kind::Given;
    m_link = link;
    connect(link, &Link::lost, this, &Hub::upstreamLost);
    connect(link, &Link::telegramReceived, this, &Hub::fromBus);
}

// Both conditions are needed: until upstreamCameUp has run, the hub treats the link as down even
// if the link itself says it is up.
bool Hub::upstreamUp() const {
    return m_wasUp && m_link && m_link->isUp();
}

// Called by start and by the reconnect timer. Serial closes the port before reopening so each
// attempt starts from a closed port. For a given link that is not up, nothing happens and no retry
// is scheduled.
void Hub::connectUpstream() {
    switch (m_kind) {
    case Kind::Tcp:
        static_cast<TcpLink*>(m_link)->connectTo(m_host, m_tcpPort, kConnectTimeoutMs);
        break;
    case Kind::Serial: {
        auto* serial = static_cast<SerialLink*>(m_link);
        serial->close();
        if (const Status opened = serial->open(); opened)
            upstreamCameUp();
        else
            upstreamLost(opened.errorText());
        break;
    }
    case Kind::Given:
        if (m_link->isUp())
            upstreamCameUp();
        break;
    case Kind::None:
        break;
    }
}

// Does nothing when already up, so a second report counts no extra reconnect. The credit restarts
// at zero from now, so time spent down does not turn into a burst. pump then starts sending.
void Hub::upstreamCameUp() {
    if (m_wasUp)
        return;
    if (m_everUp)
        ++m_reconnects;
    m_everUp = true;
    m_wasUp = true;
    m_reconnectDelayMs = m_settings.reconnectFirstMs;
    m_credit = 0;
    m_creditAtNs = m_clock.nsecsElapsed();
    emit note(m_kind == Kind::Serial
                  ? QStringLiteral("the interface on %1 is up").arg(m_device)
                  : QStringLiteral("the interface at %1:%2 is up").arg(m_host).arg(m_tcpPort));
    emit upstreamChanged(true);
    stateChanged();
    pump();
}

// Only the first loss drops the queues and notifies. Every call, including each failed attempt,
// schedules a retry and doubles the delay up to the last value: with the defaults 100, 200, 400,
// 800, 1600, 3200, 5000, 5000 ms.
void Hub::upstreamLost(const QString& reason) {
    if (m_wasUp) {
        m_wasUp = false;
        emit note(
            QStringLiteral("the interface is down (%1); the clients stay connected").arg(reason));
        dropQueued(QStringLiteral("the interface is down"));
        emit upstreamChanged(false);
        stateChanged();
    }
    if (m_kind == Kind::Given || m_kind == Kind::None)
        return;
    m_reconnectTimer.start(m_reconnectDelayMs);
    m_reconnectDelayMs = std::min(m_reconnectDelayMs * 2, m_settings.reconnectLastMs);
}

// Empties every queue and ends any hold. Leaving clients existed only to send their queues, so
// they are removed here; their sockets were already released in clientGone, and their clientLeft
// was already emitted.
void Hub::dropQueued(const QString& why) {
    for (auto& [id, client] : m_clients) {
        for (const Sequence& s : client->queue)
            dropped(id, s, why);
        client->queue.clear();
        client->queued = 0;
    }
    m_holder = 0;
    std::erase_if(m_clients, [](const auto& entry) { return entry.second->leaving; });
}

// Counts telegrams, not sequences, in m_droppedTelegrams, which the state shows as dropped.
void Hub::dropped(int client, const Sequence& sequence, const QString& why) {
    m_droppedTelegrams += sequence.size();
    emit note(QStringLiteral("client %1: dropped %2 (%3)").arg(client).arg(hexOf(sequence), why));
}

// --- Clients ----------------------------------------------------------------------------------

zvr::Status Hub::listen(const QHostAddress& address, quint16 port) {
    // On failure the hub neither writes state nor reaches the interface; the error carries the
    // server's own reason.
    if (!m_server.listen(address, port))
        return makeError(QStringLiteral("cannot listen on %1:%2: %3")
                             .arg(address.toString())
                             .arg(port)
                             .arg(m_server.errorString()));
    start();
    return {};
}

void Hub::start() {
    // Writes the state directly instead of through the timer, so the file exists as soon as the
    // hub starts.
    writeState();
    connectUpstream();
}

// Loopback peers are always let in. An IPv4-mapped IPv6 peer is converted to IPv4 so that IPv4
// subnets in m_allowed match it. With an empty m_allowed, only loopback peers are admitted.
bool Hub::admitted(const QHostAddress& peer) const {
    if (peer.isLoopback())
        return true;
    bool ok = false;
    const QHostAddress v4(peer.toIPv4Address(&ok));
    const QHostAddress& address = ok ? v4 : peer;
    return std::any_of(m_allowed.begin(), m_allowed.end(),
                       [&](const QPair<QHostAddress, int>& net) {
                           return address.isInSubnet(net.first, net.second);
                       });
}

void Hub::acceptClients() {
    // Drains every pending connection in one signal. The parent set here means each socket is
    // deleted with the hub at the latest.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        const QString address =
            QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        QString refused;
        if (!admitted(socket->peerAddress()))
            refused = QStringLiteral("%1 is not in an allowed network").arg(address);
        else if (clientCount() >= m_settings.maxClients)
            refused = QStringLiteral("%1 refused: %2 clients are connected already")
                          .arg(address)
                          .arg(clientCount());
        if (!refused.isEmpty()) {
            socket->abort();
            socket->deleteLater();
            emit note(refused);
            continue;
        }
        // Limiting Qt's read buffer keeps what the hub does not read in TCP, which is how a client
        // with a full queue is held back. LowDelay disables Nagle so delivered telegrams are sent
        // without delay.
        socket->setReadBufferSize(m_settings.readChunk);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const int id = addClient(socket, address);
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { serve(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { clientGone(id); });
        // Bytes that came with the connection.
        if (socket->bytesAvailable() > 0)
            serve(id);
    }
}

// Ids count up from 1 and are never reused, so 0 can mean "no client" (for holder and for
// addLocalClient).
int Hub::addClient(QTcpSocket* socket, const QString& address) {
    auto client = std::make_unique<Client>();
    client->id = m_nextClient++;
    client->socket = socket;
    client->address = address;
    client->connectedMs = m_clock.elapsed();
    const int id = client->id;
    m_clients.emplace(id, std::move(client));
    emit note(QStringLiteral("client %1 connected from %2").arg(id).arg(address));
    emit clientJoined(id);
    stateChanged();
    return id;
}

Hub::Client* Hub::clientById(int client) const {
    const auto it = m_clients.find(client);
    return it == m_clients.end() ? nullptr : it->second.get();
}

// Returns 0 when the limit is reached, using the same limit as socket clients.
int Hub::addLocalClient() {
    if (clientCount() >= m_settings.maxClients)
        return 0;
    return addClient(nullptr, QStringLiteral("local"));
}

// Only local clients that are not leaving are fed; empty input is ignored.
void Hub::feedClient(int client, const QByteArray& bytes) {
    if (Client* c = clientById(client); c && !c->socket && !c->leaving && !bytes.isEmpty())
        take(client, bytes);
}

// Hands over and clears what was collected. An unknown id gives empty bytes. A status answer to a
// local client also arrives here.
QByteArray Hub::takeOutput(int client) {
    Client* c = clientById(client);
    return c ? std::exchange(c->delivered, {}) : QByteArray();
}

// Runs the same departure as a socket's disconnection, so a partial sequence and any queued
// sequences are handled the same way.
void Hub::removeLocalClient(int client) {
    if (Client* c = clientById(client); c && !c->socket && !c->leaving)
        clientGone(client);
}

// One pass: at most readChunk bytes. A client whose queue is full is not read; it waits in
// TCP until its turns have emptied the queue (pump reads on).
void Hub::serve(int id) {
    Client* client = clientById(id);
    if (!client || !client->socket || client->leaving || client->statusOnly ||
        client->queued >= m_settings.maxQueuedTelegrams)
        return;
    // Anything beyond readChunk stays in the socket until the next readyRead, or until pump
    // schedules a read once the queue has drained below half.
    const QByteArray bytes = client->socket->read(m_settings.readChunk);
    if (!bytes.isEmpty())
        take(id, bytes);
}

// Callers have already checked that the id exists. Example: "zvr-hub st" is a prefix of
// kStatusRequest, so the hub keeps waiting. The first byte that breaks the match sends the whole
// sniffed buffer on as telegrams. Bytes after a complete request are ignored.
void Hub::take(int id, const QByteArray& bytes) {
    Client* client = clientById(id);
    if (client->sniffing) {
        client->sniffed += bytes;
        const QByteArray request(kStatusRequest);
        if (client->sniffed.startsWith(request)) {
            answerStatus(*client);
            return;
        }
        if (request.startsWith(client->sniffed))
            return; // perhaps the request: the rest decides (or the bound)
        client->sniffing = false;
        takeTelegrams(*client, std::exchange(client->sniffed, {}));
    } else {
        takeTelegrams(*client, bytes);
    }
    pump();
}

// The pairer turns bytes into telegrams, and the splitter returns an empty sequence until one is
// complete. Queue size is not checked here, so one read can push queued past maxQueuedTelegrams;
// serve then stops reading.
void Hub::takeTelegrams(Client& client, const QByteArray& bytes) {
    const qint64 now = m_clock.elapsed();
    // A client stalls when it sends nothing more: the bound runs from its last bytes.
    client.partialSinceMs = now;
    for (const Telegram t : client.pairer.feed(bytes)) {
        ++client.in;
        const Sequence sequence = client.splitter.feed(t);
        if (sequence.isEmpty())
            continue;
        if (!upstreamUp()) {
            dropped(client.id, sequence, QStringLiteral("the interface is down"));
            continue;
        }
        client.queue.push_back(sequence);
        client.queued += static_cast<int>(sequence.size());
    }
    stateChanged();
}

// Reads what is still buffered before taking the partial sequence, so that those bytes count
// toward it. A client with nothing queued is removed now. Otherwise it stays as leaving, without a
// socket, until pump sends its last sequence or dropQueued clears it.
void Hub::clientGone(int id) {
    Client* client = clientById(id);
    if (!client || client->leaving)
        return;
    if (client->socket && !client->statusOnly && client->socket->bytesAvailable() > 0) {
        // What it sent before it went still counts, whatever its queue holds.
        if (client->sniffing) {
            client->sniffing = false;
            client->sniffed += client->socket->readAll();
            takeTelegrams(*client, std::exchange(client->sniffed, {}));
        } else {
            takeTelegrams(*client, client->socket->readAll());
        }
    } else if (client->sniffing && !client->statusOnly) {
        client->sniffing = false;
        takeTelegrams(*client, std::exchange(client->sniffed, {}));
    }
    // A partial sequence is queued only if it may go incomplete and the interface is up; otherwise
    // it is counted as dropped.
    const Sequence partial = client->splitter.takePartial();
    if (!partial.isEmpty()) {
        if (SequenceSplitter::mustNotGoIncomplete(partial) || !upstreamUp()) {
            dropped(id, partial, QStringLiteral("the client went in the middle of a sequence"));
        } else {
            client->queue.push_back(partial);
            client->queued += static_cast<int>(partial.size());
        }
    }
    const QString why = client->pairer.hasPendingByte()
                            ? QStringLiteral("disconnected in the middle of a telegram")
                            : QStringLiteral("disconnected");
    if (client->queue.empty()) {
        drop(id, why);
    } else {
        client->leaving = true;
        if (client->socket) {
            client->socket->disconnect(this);
            client->socket->abort();
            client->socket->deleteLater();
            client->socket = nullptr;
        }
        emit note(QStringLiteral("client %1 %2; %3 telegrams of it still go out")
                      .arg(id)
                      .arg(why)
                      .arg(client->queued));
        emit clientLeft(id, why);
    }
    stateChanged();
    pump();
}

void Hub::drop(int id, const QString& why) {
    const auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    // Moving the pointer out before erasing keeps the client alive for the rest of this method.
    // deleteLater is used because drop can run inside the socket's own signal handlers.
    const std::unique_ptr<Client> client = std::move(it->second);
    m_clients.erase(it);
    if (client->socket) {
        client->socket->disconnect(this);
        client->socket->abort();
        client->socket->deleteLater();
    }
    // A leaving client already emitted its note and clientLeft in clientGone, so nothing is
    // emitted twice.
    if (!client->leaving) {
        emit note(QStringLiteral("client %1 (%2) %3").arg(id).arg(client->address, why));
        emit clientLeft(id, why);
    }
    stateChanged();
}

// The answer is the marker followed by one line of compact JSON. disconnectFromHost lets the
// written bytes go out before the socket closes. The entry stays until the disconnection reaches
// clientGone, which drops it because its queue is empty.
void Hub::answerStatus(Client& client) {
    client.statusOnly = true;
    client.sniffing = false;
    const QByteArray answer =
        QByteArray(kStatusMarker) + QJsonDocument(state()).toJson(QJsonDocument::Compact) + '\n';
    if (client.socket) {
        client.socket->write(answer);
        client.socket->disconnectFromHost();
    } else {
        client.delivered += answer;
    }
}

// --- From the bus -----------------------------------------------------------------------------

void Hub::fromBus(Telegram telegram) {
    // The time of bus activity extends a hold: holding measures answerGapMs from it.
    ++m_fromBus;
    m_lastBusActivityMs = m_clock.elapsed();
    emit telegramFromBus(telegram);
    const char bytes[2] = {static_cast<char>(telegram.byte0), static_cast<char>(telegram.byte1)};
    const QByteArray pair(bytes, 2);
    // Stalled ids are collected first and dropped after the loop, because drop erases from
    // m_clients, which the loop is still iterating. Example: with the default of 1048576 bytes, a
    // client with more than that unwritten is disconnected.
    QList<int> stalled;
    for (auto& [id, client] : m_clients) {
        if (client->leaving || client->statusOnly)
            continue;
        deliver(*client, pair);
        const qint64 waiting =
            client->socket ? client->socket->bytesToWrite() : client->delivered.size();
        if (waiting > m_settings.maxPendingOutput)
            stalled.append(id);
    }
    for (const int id : stalled) {
        if (Client* c = clientById(id)) {
            // The client's queued and partial sequences are counted as dropped before it is
            // disconnected.
            for (const Sequence& s : c->queue)
                dropped(id, s, QStringLiteral("the client does not read"));
            if (c->splitter.midSequence())
                dropped(id, c->splitter.takePartial(), QStringLiteral("the client does not read"));
        }
        drop(id, QStringLiteral("disconnected: it does not read, more than %1 bytes wait for it")
                     .arg(m_settings.maxPendingOutput));
    }
    stateChanged();
}

// out counts telegrams, two bytes each. A socket that is no longer connected receives nothing and
// its count stays the same.
void Hub::deliver(Client& client, const QByteArray& bytes) {
    if (client.socket && client.socket->state() != QAbstractSocket::ConnectedState)
        return; // gone; its disconnection is on its way
    client.out += bytes.size() / 2;
    if (client.socket)
        client.socket->write(bytes);
    else
        client.delivered += bytes;
}

// --- To the bus -------------------------------------------------------------------------------

bool Hub::holding(qint64 now) const {
    // Example with the defaults: a request sent at 1000 ms and an answer at 1250 ms keep the hold
    // until 1550 ms if the bus stays quiet. Whatever the bus does, the hold ends at 21000 ms.
    return m_holder != 0 && now - m_lastBusActivityMs < m_settings.answerGapMs &&
           now - m_holdSinceMs < m_settings.maxHoldMs;
}

int Hub::holder() const {
    return holding(m_clock.elapsed()) ? m_holder : 0;
}

// Starts after the last served id and wraps around. Example: with ids 1, 3 and 5 and 3 last
// served, the order is 5, 1, 3. The last served client goes again only when no other has anything
// queued. upper_bound works even if that id is gone.
Hub::Client* Hub::nextInTurn() {
    if (m_clients.empty())
        return nullptr;
    auto it = m_clients.upper_bound(m_lastServed);
    for (std::size_t n = 0; n < m_clients.size(); ++n, ++it) {
        if (it == m_clients.end())
            it = m_clients.begin();
        if (!it->second->queue.empty())
            return it->second.get();
    }
    return nullptr;
}

// The sniff bound runs from the connection time; the partial bound runs from the last bytes.
// Unread socket bytes postpone the partial bound because they may complete the sequence.
void Hub::checkBounds(qint64 now) {
    for (auto& [id, client] : m_clients) {
        if (client->sniffing && !client->sniffed.isEmpty() &&
            now - client->connectedMs >= m_settings.sequenceBoundMs) {
            client->sniffing = false;
            takeTelegrams(*client, std::exchange(client->sniffed, {}));
        }
        // Bytes the hub has not read yet (its queue is full) are no stall.
        const bool unread = client->socket && client->socket->bytesAvailable() > 0;
        if (!client->splitter.midSequence() || unread ||
            now - client->partialSinceMs < m_settings.sequenceBoundMs)
            continue;
        const Sequence partial = client->splitter.takePartial();
        if (SequenceSplitter::mustNotGoIncomplete(partial) || !upstreamUp()) {
            dropped(id, partial,
                    QStringLiteral("incomplete after %1 ms").arg(m_settings.sequenceBoundMs));
        } else {
            client->queue.push_back(partial);
            client->queued += static_cast<int>(partial.size());
        }
    }
}

int Hub::queuedTelegrams() const {
    int total = 0;
    for (const auto& [id, client] : m_clients)
        total += client->queued;
    return total;
}

void Hub::runTimersNow() {
    pump();
}

// Credit grows with elapsed time at the pace and is capped at kMaxBurst. Example at 480/s: 50 ms
// idle adds 24. A sequence is sent whole while the credit is at least 1, so the credit can go
// negative: a 3-telegram sequence sent with 1.2 leaves -1.8.
void Hub::pump() {
    qint64 now = m_clock.elapsed();
    checkBounds(now);
    const bool paced = m_settings.paceTelegramsPerSecond > 0;
    if (upstreamUp()) {
        const qint64 ns = m_clock.nsecsElapsed();
        if (paced) {
            m_credit += double(ns - m_creditAtNs) * m_settings.paceTelegramsPerSecond / 1e9;
            m_credit = std::min(m_credit, double(kMaxBurst));
        }
        m_creditAtNs = ns;
        QList<int> readOn;
        while (!paced || m_credit >= 1) {
            Client* next = nullptr;
            // During a hold only the holder's queue is served; if it is empty the loop stops and
            // the other clients wait.
            if (holding(now)) {
                Client* h = clientById(m_holder);
                next = h && !h->queue.empty() ? h : nullptr;
            } else {
                if (std::exchange(m_holder, 0) != 0)
                    stateChanged();
                next = nextInTurn();
            }
            if (!next)
                break;
            const int id = next->id;
            const Sequence sequence = next->queue.front();
            next->queue.pop_front();
            next->queued -= static_cast<int>(sequence.size());
            next->toBus += sequence.size();
            m_toBus += sequence.size();
            m_lastServed = id;
            // The read is deferred to a zero-delay timer because serve calls take, and take calls
            // pump, which would otherwise run inside this loop.
            if (next->socket && next->queued < m_settings.maxQueuedTelegrams / 2 &&
                next->socket->bytesAvailable() > 0)
                readOn.append(id);
            // A request starts a hold timed from now, since the answer gap is counted from the
            // send. Any other sequence from the holder ends its hold.
            if (SequenceSplitter::asksForAnswers(sequence)) {
                m_holder = id;
                m_holdSinceMs = now;
                m_lastBusActivityMs = now;
            } else if (m_holder == id) {
                m_holder = 0;
            }
            if (paced)
                m_credit -= static_cast<double>(sequence.size());
            for (const Telegram t : sequence)
                emit telegramToBus(id, t);
            m_link->write(sequence); // no client pointer is used after this
            // The client is looked up again by id because the write may have changed m_clients. A
            // leaving client is removed once its last sequence is out.
            if (Client* c = clientById(id); c && c->leaving && c->queue.empty())
                drop(id, QString());
            // If the write took the link down, upstreamLost has already emptied the queues.
            if (!upstreamUp())
                break;
            now = m_clock.elapsed();
        }
        if (!readOn.isEmpty()) {
            QTimer::singleShot(0, this, [this, readOn] {
                for (const int id : readOn)
                    serve(id);
            });
        }
        stateChanged();
    }

    // The next pass: when the pace allows the next telegram, the hold ends or an incomplete
    // sequence reaches its bound.
    qint64 wait = -1;
    const auto soonest = [&wait](qint64 ms) { wait = wait < 0 ? ms : std::min(wait, ms); };
    // The hold ends at whichever comes first: the end of the answer gap or the maximum hold.
    if (holding(now))
        soonest(std::min(m_lastBusActivityMs + m_settings.answerGapMs,
                         m_holdSinceMs + m_settings.maxHoldMs) -
                now);
    if (upstreamUp() && queuedTelegrams() > 0) {
        // Waits for the credit to reach 1. Example at 480/s with a credit of 0.4: ceil(0.6 × 1000
        // / 480) = 2 ms.
        if (paced && m_credit < 1)
            soonest(static_cast<qint64>(
                std::ceil((1 - m_credit) * 1000.0 / m_settings.paceTelegramsPerSecond)));
        else if (!holding(now))
            soonest(0);
    }
    for (const auto& [id, client] : m_clients) {
        const bool unread = client->socket && client->socket->bytesAvailable() > 0;
        if (client->splitter.midSequence() && !unread)
            soonest(client->partialSinceMs + m_settings.sequenceBoundMs - now);
        if (client->sniffing && !client->sniffed.isEmpty())
            soonest(client->connectedMs + m_settings.sequenceBoundMs - now);
    }
    // A wait of 0 becomes 1 ms. Starting the timer replaces any earlier plan, and with nothing
    // pending no timer is set.
    if (wait >= 0)
        m_pumpTimer.start(static_cast<int>(std::max<qint64>(wait, 1)));
}

// --- State ----------------------------------------------------------------------------------

QJsonObject Hub::state() const {
    // Status-only connections are left out of the clients list. sequenceHolder is null when no
    // hold is active.
    QJsonObject link;
    switch (m_kind) {
    case Kind::Tcp:
        link[QStringLiteral("tcp")] = QStringLiteral("%1:%2").arg(m_host).arg(m_tcpPort);
        break;
    case Kind::Serial:
        link[QStringLiteral("serial")] = m_device;
        link[QStringLiteral("oldInterface")] = m_olderInterface;
        break;
    default:
        break;
    }
    link[QStringLiteral("up")] = upstreamUp();
    link[QStringLiteral("reconnects")] = m_reconnects;
    QJsonArray clients;
    for (const auto& [id, client] : m_clients) {
        if (client->statusOnly)
            continue;
        QJsonObject c;
        c[QStringLiteral("id")] = id;
        c[QStringLiteral("address")] = client->address;
        c[QStringLiteral("telegramsIn")] = client->in;
        c[QStringLiteral("telegramsToBus")] = client->toBus;
        c[QStringLiteral("telegramsOut")] = client->out;
        c[QStringLiteral("queued")] = client->queued;
        c[QStringLiteral("midSequence")] = client->splitter.midSequence();
        c[QStringLiteral("leaving")] = client->leaving;
        clients.append(c);
    }
    QJsonObject o;
    o[QStringLiteral("interface")] = link;
    o[QStringLiteral("listen")] =
        QStringLiteral("%1:%2").arg(m_server.serverAddress().toString()).arg(port());
    o[QStringLiteral("clients")] = clients;
    o[QStringLiteral("queue")] = queuedTelegrams();
    const int h = holder();
    o[QStringLiteral("sequenceHolder")] = h ? QJsonValue(h) : QJsonValue();
    o[QStringLiteral("telegramsToBus")] = m_toBus;
    o[QStringLiteral("telegramsFromBus")] = m_fromBus;
    o[QStringLiteral("dropped")] = m_droppedTelegrams;
    return o;
}

// Only records the path; the file is first written by start or by the next stateChanged.
void Hub::setStateFile(const QString& path) {
    m_stateFile = path;
}

void Hub::stateChanged() {
    if (!m_stateFile.isEmpty() && !m_stateTimer.isActive())
        m_stateTimer.start();
}

// QSaveFile writes to a temporary file and commit replaces the target, so a reader never sees a
// half-written state. A failure is noted only when its text changes, so a lasting failure appears
// once; a success clears the remembered error.
void Hub::writeState() {
    if (m_stateFile.isEmpty())
        return;
    QSaveFile file(m_stateFile);
    QString error;
    if (!file.open(QIODevice::WriteOnly))
        error = file.errorString();
    else if (file.write(QJsonDocument(state()).toJson()) < 0 || !file.commit())
        error = file.errorString();
    if (!error.isEmpty() && error != m_lastStateError)
        emit note(
            QStringLiteral("the state file %1 cannot be written: %2").arg(m_stateFile, error));
    m_lastStateError = error;
}

} // namespace zvr::hub
