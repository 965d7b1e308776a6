// The hub's turns, holds and bounds against an interface the test plays itself (every telegram
// the bus carries is handed over by the test), with clients in the same process.
#include "hub.h"
#include "hub_options.h"
#include "sequence_splitter.h"

#include "../sim/sim_support.h"
#include "bus/sequences.h"
#include "support/test_support.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::bus;
using zvr::test::waitUntil;

namespace {

// The bus interface: keeps what the hub writes; the test puts telegrams on the bus.
class PlayedInterface : public Link {
public:
    bool isUp() const override { return up; }
    void write(const Sequence& telegrams) override { written += telegrams; }
    qint64 pendingBytes() const override { return 0; }
    void carry(const Sequence& telegrams) {
        for (const Telegram t : telegrams)
            emit telegramReceived(t);
    }
    void goDown() {
        up = false;
        emit lost(QStringLiteral("cable pulled"));
    }
    qsizetype indexOf(Telegram t) const { return written.indexOf(t); }
    bool up = true;
    Sequence written;
};

struct PlayedHub {
    PlayedInterface bus;
    hub::Hub hub;
    QStringList notes;

    explicit PlayedHub(hub::HubSettings settings) : hub(settings) {
        QObject::connect(&hub, &hub::Hub::note, [this](const QString& line) { notes << line; });
        hub.useLink(&bus);
        EXPECT_TRUE(hub.listen(QHostAddress(QHostAddress::LocalHost), 0).ok());
    }
    bool noted(const QString& part) const {
        return std::any_of(notes.begin(), notes.end(),
                           [&](const QString& n) { return n.contains(part); });
    }
};

hub::HubSettings quick() {
    hub::HubSettings s;
    s.sequenceBoundMs = 200;
    s.answerGapMs = 100;
    return s;
}

const Telegram kSet = Telegram::make(Function::Set, 2, 99);

} // namespace

TEST(HubSequenceSplitter, CutsTheStreamIntoTheCodecsSequences) {
    const Sequence program = seq::programSlot(10, 3, Telegram::raw(0xF3, 0xF3), 5);
    const Sequence select = seq::dataSelect(17, 5, 1);
    const Sequence misc = seq::miscSelect(4, 5, 1);
    const Sequence set = seq::set(5, 1);
    const Sequence status = seq::status(5, 1);
    hub::SequenceSplitter splitter;
    QList<Sequence> cut;
    for (const Sequence& s : {program, set, select, misc, status, seq::initialise(7, 2)})
        for (const Telegram t : s)
            if (const Sequence done = splitter.feed(t); !done.isEmpty())
                cut << done;
    // A program telegram as payload is data: it starts nothing.
    EXPECT_EQ(cut, (QList<Sequence>{program, set, select, misc, status, seq::initialise(7, 2)}));
    EXPECT_FALSE(splitter.midSequence());

    struct Case {
        Sequence sequence;
        bool asks;
    };
    for (const Case& c :
         {Case{select, true}, Case{misc, true}, Case{status, true}, Case{set, false},
          Case{program, false},
          Case{{Telegram::make(Function::Data, 0, 4), seq::timer(5, 1).first()}, false}})
        EXPECT_EQ(hub::SequenceSplitter::asksForAnswers(c.sequence), c.asks)
            << c.sequence.first().toHex().toStdString();
    EXPECT_TRUE(hub::SequenceSplitter::mustNotGoIncomplete(program.mid(0, 2)));
    EXPECT_FALSE(hub::SequenceSplitter::mustNotGoIncomplete(select.mid(0, 1)));
}

// Sequences of two clients fed telegram by telegram, interleaved, go out whole and unmixed.
TEST(HubTurns, InterleavedSequencesOfTwoClientsGoOutWholeEachInTurn) {
    hub::HubSettings unpaced = quick();
    unpaced.paceTelegramsPerSecond = 0;
    PlayedHub h(unpaced);
    const int a = h.hub.addLocalClient();
    const int b = h.hub.addLocalClient();
    const Sequence sa = seq::programSlot(10, 3, Telegram::raw(0x12, 0x31), 5);
    const Sequence sb = seq::programSlot(20, 3, Telegram::raw(0x22, 0x32), 6);
    for (int i = 0; i < 3; ++i) {
        h.hub.feedClient(a, toBytes({sa[i]}));
        h.hub.feedClient(b, toBytes({sb[i]}));
    }
    EXPECT_EQ(h.bus.written, sa + sb);
}

// After a request the bus stays with the client that asked while its answers come; another
// client's telegram waits until the bus has been quiet, then goes.
TEST(HubTurns, AnotherClientWaitsWhileTheAnswersToARequestCome) {
    hub::HubSettings s = quick();
    s.answerGapMs = 1000; // longer than any pause between the answers below, however loaded
    PlayedHub h(s);
    const int asker = h.hub.addLocalClient();
    const int other = h.hub.addLocalClient();
    const Sequence request = seq::dataSelect(17, 5, 1);
    h.hub.feedClient(asker, toBytes(request));
    ASSERT_TRUE(waitUntil([&] { return h.bus.written == request; }, 5000));
    h.bus.carry(request); // the interface hands it back
    EXPECT_EQ(h.hub.holder(), asker);
    EXPECT_EQ(h.hub.state().value(QStringLiteral("sequenceHolder")).toInt(), asker);

    h.hub.feedClient(other, toBytes({kSet}));
    for (int slot = 0; slot < 6; ++slot) {
        h.bus.carry({Telegram::make(Function::Readout, 1, slot)});
        QCoreApplication::processEvents();
        EXPECT_EQ(h.bus.indexOf(kSet), -1) << "the set went out among the answers";
    }
    ASSERT_TRUE(waitUntil([&] { return h.bus.indexOf(kSet) >= 0; }, 5000));
    EXPECT_EQ(h.bus.written, request + Sequence{kSet});
    EXPECT_EQ(h.hub.holder(), 0);
}

// A flood of one client, queued before another's single telegram, does not go first: the turns
// alternate.
TEST(HubTurns, AFloodDoesNotDelayAnotherClientsSingleTelegram) {
    PlayedHub h(hub::HubSettings{});
    const int flooder = h.hub.addLocalClient();
    const int single = h.hub.addLocalClient();
    Sequence flood;
    for (int i = 0; i < 1000; ++i)
        flood << Telegram::make(Function::Toggle, 4, i % 200);
    h.hub.feedClient(flooder, toBytes(flood));
    h.hub.feedClient(single, toBytes({kSet}));
    ASSERT_TRUE(waitUntil([&] { return h.bus.indexOf(kSet) >= 0; }, 5000));
    // What the pace let out at once before the single telegram came, and one turn of the flood
    // at most.
    EXPECT_LE(h.bus.indexOf(kSet), hub::kMaxBurst + 1);
    EXPECT_GT(h.hub.queuedTelegrams(), 900) << "the flood went out at once, not at the pace";
}

// A client held back in TCP (its queue is full) is not stalling: a sequence cut by the hub's own
// reading in passes waits for the rest however long the queue takes to drain.
TEST(HubBounds, ASequenceCutByTheHubsOwnReadingIsNotDropped) {
    hub::HubSettings s = quick();
    s.paceTelegramsPerSecond = 20; // the queue drains slower than the bound
    s.maxQueuedTelegrams = 6;
    s.readChunk = 8; // four telegrams a pass: a program sequence is cut every other pass
    PlayedHub h(s);
    test::BusClient client(h.hub.port());
    ASSERT_TRUE(waitUntil([&] { return h.hub.clientCount() == 1; }, 10000));
    Sequence sent;
    for (int slot = 0; slot < 10; ++slot)
        sent += seq::programSlot(10, 3, Telegram::raw(slot, 0x0C), slot);
    client.send(sent);
    ASSERT_TRUE(waitUntil(
        [&] {
            return h.bus.written.size() >= sent.size() ||
                   !h.notes.filter(QStringLiteral("dropped")).isEmpty();
        },
        20000));
    EXPECT_EQ(h.bus.written, sent) << h.notes.join(QLatin1Char('\n')).toStdString();
}

// A client that stops, or goes, in the middle of a program sequence never puts a part of it on
// the bus, and holds nobody up.
TEST(HubBounds, AProgramSequenceCutShortNeverGoesOutAndHoldsNobodyUp) {
    for (const bool goes : {false, true}) {
        SCOPED_TRACE(goes ? "the client goes" : "the client stalls");
        PlayedHub h(quick());
        const int cut = h.hub.addLocalClient();
        const int other = h.hub.addLocalClient();
        const Sequence sequence = seq::programSlot(10, 3, Telegram::raw(0x12, 0x31), 5);
        h.hub.feedClient(cut, toBytes(sequence.mid(0, 2)));
        h.hub.feedClient(other, toBytes({kSet}));
        ASSERT_TRUE(waitUntil([&] { return h.bus.indexOf(kSet) >= 0; }, 5000));
        if (goes)
            h.hub.removeLocalClient(cut);
        ASSERT_TRUE(
            waitUntil([&] { return h.noted(QStringLiteral("dropped 0a f3, 12 31")); }, 5000))
            << h.notes.join(QLatin1Char('\n')).toStdString();
        h.hub.feedClient(other, toBytes({kSet}));
        ASSERT_TRUE(waitUntil([&] { return h.bus.written.size() == 2; }, 5000));
        EXPECT_EQ(h.bus.written, (Sequence{kSet, kSet}));
    }
}

// Garbage, half telegrams and a client that never reads: the others are served, the hub's
// memory for the non-reader stays bounded and it is disconnected with a line in the log.
TEST(HubBounds, BadInputAndANonReaderStallNothing) {
    hub::HubSettings s = quick();
    s.maxPendingOutput = 64;
    PlayedHub h(s);
    const int garbage = h.hub.addLocalClient();
    const int half = h.hub.addLocalClient();
    const int deaf = h.hub.addLocalClient();
    const int good = h.hub.addLocalClient();
    QByteArray noise;
    for (int i = 0; i < 999; ++i)
        noise.append(char((i * 37 + 11) & 0xFF));
    h.hub.feedClient(garbage, noise);
    h.hub.feedClient(half, QByteArray(1, char(0x19)));
    h.hub.removeLocalClient(half);
    h.hub.feedClient(good, toBytes({kSet}));
    ASSERT_TRUE(waitUntil([&] { return h.bus.indexOf(kSet) >= 0; }, 10000));

    // The readers read between bursts; the deaf client never does.
    Sequence traffic;
    QByteArray heard;
    for (int burst = 0; burst < 8; ++burst) {
        Sequence some;
        for (int i = 0; i < 5; ++i)
            some << Telegram::make(Function::Value, 1, burst * 5 + i);
        h.bus.carry(some);
        traffic += some;
        heard += h.hub.takeOutput(good);
        h.hub.takeOutput(garbage);
    }
    EXPECT_EQ(heard, toBytes(traffic));
    EXPECT_TRUE(h.hub.takeOutput(deaf).isEmpty()) << "the non-reader is still served";
    EXPECT_TRUE(
        h.noted(QStringLiteral("client %1 (local) disconnected: it does not read").arg(deaf)))
        << h.notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(h.hub.clientCount(), 2); // the garbage client and the good one
}

// While the interface is down a client's telegrams are dropped, each named; nothing queued
// before goes out after it is back.
TEST(HubUpstream, TelegramsWhileTheInterfaceIsDownAreDroppedAndNamed) {
    PlayedHub h(hub::HubSettings{});
    const int a = h.hub.addLocalClient();
    Sequence flood;
    for (int i = 0; i < 300; ++i)
        flood << Telegram::make(Function::Toggle, 4, i);
    h.hub.feedClient(a, toBytes(flood));
    const qsizetype before = h.bus.written.size();
    h.bus.goDown();
    EXPECT_EQ(h.hub.queuedTelegrams(), 0);
    h.hub.feedClient(a, toBytes(seq::programSlot(10, 3, Telegram::raw(1, 2), 5)));
    EXPECT_TRUE(h.noted(QStringLiteral("dropped 0a f3, 01 02, 05 00 (the interface is down)")))
        << h.notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(h.noted(QStringLiteral("dropped 2b 24 (the interface is down)")));
    h.bus.up = true;
    h.hub.feedClient(a, toBytes({kSet}));
    EXPECT_EQ(h.bus.written.size(), before) << "sent while down";
    EXPECT_EQ(h.hub.clientCount(), 1);
    const QJsonObject state = h.hub.state();
    EXPECT_FALSE(state[QStringLiteral("interface")][QStringLiteral("up")].toBool());
    EXPECT_EQ(state[QStringLiteral("dropped")].toInt(), 300 - before + 3 + 1);
}

TEST(HubOptions, ListensOnThisComputerOnlyUnlessAskedWithTheNetworksToLetIn) {
    struct Case {
        QStringList args;
        bool loopbackOnly;
        QString error; // empty: accepted
    };
    const QString tcp = QStringLiteral("--tcp");
    const QString to = QStringLiteral("127.0.0.1:10001");
    const QList<Case> cases = {
        {{tcp, to}, true, {}},
        {{tcp, to, "--listen", "0.0.0.0:10002"}, false, "give --allow CIDR"},
        {{tcp, to, "--listen", "0.0.0.0:10002", "--allow", "192.168.1.0/24"}, false, {}},
        {{tcp, to, "--listen", "0.0.0.0:10002", "--allow", "192.168.1.0/24"},
         true,
         "only this computer may listen here"},
        {{tcp, to, "--allow", "192.168.1.0/24"}, false, "--allow goes with --listen"},
        {{tcp, "192.168.1.151:10001"}, true, "only this computer may be reached"},
        {{"--serial", "/dev/ttyUSB0", "--old-interface"}, true, {}},
        {{tcp, to, "--old-interface"}, true, "--old-interface goes with --serial"},
        {{"--listen", "127.0.0.1:0"}, true, "give the interface"},
        {{tcp, to, "--allow", "nonsense"}, false, "--allow needs a network"},
    };
    for (const Case& c : cases) {
        const auto parsed = hub::parseHubArguments(c.args, c.loopbackOnly);
        EXPECT_EQ(parsed.ok(), c.error.isEmpty()) << c.args.join(' ').toStdString();
        if (!parsed.ok()) {
            EXPECT_TRUE(parsed.errorText().contains(c.error)) << parsed.errorText().toStdString();
        }
    }
    const auto defaults = hub::parseHubArguments({tcp, to}, true);
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(defaults->listenAddress, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(defaults->listenPort, 10002);
}
