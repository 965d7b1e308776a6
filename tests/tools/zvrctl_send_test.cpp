#include "bus/bus_peer.h"
#include "support/test_support.h"
#include "zvrctl_runner.h"

#include <QProcess>

#include <gtest/gtest.h>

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
