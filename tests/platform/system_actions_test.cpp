/*
 * Tests the parts of the real platform that could act on the computer, without letting them act.
 * It checks the guard that refuses while ZVR_NO_SYSTEM_ACTIONS is set, and pure functions that
 * build telnet and power commands from a supplied executable finder. Further pure functions pick
 * browser windows out of a window listing, decide the network state from interface states, and
 * choose default answers and line breaks. Last, CorePlatform itself is called with the guard on,
 * an empty PATH and a proxy trap. GuardVariable and installed() keep the results independent of
 * the machine's environment and installed programs.
 */
#include "platform/core_platform.h"
#include "platform/platform.h"
#include "platform/system_actions.h"
#include "platform/system_info.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace zvr;

namespace {

// Sets or removes ZVR_NO_SYSTEM_ACTIONS for one test and puts the old value back after.
class GuardVariable {
public:
    // m_wasSet is kept apart from the old value because a set but empty variable still counts as
    // set, so qgetenv's empty result alone cannot tell whether to restore or to remove it.
    explicit GuardVariable(std::optional<QByteArray> value)
        : m_wasSet(qEnvironmentVariableIsSet(kNoSystemActionsVariable)),
          m_old(qgetenv(kNoSystemActionsVariable)) {
        if (value)
            qputenv(kNoSystemActionsVariable, *value);
        else
            qunsetenv(kNoSystemActionsVariable);
    }
    ~GuardVariable() {
        if (m_wasSet)
            qputenv(kNoSystemActionsVariable, m_old);
        else
            qunsetenv(kNoSystemActionsVariable);
    }

private:
    bool m_wasSet;
    QByteArray m_old;
};

// An executable finder that knows only the given names, at /usr/bin.
ExecutableFinder installed(QStringList names) {
    return [names](const QString& name) {
        // A known name maps to /usr/bin plus the name; an unknown one gives an empty string,
        // meaning not found.
        return names.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
}

} // namespace

// Only the guard function is exercised here: the power actions themselves never run.
TEST(SystemActionGuard, RefusesWhileTheVariableIsSetEvenEmpty) {
    struct Case {
        std::optional<QByteArray> value;
        bool refused;
    };
    // Only whether the variable is set matters: "1", "" and "0" all refuse, and only an unset
    // variable allows.
    for (const Case& c :
         {Case{std::nullopt, false}, Case{"1", true}, Case{"", true}, Case{"0", true}}) {
        GuardVariable variable(c.value);
        SCOPED_TRACE(c.value ? c.value->constData() : "(unset)");
        EXPECT_EQ(systemActionsRefused(), c.refused);
        const Status allowed = checkSystemActionAllowed(QStringLiteral("Computer afsluiten"));
        EXPECT_EQ(allowed.ok(), !c.refused);
        if (c.refused) {
            EXPECT_TRUE(allowed.errorText().contains(QLatin1String("Computer afsluiten")));
            EXPECT_TRUE(allowed.errorText().contains(QLatin1String("ZVR_NO_SYSTEM_ACTIONS")));
        }
    }
    // Each guard put the value back, so the test main's setting is in force again.
    EXPECT_TRUE(systemActionsRefused()) << "the test main sets the variable; it must be back";
}

TEST(SystemCommands, TelnetRunsInTheFirstTerminalPresent) {
    const auto call = [](const QStringList& present) {
        return telnetTerminalCommand(QStringLiteral("bus.invalid"), 9999, installed(present));
    };
    const QStringList telnetArgs{QStringLiteral("/usr/bin/telnet"), QStringLiteral("bus.invalid"),
                                 QStringLiteral("9999")};

    // Both terminals are known, and x-terminal-emulator is chosen and run with -e, followed by the
    // telnet path from the finder, the host and the port.
    Result<ProgramCall> debian = call({"telnet", "xterm", "x-terminal-emulator"});
    ASSERT_TRUE(debian.ok()) << debian.errorText().toStdString();
    EXPECT_EQ(*debian,
              (ProgramCall{"/usr/bin/x-terminal-emulator", QStringList{"-e"} + telnetArgs}));

    Result<ProgramCall> gnome = call({"telnet", "gnome-terminal"});
    ASSERT_TRUE(gnome.ok());
    // gnome-terminal takes -- before the command instead of -e.
    EXPECT_EQ(*gnome, (ProgramCall{"/usr/bin/gnome-terminal", QStringList{"--"} + telnetArgs}));

    // The command needs both a telnet client and a terminal; with either one missing it fails.
    EXPECT_FALSE(call({"xterm"}).ok()) << "no telnet client";
    EXPECT_FALSE(call({"telnet"}).ok()) << "no terminal";
}

TEST(SystemCommands, TelnetRefusesHostsThatAreNotAddresses) {
    // Refused hosts include the empty string, text starting with a dash that could be read as an
    // option, a space, shell characters and a control character.
    for (const char* host : {"", "-l", "--help", "host name", "a;rm -rf", "\x01"}) {
        SCOPED_TRACE(host);
        EXPECT_FALSE(
            telnetTerminalCommand(QString::fromLatin1(host), 9999, installed({"telnet", "xterm"}))
                .ok());
    }
    // A name with dots and a hyphen, with port 23, is accepted.
    EXPECT_TRUE(
        telnetTerminalCommand(QStringLiteral("bus-if.local"), 23, installed({"telnet", "xterm"}))
            .ok());
}

TEST(SystemCommands, PowerActionsUseSystemctlThenShutdown) {
    // systemctl is used when it is present, with poweroff or reboot and --ignore-inhibitors.
    Result<ProgramCall> off = powerCommand(PowerAction::ShutDown, installed({"systemctl"}));
    ASSERT_TRUE(off.ok());
    EXPECT_EQ(*off, (ProgramCall{"/usr/bin/systemctl", {"poweroff", "--ignore-inhibitors"}}));
    Result<ProgramCall> reboot = powerCommand(PowerAction::Restart, installed({"systemctl"}));
    ASSERT_TRUE(reboot.ok());
    EXPECT_EQ(*reboot, (ProgramCall{"/usr/bin/systemctl", {"reboot", "--ignore-inhibitors"}}));
    // With only shutdown present, a restart becomes shutdown -r now.
    Result<ProgramCall> old = powerCommand(PowerAction::Restart, installed({"shutdown"}));
    ASSERT_TRUE(old.ok());
    EXPECT_EQ(*old, (ProgramCall{"/usr/bin/shutdown", {"-r", "now"}}));
    // With neither program present, the power action fails.
    EXPECT_FALSE(powerCommand(PowerAction::ShutDown, installed({})).ok());
}

TEST(SystemCommands, BrowserWindowsAreFoundByWindowClass) {
    // Each line holds a window id, a desktop, a class, a host and a title. Matching is on the
    // class column: the xterm window whose title mentions a browser is left out, the window on
    // desktop -1 is kept, and the line that does not fit the format is ignored.
    const QString listing =
        QStringLiteral("0x01a00003  0 Navigator.firefox-esr  pc Project - Mozilla Firefox\n"
                       "0x02400004  0 zvr.zvr                pc Configuration Settings\n"
                       "0x03000001  1 chromium.Chromium      pc New Tab - Chromium\n"
                       "0x03200002 -1 org.gnome.Epiphany.Org.gnome.Epiphany pc Web\n"
                       "0x04000007  0 xterm.XTerm            pc firefox - manual page\n"
                       "garbage line\n");
    EXPECT_EQ(browserWindowIds(listing), (QStringList{"0x01a00003", "0x03000001", "0x03200002"}));
    EXPECT_TRUE(browserWindowIds(QString()).isEmpty());
}

TEST(SystemInfo, NetworkNeedsAnInterfaceUpRunningNotLoopbackWithAnAddress) {
    // The cases set the four fields in the order the test name lists the conditions: up, running,
    // loopback, and the number of addresses.
    const InterfaceState loopback{true, true, true, 2};
    const InterfaceState ethernet{true, true, false, 1};
    struct Case {
        const char* name;
        QList<InterfaceState> interfaces;
        bool connected;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"loopback only", {loopback}, false},
        {"ethernet", {loopback, ethernet}, true},
        {"cable out (not running)", {loopback, {true, false, false, 1}}, false},
        {"switched off", {loopback, {false, false, false, 1}}, false},
        {"no address yet", {loopback, {true, true, false, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(anyInterfaceConnected(c.interfaces), c.connected);
    }
}

TEST(Messages, DefaultAnswerIsTheHarmlessButtonOfTheBox) {
    for (MessageButtons buttons : {MessageButtons::Ok, MessageButtons::Yes, MessageButtons::YesNo,
                                   MessageButtons::YesNoCancel, MessageButtons::OkCancel}) {
        // Whatever the default is, it must be one of the buttons the box offers.
        EXPECT_TRUE(answersOf(buttons).contains(defaultAnswer(buttons)))
            << toString(buttons).toStdString();
    }
    EXPECT_EQ(defaultAnswer(MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(defaultAnswer(MessageButtons::YesNoCancel), MessageAnswer::Cancel);
    EXPECT_EQ(defaultAnswer(MessageButtons::Yes), MessageAnswer::Yes);
    // \r\n counts as one line break, not two.
    EXPECT_EQ(normalisedLineBreaks(QStringLiteral("a\rb\r\nc\nd")), QStringLiteral("a\nb\nc\nd"));
}

// Every method of the computer's platform that acts, called for real while the variable is
// set. PATH names an empty folder, so a guard that let one through would find no program to
// run (and would fail with another reason). The download goes to a documentation address
// (192.0.2.1) through a proxy on 127.0.0.1: had it not been refused first, its connection
// would have reached the proxy and nothing else.
TEST(SystemActionGuard, EveryActionOfThePlatformIsRefusedAndADownloadFromElsewhere) {
    GuardVariable variable(QByteArray("1"));
    test::TempDir temp;
    ASSERT_TRUE(QDir().mkpath(temp.file(QStringLiteral("bin"))));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", temp.file(QStringLiteral("bin")).toLocal8Bit());
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
    const QNetworkProxy oldProxy = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));

    CorePlatform platform;
    const QString document = temp.file(QStringLiteral("Handleiding.pdf"));
    // The document exists, so openDocument can fail only because of the guard, not because the
    // file is missing.
    test::writeFileBytes(document, "%PDF-1.4");
    const struct {
        const char* name;
        std::function<Status()> act;
    } actions[] = {
        {"openDocument", [&] { return platform.openDocument(document); }},
        {"openUrl", [&] { return platform.openUrl(QUrl(QStringLiteral("http://192.0.2.1/"))); }},
        {"openMail", [&] { return platform.openMail(QStringLiteral("mailto:a@example.invalid")); }},
        {"startProgram", [&] { return platform.startProgram(QStringLiteral("true"), {}); }},
        {"openTelnet", [&] { return platform.openTelnet(QStringLiteral("127.0.0.1"), 23); }},
        {"shutDown", [&] { return platform.shutDown(); }},
        {"restart", [&] { return platform.restart(); }},
        {"closeBrowserWindow", [&] { return platform.closeBrowserWindow(); }},
        {"download",
         [&] {
             std::optional<Status> outcome;
             platform.download(QUrl(QStringLiteral("http://192.0.2.1/Updater.ini")),
                               temp.file(QStringLiteral("Updater.ini")), nullptr,
                               [&outcome](const Status& s) { outcome = s; });
             // A download that never reports becomes an error here, so the check below fails
             // rather than waiting forever.
             if (!test::waitUntil([&] { return outcome.has_value(); }))
                 return Status(makeError(QStringLiteral("no answer")));
             return *outcome;
         }},
    };
    for (const auto& a : actions) {
        const Status done = a.act();
        EXPECT_FALSE(done.ok()) << a.name;
        // Since PATH is empty, a failure could also come from a missing program; naming the
        // variable shows that the guard caused each refusal.
        EXPECT_TRUE(done.errorText().contains(QLatin1String(kNoSystemActionsVariable)))
            << a.name << ": " << done.errorText().toStdString();
    }
    QCoreApplication::processEvents();
    // No pending connection on the proxy and no written file show that the download never started.
    EXPECT_FALSE(proxy.hasPendingConnections()) << "the download went out";
    EXPECT_FALSE(QFileInfo::exists(temp.file(QStringLiteral("Updater.ini"))));

    // The proxy and PATH are put back so later tests see the normal environment.
    QNetworkProxy::setApplicationProxy(oldProxy);
    qputenv("PATH", oldPath);
}
