// zvr-hub between the virtual bus at the bus's pace, whose modules hear one stream as modules
// on a wire do, and several clients: zvrctl processes, raw clients, a monitor.
#include "../sim/sim_support.h"
#include "../zvrctl_runner.h"
#include "hub.h"
#include "project_members.h"
#include "virtual_bus.h"

#include "bus/sequences.h"
#include "support/child_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

using namespace zvr;
using namespace zvr::bus;
using namespace zvr::test;

namespace {

// A cable between the hub and the bus interface that the test can pull and put back.
class Cable {
public:
    // The cable listens on a free loopback port and relays each connection it accepts to port `to`
    // on a socket of its own, so the test can cut the hub's link without stopping the bus.
    explicit Cable(quint16 to) : m_to(to) {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // Drains every pending connection in one signal; one still queued while pulled is
            // aborted at once, so the hub sees a failed link and not a silent one.
            while (QTcpSocket* near = m_server.nextPendingConnection()) {
                if (m_pulled) {
                    near->abort();
                    near->deleteLater();
                    continue;
                }
                // The bus-side socket is a child of the hub-side one, so deleting the hub side
                // deletes both; the bus side closing aborts the hub side, as a broken wire would.
                auto* far = new QTcpSocket(near);
                // readAll always consumes the bytes, so once the other end has closed they are
                // thrown away instead of piling up and firing readyRead again.
                const auto pass = [](QTcpSocket* from, QTcpSocket* to) {
                    const QByteArray bytes = from->readAll();
                    if (to->isOpen())
                        to->write(bytes);
                };
                // Each relay lambda is tied to its target socket as context, so it is disconnected
                // when that socket is destroyed.
                QObject::connect(near, &QTcpSocket::readyRead, far, [=] { pass(near, far); });
                QObject::connect(far, &QTcpSocket::readyRead, near, [=] { pass(far, near); });
                QObject::connect(far, &QTcpSocket::disconnected, near, &QTcpSocket::abort);
                far->connectToHost(QHostAddress::LocalHost, m_to);
                // Only the hub side is tracked; the bus side goes with it as its child.
                m_ends.append(near);
            }
        });
    }
    // A closed QTcpServer reports port 0, so while pulled the port saved in pull() is returned
    // instead.
    quint16 port() const { return m_pulled ? m_port : m_server.serverPort(); }
    // Connections are refused until it is back.
    void pull() {
        // The port must be read before close(); putBack() listens on this same port again, which
        // is the one the hub keeps reconnecting to.
        m_port = m_server.serverPort();
        m_server.close();
        m_pulled = true;
        // QPointer turns null for sockets already deleted, so those entries are skipped.
        for (const QPointer<QTcpSocket>& end : std::as_const(m_ends))
            if (end) {
                // Aborting the hub-side sockets makes the hub lose its link at once, as if the
                // cable were pulled.
                end->abort();
                end->deleteLater();
            }
        m_ends.clear();
    }
    void putBack() {
        m_pulled = false;
        // Listening on the saved port can fail if something else took it in the meantime; the
        // expectation reports that.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, m_port));
    }

private:
    QTcpServer m_server;
    quint16 m_to;
    quint16 m_port = 0;
    bool m_pulled = false;
    QList<QPointer<QTcpSocket>> m_ends;
};

// The demo house's modules on a paced, one-stream virtual bus, and a hub in front of it
// (through a cable when asked).
struct HubOnBus {
    // Members are initialised in declaration order, so the directory exists before `project`
    // copies the demo house into it.
    TempDir dir;
    QString project = copyDemoHouse(dir);
    // Paced at the bus rate and as one stream, every module hears all telegrams in bus order,
    // interleaved as on a wire; that is why sequences interleaved straight on the bus end up in
    // the wrong slots.
    sim::VirtualBus bus{[] {
        sim::BusOptions o;
        o.paceTelegramsPerSecond = sim::kBusTelegramsPerSecond;
        o.oneStream = true;
        return o;
    }()};
    // Members are destroyed in reverse order: the hub first, then the cable, then the bus, so the
    // hub's sockets close before the ends they reach go away.
    std::unique_ptr<Cable> cable;
    hub::Hub hub{[] {
        hub::HubSettings s;
        // A short reconnect backoff, 50 ms rising to 400 ms, lets the reconnect test finish well
        // within its 10 s waits.
        s.reconnectFirstMs = 50;
        s.reconnectLastMs = 400;
        return s;
    }()};
    QByteArray onBus; // every telegram the bus carried, in bus order
    // Counts the telegrams on the bus whose sender was not the simulator, that is, the ones
    // clients sent; it is the straight-on-the-bus counterpart of takenByHub().
    qint64 fromClients = 0;
    QStringList notes;

    explicit HubOnBus(bool withCable = false) {
        const auto members = sim::readProjectMembers(project);
        EXPECT_TRUE(members.ok());
        for (const sim::VirtualModule& m : members->modules)
            bus.modules().add(m);
        EXPECT_TRUE(bus.listen(0).ok());
        QObject::connect(&bus, &sim::VirtualBus::telegramOnBus, [this](int sender, Telegram t) {
            onBus += toBytes({t});
            fromClients += sender != sim::VirtualBus::kSimulator ? 1 : 0;
        });
        QObject::connect(&hub, &hub::Hub::note, [this](const QString& n) { notes << n; });
        // The cable can only be made after bus.listen(), since it needs the bus's port to relay
        // to.
        if (withCable)
            cable = std::make_unique<Cable>(bus.port());
        hub.useTcpInterface(QStringLiteral("127.0.0.1"), cable ? cable->port() : bus.port());
        EXPECT_TRUE(hub.listen(QHostAddress(QHostAddress::LocalHost), 0).ok());
        // Every test starts with the hub's interface connected, so nothing a test sends is dropped
        // because the interface is not up yet.
        EXPECT_TRUE(waitUntil([this] { return hub.upstreamUp(); }, 10000));
    }
    QString tcp() const { return QStringLiteral("127.0.0.1:%1").arg(hub.port()); }
    QStringList on(const char* command, int group) const {
        return {QString::fromLatin1(command),
                QStringLiteral("--project"),
                project,
                QStringLiteral("--group"),
                QString::number(group),
                QStringLiteral("--tcp"),
                tcp()};
    }
    QString log() const { return notes.join(QLatin1Char('\n')); }
};

struct Zvrctl : ChildProcess {
    explicit Zvrctl(const QStringList& args) : ChildProcess(QStringLiteral(ZVRCTL_PATH), args) {}
};

// Two commands at once; both must end with status 0.
void runTogether(const QStringList& first, const QStringList& second) {
    // Both processes are started before either result is awaited, so the two commands run at the
    // same time; each gets up to 120 s.
    Zvrctl a(first);
    Zvrctl b(second);
    const CliRun ra = a.result(120000);
    const CliRun rb = b.result(120000);
    EXPECT_EQ(ra.exitCode, 0) << first.first().toStdString() << ": " << ra.err.constData()
                              << ra.out.constData();
    EXPECT_EQ(rb.exitCode, 0) << second.first().toStdString() << ": " << rb.err.constData()
                              << rb.out.constData();
}

// Sums telegramsIn over the clients listed in the hub's state, so a test can wait until the hub
// has read each telegram it sent.
qint64 takenByHub(const hub::Hub& hub) {
    qint64 taken = 0;
    for (const QJsonValue c : hub.state().value(QStringLiteral("clients")).toArray())
        taken += c.toObject().value(QStringLiteral("telegramsIn")).toInteger();
    return taken;
}

} // namespace

TEST(HubOnTheBus, TwoClientsProgramAndReadOutTheirGroupsWhileAMonitorSeesEveryTelegramOnce) {
    HubOnBus h;
    // The monitor connects first and only listens; waiting for it to be registered means it cannot
    // miss the first telegrams of the commands.
    BusClient monitor(h.hub.port());
    ASSERT_TRUE(waitUntil([&] { return h.hub.clientCount() == 1; }, 10000));

    runTogether(h.on("program", 4), h.on("program", 6));
    runTogether(h.on("readout", 4), h.on("readout", 6));

    // onBus holds two bytes per telegram, as does the monitor's stream, so equal or larger size
    // means the monitor has caught up with the bus.
    ASSERT_TRUE(waitUntil([&] { return monitor.received().size() >= h.onBus.size(); }, 10000));
    // Halving the byte count gives the number of telegrams, which must exceed 804 + 387 = 1191.
    EXPECT_GT(h.onBus.size() / 2, 804 + 387); // both programs and the read-outs' answers
    // Byte-for-byte equality shows the monitor got no telegram dropped, doubled or out of order.
    EXPECT_TRUE(monitor.received() == h.onBus) << "the monitor did not see the bus as it was";
}

// Two clients that interleave their program sequences telegram by telegram: modules on one
// stream store the wrong slots when the clients write to the bus straight, the right ones
// through the hub.
TEST(HubOnTheBus, InterleavedProgramSequencesCorruptSlotsStraightOnTheBusButNotThroughTheHub) {
    // The same interleaving runs once straight on the bus and once through the hub, so only the
    // path differs.
    for (const bool throughHub : {false, true}) {
        SCOPED_TRACE(throughHub ? "through the hub" : "straight on the bus");
        HubOnBus h;
        const quint16 port = throughHub ? h.hub.port() : h.bus.port();
        BusClient a(port);
        BusClient b(port);
        ASSERT_TRUE(waitUntil([&] { return a.isConnected() && b.isConnected(); }, 10000));
        // Only the first three telegrams of each sequence are sent; index 1 is the payload that
        // each module should store in its slot.
        const Sequence sa = seq::programSlot(40, 9, Telegram::raw(0x12, 0x0C), 5);
        const Sequence sb = seq::programSlot(41, 9, Telegram::raw(0x22, 0x0D), 6);
        qint64 sent = 0;
        const auto taken = [&] { return throughHub ? takenByHub(h.hub) : h.fromClients; };
        // Waiting until each telegram is taken before sending the next forces the order a0, b0,
        // a1, b1, a2, b2.
        for (int i = 0; i < 3; ++i) {
            for (BusClient* c : {&a, &b}) {
                c->send(Sequence{(c == &a ? sa : sb)[i]});
                ++sent;
                ASSERT_TRUE(waitUntil([&] { return taken() == sent; }, 10000));
            }
        }
        const auto stored = [&](int address, int slot, Telegram t) {
            const sim::VirtualModule* m = h.bus.modules().find({9, address});
            // Memory is indexed by slot; a module not found counts as not stored.
            return m && m->memory[static_cast<std::size_t>(slot)] == t;
        };
        const auto bothRight = [&] { return stored(40, 5, sa[1]) && stored(41, 6, sb[1]); };
        if (throughHub) {
            EXPECT_TRUE(waitUntil(bothRight, 10000));
        } else {
            // Straight on the bus, the test waits until the queue is empty before the negative
            // check, so a failure cannot be a write that simply has not arrived yet.
            ASSERT_TRUE(waitUntil([&] { return h.bus.queuedTelegrams() == 0; }, 10000));
            EXPECT_FALSE(bothRight());
        }
    }
}

// A client killed in the middle of a program sequence: nothing of it reaches the bus and the
// other clients finish.
TEST(HubOnTheBus, AClientKilledMidSequenceFreesTheBusAndTheOthersFinish) {
    HubOnBus h;
    {
        BusClient killed(h.hub.port());
        ASSERT_TRUE(waitUntil([&] { return h.hub.clientCount() == 1; }, 10000));
        // mid(0, 2) sends only the first two telegrams, leaving the sequence incomplete when the
        // client is destroyed.
        killed.send(seq::programSlot(5, 1, Telegram::raw(0x77, 0x37), 44).mid(0, 2));
        ASSERT_TRUE(waitUntil([&] { return takenByHub(h.hub) == 2; }, 10000));
    } // killed: the connection is aborted
    // Both commands must finish although a client left mid-sequence, so the hub does not keep the
    // bus held for the dead client.
    runTogether(h.on("program", 3), h.on("program", 6));
    Zvrctl readout(h.on("readout", 6));
    const CliRun r = readout.result(120000);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData() << r.out.constData();
    // The killed client's two telegrams must never reach the bus; the log line below shows the hub
    // dropped them instead.
    EXPECT_FALSE(h.onBus.contains(QByteArray::fromHex("05f17737")));
    EXPECT_TRUE(h.log().contains(QStringLiteral("dropped 05 f1, 77 37"))) << h.log().toStdString();
}

// The interface goes away mid-run and comes back: the hub reconnects, the clients stay, what
// was sent while it was down never goes out, and the next read-out passes.
TEST(HubOnTheBus, TheInterfaceDroppedAndRestoredIsReconnectedAndTheNextReadOutPasses) {
    HubOnBus h(true);
    BusClient monitor(h.hub.port());
    ASSERT_TRUE(waitUntil([&] { return h.hub.clientCount() == 1; }, 10000));
    Zvrctl program(h.on("program", 6));
    ASSERT_EQ(program.result(120000).exitCode, 0);

    // Pulling aborts the hub's link and closes the port, so reconnect attempts are refused until
    // putBack().
    h.cable->pull();
    ASSERT_TRUE(waitUntil([&] { return !h.hub.upstreamUp(); }, 10000));
    const Sequence whileDown = seq::programSlot(10, 3, Telegram::raw(0x55, 0x35), 7);
    // Sent while the interface is down, the whole sequence must be dropped and named in the log,
    // not held for later.
    monitor.send(whileDown);
    ASSERT_TRUE(waitUntil(
        [&] { return h.log().contains(QStringLiteral("dropped 0a f3, 55 35, 07 00")); }, 10000))
        << h.log().toStdString();
    h.cable->putBack();
    ASSERT_TRUE(waitUntil([&] { return h.hub.upstreamUp(); }, 10000)) << h.log().toStdString();
    EXPECT_EQ(h.hub.clientCount(), 1);
    // Exactly one reconnect is counted, although several attempts may have been refused while the
    // cable was out.
    EXPECT_EQ(h.hub.state()[QStringLiteral("interface")][QStringLiteral("reconnects")].toInt(), 1);

    Zvrctl readout(h.on("readout", 6));
    const CliRun r = readout.result(120000);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData() << r.out.constData();
    // After the reconnect the held-back sequence still never shows up on the bus.
    EXPECT_FALSE(h.onBus.contains(toBytes(whileDown)));
}

// The interface on a serial line: a pseudo-terminal pair, the test plays the interface.
TEST(HubOnTheBus, ServesTheInterfaceOnASerialLine) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // The test keeps the master end and plays the interface; the hub opens the slave by the name
    // openpty filled in.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // Raw mode stops the terminal layer from translating or buffering bytes, so telegram bytes
    // pass unchanged.
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    // The master is non-blocking, so read returns -1 once nothing is left and the loop stops
    // instead of blocking.
    const auto readMaster = [master] {
        QByteArray out;
        char buf[256];
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            out.append(buf, n);
        return out;
    };

    hub::Hub hub;
    hub.useSerialInterface(QString::fromLocal8Bit(name), false);
    ASSERT_TRUE(hub.listen(QHostAddress(QHostAddress::LocalHost), 0).ok());
    // No wait is needed here: the hub reports its upstream up straight after listen() when the
    // interface is a serial line.
    ASSERT_TRUE(hub.upstreamUp());
    BusClient client(hub.port());
    ASSERT_TRUE(waitUntil([&] { return hub.clientCount() == 1; }, 10000));
    const Sequence set = seq::set(25, 3);
    client.send(set);
    QByteArray atInterface;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Bytes are gathered across polls, since one read may return only part of what the hub
            // wrote.
            atInterface += readMaster();
            return atInterface.size() >= 2;
        },
        10000));
    EXPECT_EQ(atInterface, toBytes(set));
    // The interface hands it back, and a module answers.
    const QByteArray fromBus = toBytes(set + seq::status(25, 3));
    // Writing on the master is the interface talking: it echoes the set and adds a module's status
    // answer, and the client must receive both.
    ASSERT_EQ(::write(master, fromBus.data(), fromBus.size()), fromBus.size());
    EXPECT_TRUE(client.waitForBytes(fromBus.size()));
    EXPECT_EQ(client.received(), fromBus);
    ::close(master);
    ::close(slave);
}

// The program: its first line names its port, zvrctl reaches the bus through it, and
// `zvrctl hub status` and the state file tell the state.
TEST(ZvrHubProcess, ServesZvrctlAndTellsItsState) {
    sim::VirtualBus bus;
    ASSERT_TRUE(bus.listen(0).ok());
    QList<Telegram> heard;
    QObject::connect(&bus, &sim::VirtualBus::telegramOnBus,
                     [&heard](int, Telegram t) { heard << t; });
    TempDir dir;
    const QString stateFile = dir.file(QStringLiteral("hub.json"));
    ChildProcess zvrHub(QStringLiteral(ZVR_HUB_PATH),
                        {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(bus.port()),
                         QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                         QStringLiteral("--state"), stateFile});
    // The hub process prints its port on its first line; 0 means it failed to start, and its
    // stderr is shown.
    const quint16 port = zvrHub.listeningPort();
    ASSERT_NE(port, 0) << zvrHub.process().readAllStandardError().constData();
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(port);
    // Once the bus counts one client, the hub process is connected to its interface.
    ASSERT_TRUE(waitUntil([&] { return bus.clientCount() == 1; }, 10000));

    BusClient watcher(port);
    const CliRun send =
        zvrctl({QStringLiteral("send"), QStringLiteral("set"), QStringLiteral("--group"),
                QStringLiteral("3"), QStringLiteral("--address"), QStringLiteral("25"),
                QStringLiteral("--tcp"), tcp});
    EXPECT_EQ(send.exitCode, 0) << send.err.constData();
    // The set reached the bus and the watcher got its echo of at least one telegram.
    ASSERT_TRUE(waitUntil([&] { return heard.contains(seq::set(25, 3).first()); }, 10000));
    EXPECT_TRUE(watcher.waitForBytes(2));

    // The sender has gone: the watcher is the one client.
    ASSERT_TRUE(waitUntil(
        [&] {
            // The state file is polled until it shows the sender has gone: one telegram to the bus
            // and only the watcher left.
            const QJsonObject file = QJsonDocument::fromJson(readFileBytes(stateFile)).object();
            return file[QStringLiteral("telegramsToBus")].toInt() == 1 &&
                   file[QStringLiteral("clients")].toArray().size() == 1;
        },
        10000))
        << readFileBytes(stateFile).constData();

    const CliRun status =
        zvrctl({QStringLiteral("hub"), QStringLiteral("status"), QStringLiteral("--tcp"), tcp});
    ASSERT_EQ(status.exitCode, 0) << status.err.constData();
    const QJsonObject state = QJsonDocument::fromJson(status.out).object();
    EXPECT_TRUE(state[QStringLiteral("interface")][QStringLiteral("up")].toBool())
        << status.out.constData();
    EXPECT_EQ(state[QStringLiteral("telegramsToBus")].toInt(), 1);
    const QJsonArray clients = state[QStringLiteral("clients")].toArray();
    ASSERT_EQ(clients.size(), 1) << status.out.constData(); // the watcher
    EXPECT_TRUE(clients[0][QStringLiteral("address")].toString().startsWith("127.0.0.1:"));
    // The watcher is served exactly the one telegram the bus carried.
    EXPECT_EQ(clients[0][QStringLiteral("telegramsOut")].toInt(), 1);

    // Another address than this computer's needs --allow, and never in the tests.
    const CliRun refused = runToEnd(QStringLiteral(ZVR_HUB_PATH),
                                    {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:1"),
                                     QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")});
    // Listening on all addresses without --allow is refused with exit code 2 before the hub ever
    // reaches its interface.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("--allow CIDR")) << refused.err.constData();
}
