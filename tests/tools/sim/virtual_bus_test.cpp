/*
 * Tests of the simulator's virtual bus, over loopback TCP clients and over clients fed in the same
 * process. They check that every telegram reaches the clients in one bus order, with or without
 * the echo to its sender. They also check that each client's bytes are paired into two-byte
 * telegrams on their own, and that half telegrams, slow readers and connections beyond the limit
 * are dropped or refused without stopping the rest. Further tests cover a running Simulator's
 * state file after programming, the traffic generator, and the paced queue. Delivery runs through
 * the Qt event loop, so each check waits with waitUntil before comparing.
 */
#include "bus/sequences.h"
#include "sim_support.h"
#include "simulator.h"
#include "state_file.h"
#include "traffic.h"
#include "virtual_bus.h"

#include <gtest/gtest.h>

using namespace zvr::bus;
using namespace zvr::sim;
using zvr::test::BusClient;
using zvr::test::TempDir;
using zvr::test::waitUntil;

namespace {

// Builds expected wire bytes from ints; each value is cast to char, so the lists hold values
// 0..255.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// A bus listening on a free loopback port.
struct Bus {
    // Port 0 lets the system pick a free port, which port() then reports; a failed listen is
    // reported but the object is still built.
    explicit Bus(BusOptions options = {}) : bus(options) {
        const zvr::Status listening = bus.listen(0);
        EXPECT_TRUE(listening.ok()) << listening.errorText().toStdString();
    }
    // Waits for an exact count, so the same call also waits for a client to be dropped, as after
    // the half client leaves.
    bool waitForClients(int count) {
        return waitUntil([&] { return bus.clientCount() == count; });
    }
    VirtualBus bus;
};

} // namespace

TEST(VirtualBus, EveryClientGetsEveryTelegramTheSenderIncludedUnlessNoEcho) {
    // The same scenario runs twice. seq::set(10, 3) is 2 bytes and seq::version(25, 0) is 4, so
    // with echo both clients end with 6 bytes. Without echo, a gets only b's 4 and b gets only a's
    // 2.
    for (const bool echo : {true, false}) {
        BusOptions options;
        options.echo = echo;
        Bus bus(options);
        BusClient a(bus.bus.port());
        BusClient b(bus.bus.port());
        ASSERT_TRUE(bus.waitForClients(2));

        a.send(seq::set(10, 3));
        // b must hear a's telegram before sending, so the bus order, and with it the expected
        // bytes, is fixed.
        ASSERT_TRUE(b.waitForBytes(2));
        b.send(seq::version(25, 0));
        ASSERT_TRUE(a.waitForBytes(echo ? 6 : 4));
        ASSERT_TRUE(b.waitForBytes(echo ? 6 : 2));
        // Lets any late readyRead land, so a stray extra byte would show in the comparison.
        QCoreApplication::processEvents();
        if (echo) {
            EXPECT_EQ(a.received(), bytes({0x0A, 0x33, 0x0F, 0xE0, 0x19, 0xD0}));
            EXPECT_EQ(b.received(), a.received()) << "one bus order for everyone";
        } else {
            EXPECT_EQ(a.received(), bytes({0x0F, 0xE0, 0x19, 0xD0}));
            EXPECT_EQ(b.received(), bytes({0x0A, 0x33}));
        }
    }
}

TEST(VirtualBus, PairsEachClientsBytesOnItsOwnAcrossSegments) {
    Bus bus;
    BusClient split(bus.bus.port());
    BusClient other(bus.bus.port());
    BusClient watcher(bus.bus.port());
    ASSERT_TRUE(bus.waitForClients(3));

    split.send(bytes({0x19}));
    // One byte is half a telegram: the bus holds it back for split and forwards nothing yet.
    ASSERT_TRUE(waitUntil([&] { return bus.bus.clientsMidTelegram() == 1; }));
    // Another client's telegram in between is a telegram of its own, not the other half.
    other.send(bytes({0x0A, 0x33}));
    ASSERT_TRUE(watcher.waitForBytes(2));
    // 0x30 completes split's 0x19 0x30, and 0x05 starts a new telegram. That is why one client is
    // still mid-telegram until 0x51 arrives.
    split.send(bytes({0x30, 0x05}));
    ASSERT_TRUE(watcher.waitForBytes(4));
    EXPECT_EQ(bus.bus.clientsMidTelegram(), 1);
    split.send(bytes({0x51}));
    ASSERT_TRUE(watcher.waitForBytes(6));
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.received(), bytes({0x0A, 0x33, 0x19, 0x30, 0x05, 0x51}));
    EXPECT_EQ(bus.bus.clientsMidTelegram(), 0);
}

// First a client leaves holding one unpaired byte; then 100000 telegrams from one client race a
// single telegram from another.
TEST(VirtualBus, AHalfTelegramOrAFloodNeverStopsTheOthers) {
    Bus bus;
    BusClient flood(bus.bus.port());
    BusClient served(bus.bus.port());
    ASSERT_TRUE(bus.waitForClients(2));
    {
        BusClient half(bus.bus.port());
        ASSERT_TRUE(bus.waitForClients(3));
        half.send(bytes({0x0A}));
        ASSERT_TRUE(waitUntil([&] { return bus.bus.clientsMidTelegram() == 1; }));
        // Disconnecting while mid-telegram must drop the client and discard its pending byte,
        // bringing the count back to 0.
        half.disconnect();
        ASSERT_TRUE(bus.waitForClients(2)) << "the half client is dropped";
    }
    EXPECT_EQ(bus.bus.clientsMidTelegram(), 0);

    constexpr int kFlood = 100000;
    Sequence telegrams;
    for (int i = 0; i < kFlood; ++i)
        telegrams.append(Telegram::make(Function::Set, i % 16, i % 256));
    const QByteArray floodBytes = toBytes(telegrams);
    flood.send(floodBytes);
    served.send(seq::reset(1, 1));
    // 100000 telegrams of 2 bytes plus served's own 2 makes 200002 bytes; the long timeout allows
    // for the volume.
    ASSERT_TRUE(served.waitForBytes(2 * kFlood + 2, 30000)) << served.received().size();
    ASSERT_TRUE(flood.waitForBytes(2 * kFlood + 2, 30000)) << flood.received().size();
    QCoreApplication::processEvents();

    // Every telegram came through whole and in order, the served client's own among them.
    const QByteArray& got = served.received();
    ASSERT_EQ(got.size(), 2 * kFlood + 2);
    // seq::reset(1, 1) arrives as 0x01 0x11. An even offset shows it sits between whole flood
    // telegrams rather than inside one.
    const qsizetype own = got.indexOf(bytes({0x01, 0x11}));
    ASSERT_GE(own, 0);
    EXPECT_EQ(own % 2, 0);
    QByteArray withoutOwn = got;
    withoutOwn.remove(own, 2);
    // Removing the served telegram must leave exactly the flood bytes in their sent order.
    EXPECT_EQ(withoutOwn, floodBytes);
    EXPECT_EQ(flood.received(), got);

    // A client that joins late gets only what is sent after it joined: exactly the 2 bytes of the
    // toggle.
    BusClient late(bus.bus.port());
    ASSERT_TRUE(bus.waitForClients(3));
    served.send(seq::toggle(2, 2));
    ASSERT_TRUE(late.waitForBytes(2));
    EXPECT_EQ(late.received(), bytes({0x02, 0x22}));
}

TEST(VirtualBus, ConnectionsBeyondTheLimitAreRefusedTheOthersStay) {
    BusOptions options;
    // With room for two, the third connection raises clientRefused and is closed, while a and b
    // keep exchanging telegrams.
    options.maxClients = 2;
    Bus bus(options);
    int refused = 0;
    QObject::connect(&bus.bus, &VirtualBus::clientRefused, [&] { ++refused; });
    BusClient a(bus.bus.port());
    BusClient b(bus.bus.port());
    ASSERT_TRUE(bus.waitForClients(2));
    BusClient c(bus.bus.port());
    ASSERT_TRUE(waitUntil([&] { return refused == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !c.isConnected(); }));
    a.send(seq::set(1, 1));
    ASSERT_TRUE(b.waitForBytes(2));
    EXPECT_EQ(bus.bus.clientCount(), 2);
}

TEST(VirtualBus, ProgrammingThroughTheBusShowsInTheStateFile) {
    TempDir dir;
    zvr::test::writeSimMembersFile(dir.path());
    SimulatorOptions options;
    options.port = 0;
    options.projectDir = dir.path();
    options.stateFile = dir.file(QStringLiteral("state.json"));
    Simulator simulator(options);
    QStringList notes;
    QObject::connect(&simulator, &Simulator::note, [&](const QString& line) { notes << line; });
    ASSERT_TRUE(simulator.start().ok());
    // The members file has five rows: "Dubbel" repeats 3/10 and "Buiten bereik" is at 16/1. Each
    // gives one note, so three modules remain.
    EXPECT_EQ(notes.size(), 2) << "the duplicate and the out-of-range member";

    QJsonObject modules = zvr::test::modulesInStateFile(options.stateFile);
    ASSERT_EQ(modules.keys(), (QStringList{"1/20", "2/30", "3/10"}));
    EXPECT_EQ(modules.value(QStringLiteral("3/10")).toObject().value(QStringLiteral("version")),
              QStringLiteral("KXW_3"));

    BusClient tool(simulator.port());
    ASSERT_TRUE(waitUntil([&] { return simulator.bus().clientCount() == 1; }));
    // Slot 4 of the relay module, then the whole module emptied, then a fresh module
    // initialised to 5/40 and programmed, all sent at once.
    const Sequence sent = seq::programAction(10, 3, true, 20, 1, 48, 4) + seq::emptyModule(10, 3) +
                          seq::initialise(40, 5) + seq::programAction(40, 5, true, 10, 3, 32, 7);
    tool.send(sent);
    // Echo is on by default, so the tool gets every telegram it sent back, two bytes each.
    ASSERT_TRUE(tool.waitForBytes(2 * sent.size())) << "every telegram comes back";
    // The state file is written after the telegrams are handled, so the test polls it until the
    // new module 5/40 appears.
    ASSERT_TRUE(waitUntil([&] {
        return zvr::test::modulesInStateFile(options.stateFile).contains(QStringLiteral("5/40"));
    }));
    modules = zvr::test::modulesInStateFile(options.stateFile);
    EXPECT_EQ(modules.keys(), (QStringList{"1/20", "2/30", "3/10", "5/40"}));
    const QJsonObject relay = modules.value(QStringLiteral("3/10")).toObject();
    // emptyModule cleared slot 4 again, leaving only slot 1 with the module's own address.
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ(zvr::test::slotInStateFile(relay, slot),
                  (slot == 1 ? QJsonArray{10, 0xB3} : QJsonArray{0, 0}))
            << "slot " << slot;
    const QJsonObject fresh = modules.value(QStringLiteral("5/40")).toObject();
    EXPECT_EQ(zvr::test::slotInStateFile(fresh, 1), (QJsonArray{40, 0xB5}));
    EXPECT_EQ(zvr::test::slotInStateFile(fresh, 7), (QJsonArray{10, 0x23}));
    // 5/40 is not a project member, so it has no version.
    EXPECT_EQ(fresh.value(QStringLiteral("version")).toString(), QString());
}

TEST(VirtualBus, ClientsInTheSameProcessAreServedAsConnectionsAre) {
    BusOptions options;
    options.maxClients = 3;
    options.maxPendingOutput = 7;
    VirtualBus bus(options);
    QStringList left;
    QObject::connect(&bus, &VirtualBus::clientLeft, [&](int client, const QString& why) {
        left << QString::number(client) + why;
    });
    const int a = bus.addLocalClient();
    const int b = bus.addLocalClient();
    const int c = bus.addLocalClient();
    // addLocalClient returns 0 when no room is left; the ids a, b and c are used for every later
    // call.
    EXPECT_EQ(bus.addLocalClient(), 0) << "beyond maxClients";

    // Slot 5 of the module at 7/200, in pieces; every client hears it in bus order.
    bus.feedClient(a, bytes({0xC8, 0xF7, 0x12}));
    bus.feedClient(a, bytes({0x0C, 0x05, 0x00}));
    EXPECT_EQ(bus.takeOutput(b), bytes({0xC8, 0xF7, 0x12, 0x0C, 0x05, 0x00}));
    EXPECT_EQ(bus.takeOutput(a), bytes({0xC8, 0xF7, 0x12, 0x0C, 0x05, 0x00}));
    ASSERT_NE(bus.modules().find({7, 200}), nullptr);
    EXPECT_EQ(bus.modules().find({7, 200})->memory[5], Telegram::raw(0x12, 0x0C));

    // c never read: past 7 waiting bytes it is dropped; b leaves in the middle of a telegram.
    bus.feedClient(b, bytes({0x19, 0x33, 0x19}));
    bus.removeLocalClient(b);
    EXPECT_EQ(left, QStringList({QString::number(c) +
                                     QStringLiteral("dropped: it does not read, more than 7 bytes "
                                                    "wait for it"),
                                 QString::number(b) +
                                     QStringLiteral("disconnected in the middle of a telegram (its "
                                                    "byte dropped)")}));
    // a still holds nothing from before, since it was emptied above, and gets only b's one whole
    // telegram.
    EXPECT_EQ(bus.takeOutput(a), bytes({0x19, 0x33}));
    EXPECT_EQ(bus.clientCount(), 1);
}

TEST(TrafficGenerator, MembersSendPlausibleTelegramsNowAndThen) {
    Bus bus;
    VirtualModule button;
    button.at = {1, 20};
    button.version = QStringLiteral("BTQ_23");
    VirtualModule thermostat;
    thermostat.at = {2, 30};
    thermostat.version = QStringLiteral("cs_4"); // the old thermostat reports only its value
    VirtualModule relay;
    relay.at = {3, 10};
    relay.version = QStringLiteral("KXW_3");
    for (const VirtualModule& m : {button, thermostat, relay})
        bus.bus.modules().add(m);
    BusClient monitor(bus.bus.port());
    ASSERT_TRUE(bus.waitForClients(1));

    // The monitor must collect 20 four-byte pairs; the relay is expected to send nothing on its
    // own.
    TrafficGenerator traffic(bus.bus, 0.005, 1);
    traffic.start();
    ASSERT_TRUE(monitor.waitForBytes(4 * 20));
    const QByteArray& got = monitor.received();
    int presses = 0;
    int values = 0;
    // The loop walks the first 80 bytes in steps of 4. Any pair that is neither the button's press
    // nor a thermostat value in the expected form fails the assertion, including a misaligned one.
    for (qsizetype i = 0; i + 3 < 4 * 20; i += 4) {
        const QByteArray pair = got.mid(i, 4);
        if (pair == bytes({20, 0x31, 20, 0x11})) {
            ++presses;
        } else {
            ASSERT_EQ(static_cast<quint8>(pair[1]), 0x70) << "a Value in group 0 at " << i;
            EXPECT_GE(static_cast<quint8>(pair[0]), 36);
            EXPECT_LE(static_cast<quint8>(pair[0]), 48);
            EXPECT_EQ(pair.mid(2), bytes({30, 0xB2})) << "the thermostat names itself";
            ++values;
        }
    }
    EXPECT_GT(presses, 0);
    EXPECT_GT(values, 0);

    VirtualBus silent;
    // A bus without modules has no sender, so one round sends nothing and reports false.
    EXPECT_FALSE(TrafficGenerator(silent, 1, 1).sendOnce()) << "no member sends on its own";
}

// With a pace every telegram takes its turn in the bus's one queue, whoever sent it: the
// client's request, the module's answer and the simulator's own traffic; every client gets
// them all in bus order once the queue has been delivered.
TEST(VirtualBus, APacedBusQueuesRequestsAnswersAndTrafficInOneOrder) {
    BusOptions options;
    options.paceTelegramsPerSecond = kBusTelegramsPerSecond;
    VirtualBus bus(options);
    VirtualModule relay;
    relay.at = {1, 5};
    relay.version = QStringLiteral("KXW_3");
    bus.modules().add(relay);
    const int tool = bus.addLocalClient();
    const int monitor = bus.addLocalClient();
    int drained = 0;
    QObject::connect(&bus, &VirtualBus::queueDrained, [&drained] { ++drained; });

    // The ventilator slot's read-out: two request telegrams and four of the answer.
    const Sequence request = seq::dataSelect(18, 5, 1);
    bus.feedClient(tool, toBytes(request));
    const int afterRequest = bus.queuedTelegrams();
    // At most the first telegram has had its turn yet.
    EXPECT_GE(afterRequest, 5);
    const Sequence traffic = {Telegram::raw(7, 0x34), Telegram::raw(7, 0x14)};
    // Traffic put on the bus joins the same queue behind the answers instead of going out at once.
    bus.putOnBus(traffic);
    EXPECT_EQ(bus.queuedTelegrams(), afterRequest + 2) << "the traffic waits its turn too";

    ASSERT_TRUE(waitUntil([&] { return drained > 0; }, 10000));
    EXPECT_EQ(bus.queuedTelegrams(), 0);
    // The tool gets its own request back as well, because echo is on by default.
    const QByteArray expected = toBytes(request) +
                                toBytes({Telegram::raw(0, 0x91), Telegram::raw(3, 0x91),
                                         Telegram::raw(0, 0x91), Telegram::raw(3, 0x91)}) +
                                toBytes(traffic);
    EXPECT_EQ(bus.takeOutput(tool), expected);
    EXPECT_EQ(bus.takeOutput(monitor), expected);
}

TEST(StateFile, APacedBusShowsItsQueue) {
    VirtualModules modules;
    // The queue count appears only when a count is passed to stateJson.
    EXPECT_TRUE(stateJson(modules, 12).endsWith("],\"queue\":12}\n"));
    EXPECT_FALSE(stateJson(modules).contains("queue"));
}
