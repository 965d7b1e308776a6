/*
 * Checks how the bus connection picks its endpoint from a project file and a zvr file: which
 * endpoint wins, the defaults when both files are missing, the guard that lets links reach only
 * this machine, and the refusal of port values that are no port number. Each test writes fresh ini
 * files into its own temporary folder and then reads them, either directly into a
 * ConnectionSettings or through a BusConnection. RecordingTcpLink only records connection
 * attempts, so the guard's decision can be seen without any socket connecting. A temporary message
 * handler gathers the zvr.bus log, so the test can check that the log names the bad key.
 */
#include "bus/connection.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::bus;

namespace {

// Each Files owns a new temporary folder, so the ini values written in one case never reach the
// next; the port test makes a new one on every pass of its loop.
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

    // LanCon and WanCon are both true in the project file, yet the result keeps only LanCon, so
    // the LAN host and port 1001 are used.
    ConnectionSettings both;
    readConnectionSettings(both, f.proj(), f.zvr());
    EXPECT_EQ(both.tcpHost, QStringLiteral("lan.invalid"));
    EXPECT_EQ(both.tcpPort, 1001);
    EXPECT_TRUE(both.LanCon);
    EXPECT_FALSE(both.WanCon);

    ConnectionSettings local;
    // UseLocalIP is set on the settings before reading, not written to a file; the local host and
    // port then come from zvr.ini, and both LanCon and WanCon end up false.
    local.UseLocalIP = true;
    readConnectionSettings(local, f.proj(), f.zvr());
    EXPECT_EQ(local.tcpHost, QStringLiteral("local.invalid"));
    EXPECT_EQ(local.tcpPort, 1003);
    EXPECT_FALSE(local.LanCon);
    EXPECT_FALSE(local.WanCon);

    // With LanCon now false, WanCon is the only flag left, so the WAN endpoint with port 1002 is
    // chosen.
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
    // With neither file present, both readings leave the defaults: LAN port 10001, COM1, and
    // neither TCP nor the serial port wanted.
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
    // With no transport wanted, the connection stays Down and connectionFailed is never emitted;
    // processEvents gives any queued signal a chance to arrive before the check.
    bus.SetConnection();
    QCoreApplication::processEvents();
    EXPECT_EQ(bus.state(), BusConnection::State::Down);
    EXPECT_FALSE(failed);
}

// The hosts below are only classified: QHostAddress parses a text and looks nothing up, and no
// link or socket is made here. The next test shows the guard stopping a link to such a host
// before any attempt, on a link whose connecting is only recorded.
TEST(ConnectionSettings, TheGuardAllowsOnlyThisMachine) {
    struct Case {
        const char* host;
        bool loopback;
    };
    // The cases include a padded, mixed-case " LocalHost ", which counts as loopback, and
    // "localhost.example", which does not; the empty host is refused as well.
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.5.6.7", true},
        {"localhost", true},
        {" LocalHost ", true},
        {"::1", true},
        {"192.168.1.151", false},
        {"10.0.0.1", false},
        {"172.16.0.1", false},
        {"169.254.1.1", false},
        {"8.8.8.8", false},
        {"192.0.2.1", false},
        {"198.51.100.7", false},
        {"203.0.113.9", false},
        {"2001:db8::1", false},
        {"fe80::1", false},
        {"0.0.0.0", false},
        {"example.invalid", false},
        {"localhost.example", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const QString host = QString::fromLatin1(c.host);
        EXPECT_EQ(isLoopbackHost(host), c.loopback);
        // The second argument switches the loopback-only rule on or off.
        EXPECT_EQ(isAllowedHost(host, true), c.loopback);
        EXPECT_TRUE(isAllowedHost(host, false)); // the installer's own program reaches any host
        // The test main sets ZVR_LOOPBACK_ONLY.
        EXPECT_EQ(isAllowedHost(host), c.loopback);
    }
    // The default bus host is not on this machine, which is why the next test uses it to show a
    // refused link.
    EXPECT_FALSE(isAllowedHost(kDefaultBusHost));
}

namespace {
// A link whose socket never connects: it records each attempt the guard let through.
class RecordingTcpLink : public TcpLink {
public:
    QStringList attempts;

protected:
    // Replaces the real connect, so an attempt only adds "host:port" to attempts and nothing
    // leaves the machine.
    void startConnecting(QTcpSocket&, const QString& host, quint16 port) override {
        attempts << host + QLatin1Char(':') + QString::number(port);
    }
};
} // namespace

TEST(ConnectionSettings, ALinkToAnotherMachineIsNotEvenAttempted) {
    RecordingTcpLink link;
    bool failed = false;
    QObject::connect(&link, &TcpLink::connectFailed, [&] { failed = true; });
    // The refusal shows at once, because isConnecting is false, while connectFailed only arrives
    // once events run, which is why the test waits for it.
    link.connectTo(kDefaultBusHost, kDefaultBusPort);
    EXPECT_FALSE(link.isConnecting());
    ASSERT_TRUE(test::waitUntil([&] { return failed; }));
    EXPECT_TRUE(link.attempts.isEmpty());

    // The stand-in does see an attempt the guard allows.
    link.connectTo(QStringLiteral("127.0.0.1"), 4321, 1);
    EXPECT_EQ(link.attempts, QStringList{QStringLiteral("127.0.0.1:4321")});
}

namespace {
// Kept global because qInstallMessageHandler takes a plain function, which cannot capture a list.
QStringList g_busLog;
void collectBusLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("zvr.bus"))
        g_busLog << message;
}
} // namespace

TEST(ConnectionSettings, APortThatIsNoPortNumberIsRefusedNotCutTo16Bits) {
    struct Case {
        const char* file; // "proj" or "zvr"
        const char* key;
        const char* value;
        const char* chosen; // the key that selects the endpoint
        bool refused;
    };
    const Case cases[] = {
        {"proj", "LanPort", "70000", "LanCon", true}, // 70000 & 0xFFFF is 4464
        {"proj", "LanPort", "65536", "LanCon", true}, // would be port 0
        {"proj", "WanPort", "tien", "WanCon", true},  // not a number
        {"proj", "LanPort", "-1", "LanCon", true},    // 65535 when cut
        {"zvr", "LocalPort", "99999", "UseLocalIP", true},
        {"proj", "WanPort", "70000", "LanCon", false}, // not the endpoint in use
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Files f;
        IniFile proj(f.proj());
        IniFile zvr(f.zvr());
        const QString com = QStringLiteral("Com");
        for (const char* host : {"LanHost", "WanHost"})
            ASSERT_TRUE(
                proj.writeString(com, QString::fromLatin1(host), QStringLiteral("bus.invalid"))
                    .ok());
        ASSERT_TRUE(
            zvr.writeString(com, QStringLiteral("LocalIP"), QStringLiteral("bus.invalid")).ok());
        IniFile& file = QLatin1String(c.file) == QLatin1String("proj") ? proj : zvr;
        ASSERT_TRUE(
            file.writeString(com, QString::fromLatin1(c.key), QString::fromLatin1(c.value)).ok());
        const bool local = QLatin1String(c.chosen) == QLatin1String("UseLocalIP");
        if (!local) {
            ASSERT_TRUE(proj.writeBool(com, QString::fromLatin1(c.chosen), true).ok());
        }

        // Here the bad WanPort is never read, because LanCon selects LAN, and LanPort is
        // unwritten, so the port is the default 10001.
        if (!c.refused) {
            ConnectionSettings s;
            readConnectionSettings(s, f.proj(), f.zvr());
            EXPECT_EQ(s.tcpPort, 10001);
            continue;
        }
        // Refused before any link is tried (and a tried link could reach no host here).
        BusConnection bus;
        // Set before setSettingsFiles and SetConnection, so the local endpoint and its LocalPort
        // are the ones that get checked.
        bus.settings().UseLocalIP = local;
        bus.setSettingsFiles(f.proj(), f.zvr());
        QStringList failures;
        QObject::connect(&bus, &BusConnection::connectionFailed,
                         [&](const QString& message) { failures << message; });
        g_busLog.clear();
        // The handler is installed only around SetConnection, so only the refusal's log lines are
        // gathered, and the previous handler is restored right after.
        const QtMessageHandler previous = qInstallMessageHandler(collectBusLog);
        bus.SetConnection();
        qInstallMessageHandler(previous);
        EXPECT_EQ(bus.state(), BusConnection::State::Down);
        EXPECT_EQ(failures, QStringList{kConnectFailedMessage});
        // The refusal's log line names the key that was refused, for example "LanPort".
        EXPECT_TRUE(g_busLog.join(u'\n').contains(QString::fromLatin1(c.key)))
            << g_busLog.join(u'\n').toStdString();
        // Resets the connection, so this pass ends with nothing left open before its Files folder
        // is removed at the end of the iteration.
        bus.ResetConnection();
    }
}
