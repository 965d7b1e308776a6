#include "bus/connection.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::bus;

namespace {

struct Files {
    test::TempDir dir;
    QString proj() const { return dir.file(QStringLiteral("ProjSett.ini")); }
    QString zvr() const { return dir.file(QStringLiteral("zvr.ini")); }
};

} // namespace

TEST(ConnectionSettings, EndpointPrecedenceLocalOverLanOverWan) {
    Files f;
    IniFile proj(f.proj());
    ASSERT_TRUE(proj.writeString(QStringLiteral("Com"), QStringLiteral("LanHost"),
                                 QStringLiteral("lan.invalid"))
                    .ok());
    ASSERT_TRUE(proj.writeInteger(QStringLiteral("Com"), QStringLiteral("LanPort"), 1001).ok());
    ASSERT_TRUE(proj.writeString(QStringLiteral("Com"), QStringLiteral("WanHost"),
                                 QStringLiteral("wan.invalid"))
                    .ok());
    ASSERT_TRUE(proj.writeInteger(QStringLiteral("Com"), QStringLiteral("WanPort"), 1002).ok());
    ASSERT_TRUE(proj.writeBool(QStringLiteral("Com"), QStringLiteral("LanCon"), true).ok());
    ASSERT_TRUE(proj.writeBool(QStringLiteral("Com"), QStringLiteral("WanCon"), true).ok());
    IniFile zvr(f.zvr());
    ASSERT_TRUE(zvr.writeString(QStringLiteral("Com"), QStringLiteral("LocalIP"),
                                QStringLiteral("local.invalid"))
                    .ok());
    ASSERT_TRUE(zvr.writeInteger(QStringLiteral("Com"), QStringLiteral("LocalPort"), 1003).ok());

    ConnectionSettings both;
    readConnectionSettings(both, f.proj(), f.zvr());
    EXPECT_EQ(both.tcpHost, QStringLiteral("lan.invalid"));
    EXPECT_EQ(both.tcpPort, 1001);
    EXPECT_TRUE(both.LanCon);
    EXPECT_FALSE(both.WanCon);

    ConnectionSettings local;
    local.UseLocalIP = true;
    readConnectionSettings(local, f.proj(), f.zvr());
    EXPECT_EQ(local.tcpHost, QStringLiteral("local.invalid"));
    EXPECT_EQ(local.tcpPort, 1003);
    EXPECT_FALSE(local.LanCon);
    EXPECT_FALSE(local.WanCon);

    ASSERT_TRUE(proj.writeBool(QStringLiteral("Com"), QStringLiteral("LanCon"), false).ok());
    ConnectionSettings wan;
    readConnectionSettings(wan, f.proj(), f.zvr());
    EXPECT_EQ(wan.tcpHost, QStringLiteral("wan.invalid"));
    EXPECT_EQ(wan.tcpPort, 1002);
    EXPECT_TRUE(wan.WanCon);
}

TEST(ConnectionSettings, MissingFilesGiveTheDefaultsAndNoTransport) {
    Files f;
    ConnectionSettings s;
    readConnectionSettings(s, f.proj(), f.zvr());
    readStartupComSettings(s, f.zvr());
    EXPECT_EQ(s.LanHost, kDefaultBusHost);
    EXPECT_EQ(s.LanPort, 10001);
    EXPECT_EQ(s.ComportPort, QStringLiteral("COM1"));
    EXPECT_FALSE(s.wantsTcp());
    EXPECT_FALSE(s.UseComPort);

    BusConnection bus;
    bus.setSettingsFiles(f.proj(), f.zvr());
    bool failed = false;
    QObject::connect(&bus, &BusConnection::connectionFailed, [&] { failed = true; });
    bus.SetConnection();
    QCoreApplication::processEvents();
    EXPECT_EQ(bus.state(), BusConnection::State::Down);
    EXPECT_FALSE(failed);
}

TEST(ConnectionSettings, TestsReachOnlyThisMachine) {
    // The test main sets ZVR_LOOPBACK_ONLY; a link to any other address fails at once.
    EXPECT_TRUE(isAllowedHost(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(isAllowedHost(QStringLiteral("localhost")));
    EXPECT_FALSE(isAllowedHost(kDefaultBusHost));
    EXPECT_FALSE(isAllowedHost(QStringLiteral("example.invalid")));
    TcpLink link;
    bool failed = false;
    QObject::connect(&link, &TcpLink::connectFailed, [&] { failed = true; });
    link.connectTo(kDefaultBusHost, kDefaultBusPort);
    EXPECT_FALSE(link.isConnecting());
    ASSERT_TRUE(test::waitUntil([&] { return failed; }));
}
