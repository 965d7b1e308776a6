// Sending the 384 telegrams of "empty module" to a loopback peer through the bus sender,
// against writing the same 768 bytes with a plain socket. Prints both times and the ratio.
#include "bus/connection.h"
#include "bus/sequences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace zvr::bus;

namespace {

// A loopback server on a port the system chooses; it counts the bytes arriving from its client,
// and a later connection replaces the earlier client socket.
class Peer {
public:
    Peer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // The unique_ptr takes ownership of the accepted socket, and the readyRead handler
            // adds each chunk's size to the count.
            m_client.reset(m_server.nextPendingConnection());
            QObject::connect(m_client.get(), &QTcpSocket::readyRead,
                             [this] { m_received += m_client->readAll().size(); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    bool hasClient() const { return m_client != nullptr; }
    qint64 received() const { return m_received; }
    // Only the count is cleared; the connection stays open between rounds.
    void reset() { m_received = 0; }

private:
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
    qint64 m_received = 0;
};

// Runs the event loop without sleeping until done() holds; there is no time limit.
void spinUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Median time in microseconds from the first write until the peer has every byte.
double measure(Peer& peer, const std::function<void()>& send, qint64 bytes, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        peer.reset();
        QElapsedTimer timer;
        timer.start();
        send();
        spinUntil([&] { return peer.received() >= bytes; });
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zvr.*.info=false"));
    const int rounds = 300;
    const Sequence empty = seq::emptyModule(10, 3);
    // The plain socket writes exactly these bytes, so both paths deliver the same count and wait
    // for the same threshold.
    const QByteArray bytes = toBytes(empty);

    Peer busPeer;
    BusConnection bus;
    bus.tcp().connectTo(QStringLiteral("127.0.0.1"), busPeer.port());
    // Timing must not start until both ends are connected, or the first round would include the
    // connection setup.
    spinUntil([&] { return bus.isTcpUp() && busPeer.hasClient(); });

    Peer plainPeer;
    QTcpSocket plain;
    plain.connectToHost(QHostAddress::LocalHost, plainPeer.port());
    spinUntil(
        [&] { return plain.state() == QAbstractSocket::ConnectedState && plainPeer.hasClient(); });
    // Turns off Nagle batching on the plain socket, so each small write goes out at once.
    plain.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    // Warm up both paths once.
    measure(
        busPeer, [&] { bus.send(empty); }, bytes.size(), 10);
    // The warm-up medians are thrown away.
    measure(
        plainPeer, [&] { plain.write(bytes); }, bytes.size(), 10);

    const double viaSender = measure(
        busPeer, [&] { bus.send(empty); }, bytes.size(), rounds);
    const double viaSocket = measure(
        plainPeer, [&] { plain.write(bytes); }, bytes.size(), rounds);
    std::printf("empty module (384 telegrams, 768 bytes) to a loopback peer, median of %d\n",
                rounds);
    std::printf("  through the sender: %8.1f us\n", viaSender);
    std::printf("  plain socket write: %8.1f us\n", viaSocket);
    // Above 1 the sender is slower than a bare write; for example, 150 µs against 100 µs prints
    // 1.50.
    std::printf("  ratio:              %8.2f (aim: below 1.5)\n", viaSender / viaSocket);
    return 0;
}
