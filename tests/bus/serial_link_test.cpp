/*
 * Drives the serial link and the bus connection against a pseudo-terminal whose master side plays
 * the bus interface. The checks cover the line settings the link applies, telegrams crossing both
 * ways and being paired across reads, and back-to-back sequences keeping their order. They also
 * cover how a device vanishing mid-send is reported through the link's lost signal and the
 * sender's notSent signal. A last check brings the serial and TCP transports up together from the
 * settings file and expects one send to reach both.
 */
#include "bus/connection.h"
#include "bus/sequences.h"
#include "bus/serial_link.h"
#include "bus_peer.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QSocketNotifier>

#include <memory>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace zvr::bus;
using zvr::test::waitUntil;

namespace {

// A pseudo-terminal pair: the link opens the slave by its path, the test plays the bus
// interface on the master side.
class PtyPair {
public:
    // If openpty fails, both descriptors stay -1 and the path stays empty, so ok() is false and
    // each check stops at its assertion. The master is made non-blocking so that readAvailable
    // returns once the buffer is drained.
    PtyPair() {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
            m_slavePath = QString::fromLocal8Bit(name);
            ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
            // Raw on both sides so bytes pass unchanged.
            termios t{};
            ::tcgetattr(m_master, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(m_master, TCSANOW, &t);
        }
    }
    ~PtyPair() {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    bool ok() const { return m_master >= 0 && !m_slavePath.isEmpty(); }
    // The bus interface goes away: the slave side reads and writes fail from now on.
    void closeMaster() {
        if (m_master >= 0)
            ::close(m_master);
        // Set to -1 so the destructor does not close the descriptor a second time.
        m_master = -1;
    }
    QString slavePath() const { return m_slavePath; }
    termios slaveSettings() const {
        termios t{};
        ::tcgetattr(m_slave, &t);
        return t;
    }
    // The whole buffer must go out in one write call; a short write fails the check.
    void write(const QByteArray& bytes) {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), bytes.size());
    }
    QByteArray readAvailable() {
        QByteArray out;
        char buf[4096];
        // The loop ends when read returns 0 or -1; on the non-blocking master, -1 means nothing is
        // left, so the loop never waits.
        for (;;) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        return out;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

} // namespace

TEST(SerialLink, OpensAt9600EightNoneOneAndCarriesTelegramsBothWays) {
    // The two interface kinds differ only in hardware flow control: RTS/CTS is on for the current
    // interface and off for the older one.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older interface" : "current interface");
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        SerialLink link;
        link.setPortParameters(pty.slavePath(), older);
        const zvr::Status opened = link.open();
        ASSERT_TRUE(opened.ok()) << opened.errorText().toStdString();
        EXPECT_TRUE(link.open().ok()); // opening an open port does nothing

        const termios t = pty.slaveSettings();
        EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
        EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & PARENB, 0u);
        EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, !older);

        Sequence got;
        QObject::connect(&link, &Link::telegramReceived, [&](Telegram tg) { got.append(tg); });
        // version(10, 3) is two telegrams, so four bytes are awaited on the master side.
        link.write(seq::version(10, 3));
        QByteArray out;
        ASSERT_TRUE(waitUntil([&] {
            out += pty.readAvailable();
            return out.size() >= 4;
        }));
        EXPECT_EQ(out, QByteArray("\x0f\xe0\x0a\xd3", 4));

        // The first telegram is split over two writes, so the link must keep the odd byte until
        // its partner arrives.
        pty.write(QByteArray("\x19", 1));
        pty.write(QByteArray("\x30\xff\x1f", 3));
        ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
        EXPECT_EQ(got, (Sequence{Telegram::raw(0x19, 0x30), Telegram::raw(0xFF, 0x1F)}));
        link.close();
        EXPECT_FALSE(link.isUp());
    }
}

TEST(SerialLink, TwoSequencesBackToBackOnTheOlderInterfaceKeepTheirOrder) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialLink link;
    link.setPortParameters(pty.slavePath(), true);
    ASSERT_TRUE(link.open().ok());
    Sender sender;
    sender.addLink(&link);
    const Sequence first = seq::emptyModule(10, 3);
    const Sequence second = seq::version(25, 1);
    sender.send(first);
    sender.send(second);
    QByteArray out;
    ASSERT_TRUE(waitUntil([&] {
        out += pty.readAvailable();
        // emptyModule gives 384 telegrams and version gives 2, so 386 × 2 = 772 bytes must arrive
        // in the order sent.
        return out.size() >= (first.size() + second.size()) * 2;
    }));
    EXPECT_EQ(out, toBytes(first) + toBytes(second));
    // The link's count of bytes passed on must equal what the master actually read.
    EXPECT_EQ(link.bytesPassedOn(), out.size());
}

TEST(SerialLink, ADeviceClosedUnderTheLinkDropsItAndTheSenderTellsWhatWasNotSent) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older interface" : "current interface");
        auto pty = std::make_unique<PtyPair>();
        ASSERT_TRUE(pty->ok());
        SerialLink link;
        link.setPortParameters(pty->slavePath(), older);
        ASSERT_TRUE(link.open().ok());
        Sender sender;
        sender.addLink(&link);
        QSignalSpy lost(&link, &Link::lost);
        QSignalSpy notSent(&sender, &Sender::notSent);

        // The device goes before the 384 telegrams have left the program.
        sender.send(seq::emptyModule(10, 3));
        // Closing the master right after the send makes the link's writes fail partway through.
        pty->closeMaster();
        ASSERT_TRUE(waitUntil([&] { return lost.size() == 1; }));
        EXPECT_FALSE(link.isUp());
        // After the loss nothing stays queued, yet bytesHanded still counts all 768 bytes (384
        // two-byte telegrams) given to the link.
        EXPECT_EQ(link.pendingBytes(), 0);
        EXPECT_EQ(link.bytesHanded(), 768);
        ASSERT_EQ(notSent.size(), 1);
        const int unsent = notSent.first().at(0).toInt();
        EXPECT_GT(unsent, 0);
        // Unsent telegrams plus whole telegrams passed on account for all 384, and notSent carries
        // the same reason text as lost.
        EXPECT_EQ(unsent + link.bytesPassedOn() / 2, 384);
        EXPECT_EQ(notSent.first().at(1).toString(), lost.first().at(0).toString());

        // Another device: the next sequence goes out whole, and nothing is reported.
        pty = std::make_unique<PtyPair>();
        ASSERT_TRUE(pty->ok());
        // The same link object is reopened on a new device; its counters start again, as a
        // bytesHanded of 4 shows.
        link.setPortParameters(pty->slavePath(), older);
        ASSERT_TRUE(link.open().ok());
        sender.send(seq::version(10, 3));
        QByteArray out;
        ASSERT_TRUE(waitUntil([&] {
            out += pty->readAvailable();
            return out.size() >= 4;
        }));
        EXPECT_EQ(out, QByteArray("\x0f\xe0\x0a\xd3", 4));
        EXPECT_EQ(link.bytesHanded(), 4);
        link.close();
        EXPECT_EQ(notSent.size(), 1) << "closing on purpose is no loss";
    }
}

TEST(SerialLink, MissingDeviceIsAnErrorNamingThePort) {
    zvr::test::TempDir dir;
    SerialLink link;
    link.setPortParameters(dir.file(QStringLiteral("no-such-tty")), false);
    // Opening a path that does not exist fails, and the error text contains the file name.
    const zvr::Status s = link.open();
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.errorText().contains(QStringLiteral("no-such-tty")));
}

TEST(BusConnection, EveryTelegramGoesOutOnBothTransportsWhenBothAreUp) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    zvr::test::BusPeer peer;
    zvr::test::TempDir dir;
    // The local address, port and serial device come from the Com section of zvr.ini; the Use
    // flags in settings() choose which transports SetConnection brings up.
    zvr::IniFile zvrIni(dir.file(QStringLiteral("zvr.ini")));
    ASSERT_TRUE(zvrIni
                    .writeString(QStringLiteral("Com"), QStringLiteral("LocalIP"),
                                 QStringLiteral("127.0.0.1"))
                    .ok());
    ASSERT_TRUE(
        zvrIni.writeInteger(QStringLiteral("Com"), QStringLiteral("LocalPort"), peer.port()).ok());
    ASSERT_TRUE(
        zvrIni.writeString(QStringLiteral("Com"), QStringLiteral("Comport"), pty.slavePath()).ok());

    BusConnection bus;
    bus.settings().UseLocalIP = true;
    bus.settings().UseComPort = true;
    bus.setSettingsFiles(dir.file(QStringLiteral("ProjSett.ini")),
                         dir.file(QStringLiteral("zvr.ini")));
    bus.SetConnection();
    ASSERT_TRUE(waitUntil([&] { return bus.isTcpUp() && bus.isSerialUp() && peer.hasClient(); }));

    // set(25, 0) is the single telegram 19 30, and it is expected unchanged both on the serial
    // master and at the TCP peer.
    bus.send(seq::set(25, 0));
    QByteArray serialOut;
    ASSERT_TRUE(waitUntil([&] {
        serialOut += pty.readAvailable();
        return serialOut.size() >= 2 && peer.received().size() >= 2;
    }));
    EXPECT_EQ(serialOut, QByteArray("\x19\x30", 2));
    EXPECT_EQ(peer.received(), QByteArray("\x19\x30", 2));

    bus.ResetConnection();
    EXPECT_FALSE(bus.isSerialUp());
    EXPECT_FALSE(bus.isTcpUp());
}
