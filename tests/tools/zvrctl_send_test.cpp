#include "bus/bus_peer.h"
#include "support/test_support.h"
#include "zvrctl_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using zvr::test::BusPeer;
using zvr::test::waitUntil;

using zvr::test::CliRun;
using zvr::test::zvrctl;

TEST(ZvrctlSend, DryRunPrintsTelegramsAsHexLines) {
    const CliRun r = zvrctl({"send", "version", "--group", "3", "--address", "10", "--dry-run"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("0f e0\n0a d3\n"));

    const CliRun raw = zvrctl({"send", "raw", "0x19", "48", "255", "0x1F", "--dry-run"});
    EXPECT_EQ(raw.out, QByteArray("19 30\nff 1f\n"));
    const CliRun params = zvrctl({"send", "parameters", "--params", "1,16", "--version", "KXW_3",
                                  "--group", "3", "--address", "10", "--dry-run"});
    EXPECT_EQ(params.out, QByteArray("0a f3\n01 80\n7e 00\n"));
    const CliRun ds = zvrctl({"send", "ds", "20", "--group", "1", "--address", "2", "--dry-run"});
    EXPECT_EQ(ds.out, QByteArray("14 e0\n02 d1\n"));
    const CliRun empty =
        zvrctl({"send", "empty-module", "--group", "0", "--address", "1", "--dry-run"});
    EXPECT_EQ(empty.out.count('\n'), 384);
}

TEST(ZvrctlSend, DeliversExactlyTheTelegramsOverTcp) {
    BusPeer peer;
    const CliRun r = zvrctl({"send", "version", "--group", "3", "--address", "10", "--tcp",
                             QStringLiteral("127.0.0.1:%1").arg(peer.port())});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() >= 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.received(), QByteArray("\x0f\xe0\x0a\xd3", 4));
}

TEST(ZvrctlSend, BadInputOrNoLinkFailsClearlyAndSendsNothing) {
    BusPeer peer;
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(peer.port());
    const QList<QStringList> bad = {
        {"send", "set", "--group", "16", "--address", "1", "--tcp", tcp},
        {"send", "set", "--group", "1", "--address", "256", "--tcp", tcp},
        {"send", "set", "--group", "1", "--tcp", tcp},
        {"send", "blink", "--group", "1", "--address", "1", "--tcp", tcp},
        {"send", "raw", "1", "300", "--tcp", tcp},
        {"send", "raw", "1", "2", "3", "--tcp", tcp},
        {"send", "parameters", "--params", "0,17", "--group", "1", "--address", "1", "--tcp", tcp},
        {"send", "set", "--group", "1", "--address", "1"},
        {"send", "set", "--group", "1", "--address", "1", "--tcp", "127.0.0.1"},
    };
    for (const QStringList& args : bad) {
        const CliRun r = zvrctl(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(peer.received().isEmpty());
    EXPECT_FALSE(peer.hasClient());

    const quint16 closedPort = peer.port();
    peer.stopListening();
    const CliRun refused = zvrctl({"send", "set", "--group", "1", "--address", "1", "--tcp",
                                   QStringLiteral("127.0.0.1:%1").arg(closedPort)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("no connection"));
}

namespace {
// Whether that process has the file open.
bool holdsOpen(qint64 pid, const QString& path) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System))
        if (fd.symLinkTarget() == path)
            return true;
    return false;
}
// Whether the process's main thread waits in its event loop (the kernel says where it sleeps).
bool waitsForEvents(qint64 pid) {
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}
} // namespace

TEST(ZvrctlSend, ALinkThatStopsEarlyFailsAndTellsHowManyWentOut) {
    // A serial device whose output is held (as a bus interface that holds its flow
    // control) and that then goes away: nothing has gone out of the 384 telegrams.
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Kept from zvrctl: a copy of the master there would keep the device alive.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ASSERT_EQ(::tcflow(slave, TCOOFF), 0);

    QProcess p;
    p.start(QStringLiteral(ZVRCTL_PATH), {"send", "empty-module", "--group", "3", "--address", "10",
                                          "--serial", QString::fromLocal8Bit(name)});
    ASSERT_TRUE(p.waitForStarted(5000));
    // The device goes once the program has it open and set up (its hardware flow control is
    // on the line): gone earlier, the open itself would fail, which is another case.
    const auto setUp = [&] {
        termios now{};
        return ::tcgetattr(slave, &now) == 0 && (now.c_cflag & CRTSCTS) != 0;
    };
    ASSERT_TRUE(waitUntil(
        [&] { return holdsOpen(p.processId(), QString::fromLocal8Bit(name)) && setUp(); }, 10000));
    // The open itself is over (its last settings made) once the program waits for events
    // again: the device gone in the middle of it would fail the open, another case.
    ASSERT_TRUE(waitUntil([&] { return waitsForEvents(p.processId()); }, 10000));
    ::close(master);
    const bool ended = waitUntil([&] { return p.state() == QProcess::NotRunning; }, 30000);
    ::close(slave);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    EXPECT_TRUE(err.contains("stopped before everything was sent")) << err.toStdString();
    EXPECT_TRUE(err.contains("0 of 384 telegrams went out")) << err.toStdString();
}
