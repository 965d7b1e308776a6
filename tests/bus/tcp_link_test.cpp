/*
 * Exercises the TCP link and the bus connection against a loopback BusPeer, which the code drives
 * to send byte segments and which records what it receives. The checks cover pairing bytes into
 * telegrams across segment boundaries, ordered sending, and the connection's states and signals
 * when the peer closes or nothing listens. They also cover a connect time-out against a listener
 * that never answers, and recovery after a reset mid-sequence. Connecting, receiving and failing
 * all happen asynchronously, so every wait runs the event loop through waitUntil.
 */
#include "bus/connection.h"
#include "bus/sequences.h"
#include "bus_peer.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <QSignalSpy>

#include <vector>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zvr::bus;
using zvr::test::BusPeer;
using zvr::test::waitUntil;

namespace {

// Collects every telegram a BusConnection hands to its receiver, in arrival order.
struct Recorder : TelegramReceiver {
    Sequence telegrams;
    void receiveTelegram(Telegram t) override { telegrams.append(t); }
};

} // namespace

TEST(TcpLink, PairsTelegramsAcrossSegmentsAndBurstsInOrder) {
    BusPeer peer;
    TcpLink link;
    Sequence got;
    QObject::connect(&link, &Link::telegramReceived, [&](Telegram t) { got.append(t); });
    link.connectTo(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(waitUntil([&] { return link.isUp() && peer.hasClient(); }));

    // One telegram split over two segments.
    peer.sendSegment(QByteArray("\x19", 1));
    // holdsHalfTelegram turning true shows the lone byte was read and kept rather than dropped,
    // before its partner is sent.
    ASSERT_TRUE(waitUntil([&] { return link.holdsHalfTelegram(); }));
    EXPECT_TRUE(got.isEmpty());
    peer.sendSegment(QByteArray("\x30", 1));
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], Telegram::raw(0x19, 0x30));

    // A burst of many telegrams in one segment, with an odd tail completed later.
    QByteArray burst;
    // Telegram i is the byte i & 0xFF followed by 0x70 | (i % 16); for example, i = 300 gives 0x2C
    // then 0x7C.
    for (int i = 0; i < 500; ++i)
        burst += char(i & 0xFF), burst += char(0x70 | (i % 16));
    // The trailing 0x07 stays unpaired at the end of the segment until 0x73 from the next one
    // completes it, so 1 + 500 + 1 = 502 telegrams arrive.
    peer.sendSegment(burst + QByteArray("\x07", 1));
    peer.sendSegment(QByteArray("\x73", 1));
    ASSERT_TRUE(waitUntil([&] { return got.size() == 502; }));
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(got[i + 1], Telegram::raw(i & 0xFF, 0x70 | (i % 16))) << i;
    EXPECT_EQ(got[501], Telegram::raw(0x07, 0x73));
}

TEST(TcpLink, SendsSequencesWholeAndInOrder) {
    BusPeer peer;
    BusConnection bus;
    bus.tcp().connectTo(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(waitUntil([&] { return bus.isTcpUp() && peer.hasClient(); }));
    bus.send(seq::programAction(10, 3, true, 25, 1, 48, 4));
    bus.send(seq::version(10, 3));
    bus.SendData(Telegram::raw(1, 2));
    // 6 bytes from programAction, 4 from version and 2 from SendData, back to back in call order.
    const QByteArray expected("\x0a\xf3\x19\x31\x04\x00\x0f\xe0\x0a\xd3\x01\x02", 12);
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() >= expected.size(); }));
    EXPECT_EQ(peer.received(), expected);
}

TEST(BusConnection, PeerClosingDropsTheLinkAtOnce) {
    BusPeer peer;
    zvr::test::TempDir dir;
    zvr::IniFile proj(dir.file(QStringLiteral("ProjSett.ini")));
    // Only the project file, with LanCon set, points SetConnection at this peer; no Use flag is
    // set in settings() here.
    ASSERT_TRUE(proj.writeString(QStringLiteral("Com"), QStringLiteral("LanHost"),
                                 QStringLiteral("127.0.0.1"))
                    .ok());
    ASSERT_TRUE(
        proj.writeInteger(QStringLiteral("Com"), QStringLiteral("LanPort"), peer.port()).ok());
    ASSERT_TRUE(proj.writeBool(QStringLiteral("Com"), QStringLiteral("LanCon"), true).ok());

    BusConnection bus;
    Recorder recorder;
    bus.setReceiver(&recorder);
    bus.setSettingsFiles(dir.file(QStringLiteral("ProjSett.ini")),
                         dir.file(QStringLiteral("zvr.ini")));
    QSignalSpy made(&bus, &BusConnection::linkMadeChanged);
    QSignalSpy notice(&bus, &BusConnection::connectionNoticeVisibleChanged);
    QSignalSpy lost(&bus, &BusConnection::linkLost);
    bus.SetConnection();
    // SetConnection returns while still connecting; Up comes later, through the event loop.
    EXPECT_EQ(bus.state(), BusConnection::State::Connecting);
    ASSERT_TRUE(
        waitUntil([&] { return bus.state() == BusConnection::State::Up && peer.hasClient(); }));
    // The connection notice is shown while connecting and hidden once up: at least two changes,
    // the first true and the last false.
    ASSERT_GE(notice.size(), 2);
    EXPECT_TRUE(notice.first().at(0).toBool());
    EXPECT_FALSE(notice.last().at(0).toBool());

    peer.sendSegment(QByteArray("\x19\x30", 2));
    ASSERT_TRUE(waitUntil([&] { return recorder.telegrams.size() == 1; }));
    peer.closeClient();
    // The peer closing ends the link without waiting for a time-out: linkLost fires once, the
    // state goes Down, and linkMadeChanged last reports false.
    ASSERT_TRUE(waitUntil([&] { return lost.size() == 1; }));
    EXPECT_EQ(bus.state(), BusConnection::State::Down);
    EXPECT_FALSE(made.last().at(0).toBool());
    EXPECT_FALSE(bus.isTcpUp());
}

TEST(BusConnection, FailedConnectShowsTheMessageWithoutBlocking) {
    BusPeer peer;
    const quint16 port = peer.port();
    peer.stopListening(); // nothing listens on that port now
    zvr::test::TempDir dir;
    zvr::IniFile zvr(dir.file(QStringLiteral("zvr.ini")));
    ASSERT_TRUE(zvr.writeString(QStringLiteral("Com"), QStringLiteral("LocalIP"),
                                QStringLiteral("127.0.0.1"))
                    .ok());
    ASSERT_TRUE(zvr.writeInteger(QStringLiteral("Com"), QStringLiteral("LocalPort"), port).ok());

    BusConnection bus;
    bus.settings().UseLocalIP = true;
    bus.setSettingsFiles(dir.file(QStringLiteral("ProjSett.ini")),
                         dir.file(QStringLiteral("zvr.ini")));
    QSignalSpy failed(&bus, &BusConnection::connectionFailed);
    bus.SetConnection();
    EXPECT_TRUE(failed.isEmpty()); // reported later, never from inside the call
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    // The message text is compared exactly, newline included.
    EXPECT_EQ(failed.first().at(0).toString(),
              QStringLiteral("Er kan geen verbinding gemaakt worden.\nKijk de instellingen na."));
    EXPECT_EQ(bus.state(), BusConnection::State::Down);
}

namespace {

// A listening socket on loopback that never accepts, its queue already full: the system
// drops every further connection request, so a connect is neither accepted nor refused.
class UnansweringListener {
public:
    // Binding port 0 lets the system pick a free loopback port, which getsockname reads back. Any
    // failed step returns early with m_port still 0, which the checks assert against.
    UnansweringListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // One connection fills a queue of length 0; the others only make sure.
        for (int i = 0; i < 3; ++i) {
            // Non-blocking so connect returns at once instead of waiting on the full queue; each
            // filler stays open so the queue stays full until the destructor.
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_fillers.push_back(filler);
        }
    }
    ~UnansweringListener() {
        for (const int fd : m_fillers)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

} // namespace

TEST(TcpLink, AConnectNeverAnsweredFailsAtTheTimeOutGiven) {
    UnansweringListener listener;
    ASSERT_NE(listener.port(), 0);
    TcpLink link;
    QSignalSpy failed(&link, &TcpLink::connectFailed);
    QSignalSpy connected(&link, &TcpLink::connected);
    // The third argument is the connect time-out in milliseconds.
    link.connectTo(QStringLiteral("127.0.0.1"), listener.port(), 200);
    EXPECT_TRUE(link.isConnecting());
    // The attempt runs on the time-out given, not on the default.
    EXPECT_EQ(link.connectTimeoutMs(), 200);
    // Without its own time-out the attempt would hang for minutes.
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }, 10000));
    // The failure reason names the time-out, and no connected signal came before it.
    EXPECT_EQ(failed.first().at(0).toString(), QStringLiteral("no answer within the time allowed"));
    EXPECT_TRUE(connected.isEmpty());
    EXPECT_FALSE(link.isConnecting());
    EXPECT_FALSE(link.isUp());
}

TEST(BusConnection, ASetConnectTimeOutReachesTheLink) {
    UnansweringListener listener;
    ASSERT_NE(listener.port(), 0);
    zvr::test::TempDir dir;
    zvr::IniFile zvr(dir.file(QStringLiteral("zvr.ini")));
    ASSERT_TRUE(zvr.writeString(QStringLiteral("Com"), QStringLiteral("LocalIP"),
                                QStringLiteral("127.0.0.1"))
                    .ok());
    ASSERT_TRUE(
        zvr.writeInteger(QStringLiteral("Com"), QStringLiteral("LocalPort"), listener.port()).ok());
    BusConnection bus;
    // Set before SetConnection so the attempt it starts fails after 200 ms, well within the 10 s
    // wait.
    bus.setConnectTimeoutMs(200);
    bus.settings().UseLocalIP = true;
    bus.setSettingsFiles(dir.file(QStringLiteral("ProjSett.ini")),
                         dir.file(QStringLiteral("zvr.ini")));
    QSignalSpy failed(&bus, &BusConnection::connectionFailed);
    bus.SetConnection();
    EXPECT_EQ(bus.state(), BusConnection::State::Connecting);
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }, 10000));
    // A failed connect leaves the connection Down rather than Connecting.
    EXPECT_EQ(bus.state(), BusConnection::State::Down);
}

TEST(TcpLink, APeerResettingHalfWayDropsTheLinkAndTheNextConnectionStartsWhole) {
    BusPeer peer;
    TcpLink link;
    Sender sender;
    sender.addLink(&link);
    Sequence got;
    QObject::connect(&link, &Link::telegramReceived, [&](Telegram t) { got.append(t); });
    QSignalSpy lost(&link, &Link::lost);
    QSignalSpy notSent(&sender, &Sender::notSent);
    link.connectTo(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(waitUntil([&] { return link.isUp() && peer.hasClient(); }));

    // The interface has sent half a telegram and taken part of a 384-telegram sequence.
    peer.sendSegment(QByteArray("\x19", 1));
    ASSERT_TRUE(waitUntil([&] { return link.holdsHalfTelegram(); }));
    const Sequence empty = seq::emptyModule(10, 3);
    // The sequence is queued while half a telegram from the peer is held, so both directions are
    // mid-flight when the reset comes.
    sender.send(empty);
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() >= 2; }));
    peer.resetClient();
    ASSERT_TRUE(waitUntil([&] { return lost.size() == 1; }));
    EXPECT_FALSE(link.isUp());
    // The loss discards the held byte, so it cannot pair with the first byte of the next
    // connection.
    EXPECT_FALSE(link.holdsHalfTelegram());
    EXPECT_EQ(link.bytesHanded(), 768);
    // What the link could not pass on is told; what the system had taken is not known here.
    const int unsent = notSent.isEmpty() ? 0 : notSent.first().at(0).toInt();
    // If all 768 bytes reached the system before the reset, no notSent comes and the unsent count
    // is taken as 0; the sum must still be 384.
    EXPECT_EQ(unsent + link.bytesPassedOn() / 2, 384);

    // Connected again: the odd byte is gone and the next sequence arrives whole.
    peer.clearReceived();
    // The same link object connects again; clearReceived above makes the later comparison cover
    // only this connection's bytes.
    link.connectTo(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(waitUntil([&] { return link.isUp() && peer.hasClient(); }));
    peer.sendSegment(QByteArray("\x20\x31", 2));
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    // 0x20 pairs with 0x31, not with the 0x19 held before the reset.
    EXPECT_EQ(got.first(), Telegram::raw(0x20, 0x31));
    sender.send(empty);
    // All 768 bytes of the repeated sequence arrive, with nothing left over from the first
    // attempt.
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() >= 768; }));
    EXPECT_EQ(peer.received(), toBytes(empty));
}
