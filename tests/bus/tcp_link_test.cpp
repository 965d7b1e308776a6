#include "bus/connection.h"
#include "bus/sequences.h"
#include "bus_peer.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace zvr::bus;
using zvr::test::BusPeer;
using zvr::test::waitUntil;

namespace {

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
    ASSERT_TRUE(waitUntil([&] { return link.pendingBytes() == 0; }));
    QThread::msleep(20);
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.isEmpty());
    peer.sendSegment(QByteArray("\x30", 1));
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], Telegram::raw(0x19, 0x30));

    // A burst of many telegrams in one segment, with an odd tail completed later.
    QByteArray burst;
    for (int i = 0; i < 500; ++i)
        burst += char(i & 0xFF), burst += char(0x70 | (i % 16));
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
    const QByteArray expected("\x0a\xf3\x19\x31\x04\x00\x0f\xe0\x0a\xd3\x01\x02", 12);
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() >= expected.size(); }));
    EXPECT_EQ(peer.received(), expected);
}

TEST(BusConnection, PeerClosingDropsTheLinkAtOnce) {
    BusPeer peer;
    zvr::test::TempDir dir;
    zvr::IniFile proj(dir.file(QStringLiteral("ProjSett.ini")));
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
    EXPECT_EQ(bus.state(), BusConnection::State::Connecting);
    ASSERT_TRUE(
        waitUntil([&] { return bus.state() == BusConnection::State::Up && peer.hasClient(); }));
    ASSERT_GE(notice.size(), 2);
    EXPECT_TRUE(notice.first().at(0).toBool());
    EXPECT_FALSE(notice.last().at(0).toBool());

    peer.sendSegment(QByteArray("\x19\x30", 2));
    ASSERT_TRUE(waitUntil([&] { return recorder.telegrams.size() == 1; }));
    peer.closeClient();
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
    EXPECT_EQ(failed.first().at(0).toString(),
              QStringLiteral("Er kan geen verbinding gemaakt worden.\nKijk de instellingen na."));
    EXPECT_EQ(bus.state(), BusConnection::State::Down);
}
