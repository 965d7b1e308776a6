#include "virtual_bus.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

using namespace zvr::bus;

namespace zvr::sim {

struct VirtualBus::Client {
    int id = 0;
    QTcpSocket* socket = nullptr; // none for a client in the same process
    TelegramPairer pairer;
    QByteArray outgoing;  // gathered during a pass, written at its end
    QByteArray delivered; // a client in the same process: written, not yet taken
    bool leaving = false; // the peer has gone; what it still sent is being served
};

namespace {
constexpr int kPaceTickMs = 10;
}

VirtualBus::VirtualBus(BusOptions options, QObject* parent) : QObject(parent), m_options(options) {
    connect(&m_server, &QTcpServer::newConnection, this, &VirtualBus::acceptClients);
    m_paceTimer.setInterval(kPaceTickMs);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &VirtualBus::paceTick);
}

VirtualBus::~VirtualBus() {
    for (auto& [id, client] : m_clients) {
        if (client->socket) {
            client->socket->disconnect(this);
            client->socket->abort();
        }
    }
}

zvr::Status VirtualBus::listen(quint16 port) {
    if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), port))
        return makeError(QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                             .arg(port)
                             .arg(m_server.errorString()));
    return {};
}

VirtualBus::Client* VirtualBus::clientById(int client) const {
    const auto it = m_clients.find(client);
    return it == m_clients.end() ? nullptr : it->second.get();
}

int VirtualBus::clientsMidTelegram() const {
    int count = 0;
    for (const auto& [id, client] : m_clients)
        count += client->pairer.hasPendingByte() ? 1 : 0;
    return count;
}

void VirtualBus::acceptClients() {
    // Bounded by the connections the server holds pending.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        if (clientCount() >= m_options.maxClients) {
            socket->abort();
            socket->deleteLater();
            emit clientRefused();
            continue;
        }
        socket->setReadBufferSize(m_options.readChunk);
        // Telegrams go out as they come, as from a bus interface: small writes are not held
        // back to be gathered.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const int id = addClient(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { serve(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { clientDisconnected(id); });
    }
}

int VirtualBus::addClient(QTcpSocket* socket) {
    auto client = std::make_unique<Client>();
    client->id = m_nextClient++;
    client->socket = socket;
    const int id = client->id;
    m_clients.emplace(id, std::move(client));
    emit clientJoined(id);
    return id;
}

int VirtualBus::addLocalClient() {
    if (clientCount() >= m_options.maxClients) {
        emit clientRefused();
        return 0;
    }
    return addClient(nullptr);
}

void VirtualBus::feedClient(int id, const QByteArray& bytes) {
    if (Client* client = clientById(id); client && !client->socket && !bytes.isEmpty())
        take(id, bytes);
}

QByteArray VirtualBus::takeOutput(int id) {
    Client* client = clientById(id);
    return client ? std::exchange(client->delivered, {}) : QByteArray();
}

void VirtualBus::removeLocalClient(int id) {
    if (Client* client = clientById(id); client && !client->socket)
        clientDisconnected(id);
}

// One pass: everything the socket holds, which is at most readChunk (its read buffer size).
// While the buffer is full the socket reads nothing more from the system, so a flooding client
// is held back by TCP itself; emptying the buffer lets the socket read on and signal again, after
// the other clients' events had their turn.
void VirtualBus::serve(int id) {
    Client* client = clientById(id);
    if (!client)
        return;
    const QByteArray bytes = client->socket->read(m_options.readChunk);
    if (!bytes.isEmpty())
        take(id, bytes);
}

// The bytes a client sent: its telegrams go on the bus in order, each heard by the modules.
void VirtualBus::take(int id, const QByteArray& bytes) {
    Client* client = clientById(id);
    bool changed = false;
    for (const Telegram t : client->pairer.feed(bytes)) {
        pass(id, t);
        const VirtualModules::Heard heard =
            m_modules.hear(m_options.oneStream ? kOneStream : id, t);
        changed = changed || heard.changed();
        for (const Telegram reply : heard.replies)
            pass(kSimulator, reply);
    }
    flushClients();
    if (changed)
        emit modulesChanged();
}

void VirtualBus::clientDisconnected(int id) {
    Client* client = clientById(id);
    if (!client)
        return;
    client->leaving = true;
    // What the client sent before it went is still passed on: a bounded number of passes.
    const qint64 passes =
        client->socket ? client->socket->bytesAvailable() / m_options.readChunk + 1 : 0;
    for (qint64 i = 0; i < passes && clientById(id); ++i)
        serve(id);
    client = clientById(id);
    if (!client)
        return;
    drop(id, client->pairer.hasPendingByte()
                 ? QStringLiteral("disconnected in the middle of a telegram (its byte dropped)")
                 : QStringLiteral("disconnected"));
}

void VirtualBus::putOnBus(const Sequence& telegrams) {
    for (const Telegram t : telegrams)
        pass(kSimulator, t);
    flushClients();
}

void VirtualBus::tickClocks() {
    const VirtualModules::Heard heard = m_modules.tickClocks();
    putOnBus(heard.replies);
    if (heard.changed())
        emit modulesChanged();
}

void VirtualBus::pass(int sender, Telegram telegram) {
    emit telegramOnBus(sender, telegram);
    if (m_options.paceTelegramsPerSecond > 0)
        m_queue.append({sender, telegram});
    else
        deliver(sender, telegram);
}

void VirtualBus::deliver(int sender, Telegram telegram) {
    const char bytes[2] = {static_cast<char>(telegram.byte0), static_cast<char>(telegram.byte1)};
    for (auto& [id, client] : m_clients) {
        if (!client->leaving && (m_options.echo || id != sender))
            client->outgoing.append(bytes, 2);
    }
}

void VirtualBus::flushClients() {
    if (m_options.paceTelegramsPerSecond > 0) {
        // Delivered by the pace's ticks; the first tick comes at once.
        if (!m_paceTimer.isActive() && !m_queue.isEmpty()) {
            m_paceClock.start();
            m_paceLastNs = 0;
            m_paceCredit = 1;
            m_paceTimer.start();
            paceTick();
        }
        return;
    }
    writeOutgoing();
}

void VirtualBus::writeOutgoing() {
    QList<int> stalled;
    for (auto& [id, client] : m_clients) {
        if (client->outgoing.isEmpty())
            continue;
        qint64 waiting = 0;
        if (client->socket) {
            client->socket->write(client->outgoing);
            waiting = client->socket->bytesToWrite();
        } else {
            client->delivered += client->outgoing;
            waiting = client->delivered.size();
        }
        client->outgoing.clear();
        if (waiting > m_options.maxPendingOutput)
            stalled.append(id);
    }
    for (const int id : stalled)
        drop(id, QStringLiteral("dropped: it does not read, more than %1 bytes wait for it")
                     .arg(m_options.maxPendingOutput));
}

void VirtualBus::paceTick() {
    // Counted in nanoseconds: whole milliseconds would lose up to one in every tick.
    const qint64 now = m_paceClock.nsecsElapsed();
    m_paceCredit += double(now - m_paceLastNs) * m_options.paceTelegramsPerSecond / 1e9;
    m_paceLastNs = now;
    const qsizetype turns =
        std::min<qsizetype>(static_cast<qsizetype>(m_paceCredit), m_queue.size());
    m_paceCredit -= static_cast<double>(turns);
    for (qsizetype i = 0; i < turns; ++i)
        deliver(m_queue[i].sender, m_queue[i].telegram);
    m_queue.remove(0, turns);
    writeOutgoing();
    if (m_queue.isEmpty()) {
        // An idle bus saves no credit for later.
        m_paceCredit = 0;
        m_paceTimer.stop();
        emit queueDrained();
    }
}

void VirtualBus::drop(int id, const QString& why) {
    const auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    const std::unique_ptr<Client> client = std::move(it->second);
    m_clients.erase(it);
    if (!m_options.oneStream)
        m_modules.forgetSender(id);
    if (client->socket) {
        client->socket->disconnect(this);
        client->socket->abort();
        client->socket->deleteLater();
    }
    emit clientLeft(id, why);
}

} // namespace zvr::sim
