/*
 * Runs zvrctl monitor as a child process against a local BusPeer and checks what it prints for the
 * bytes the peer sends. The Monitor helper holds one peer and one child process. start() adds the
 * monitor command and the peer's address to the arguments and returns once the child has
 * connected. The test then pushes telegrams with sendSegment, and finish() waits for the child to
 * exit and returns its non-empty stdout lines. The child stops on its own after --count telegrams
 * or when the link closes; the last test calls zvrctl directly to check option and connection
 * errors.
 */
#include "bus/bus_peer.h"
#include "data/project_tables.h"
#include "support/child_process.h"
#include "support/members_file.h"
#include "zvrctl_runner.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::test::BusPeer;
using zvr::test::waitUntil;

namespace {

// A project folder whose members are Keuken (group 3, address 25) and Hal (0, 1).
void writeMembers(const QString& dir) {
    test::writeMembersFile(
        dir, {{"3025Ke", "Keuken", 3, 25, "KXW_3"}, {"0001Ha", "Hal", 0, 1, "KXW_3"}});
}

struct Monitor {
    BusPeer peer;
    test::ChildProcess child;
    // process is declared after child, so it binds to the QProcess of an already constructed
    // child; declaring it above child would bind to an object not yet built.
    QProcess& process = child.process();

    void start(QStringList args) {
        args.prepend("monitor");
        args << "--tcp" << QStringLiteral("127.0.0.1:%1").arg(peer.port());
        process.start(QStringLiteral(ZVRCTL_PATH), args);
        ASSERT_TRUE(process.waitForStarted(5000));
        // start() returns only once the peer has a client, so the test's sendSegment calls have a
        // connection to go to.
        ASSERT_TRUE(waitUntil([&] { return peer.hasClient(); }, 10000));
    }
    // Waits for the end; the output lines.
    QStringList finish() {
        // The child gets up to 60 seconds to exit by itself; on a nonzero exit code its stderr is
        // printed with the failure.
        EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // Empty lines are skipped, so a trailing newline adds no entry.
        return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
};

} // namespace

TEST(ZvrctlMonitor, ABurstOfTenThousandIsPrintedWholeInOrderWithNames) {
    test::TempDir project;
    writeMembers(project.path());
    Monitor m;
    m.start({"--project", project.path(), "--count", "10000"});
    // Set, Status and Value in turn; byte 0 and group count up, so every line is its own.
    const char* names[] = {"Set", "Status", "Value"};
    const int codes[] = {3, 5, 7};
    QByteArray burst;
    QStringList expected;
    // Worked example: i = 281 gives kind 2 (Value), address 25 and group 1, so the bytes 25 and
    // 7*16+1 = 113 and the expected start "Value 1 25 -   (".
    for (int i = 0; i < 10000; ++i) {
        const int kind = i % 3;
        const int address = i % 256;
        // The address repeats every 256 telegrams and the group every 4096.
        const int group = (i / 256) % 16;
        burst.append(char(address)).append(char(codes[kind] * 16 + group));
        QString name = QStringLiteral(" ");
        // Only Set and Status lines carry a member's name; Value lines and every other pair keep
        // the single-space name.
        if (kind != 2 && group == 3 && address == 25)
            name = "Keuken";
        else if (kind != 2 && group == 0 && address == 1)
            name = "Hal";
        expected
            << QStringLiteral("%1 %2 %3 - %4 (").arg(names[kind]).arg(group).arg(address).arg(name);
    }
    // A few more than asked for: they are not printed.
    burst.append("\x19\x33\x19\x33", 4);
    m.peer.sendSegment(burst);
    const QStringList lines = m.finish();
    ASSERT_EQ(lines.size(), 10000);
    // Each line must end with the time in brackets, hours, minutes and seconds of one or two
    // digits each.
    const QRegularExpression time(QStringLiteral("\\(\\d{1,2}:\\d{1,2}:\\d{1,2}\\)$"));
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(lines[i].startsWith(expected[i])) << i << ": " << lines[i].toStdString();
        ASSERT_TRUE(time.match(lines[i]).hasMatch()) << lines[i].toStdString();
    }
    // Checks the test data itself: i = 8985 is Set (8985 % 3 == 0) with address 25 and group 3, so
    // one expected line names Keuken.
    EXPECT_TRUE(expected.contains(QStringLiteral("Set 3 25 - Keuken (")));
}

TEST(ZvrctlMonitor, CsvAndJsonCarryTimeFunctionGroupByteAndSender) {
    test::TempDir project;
    writeMembers(project.path());
    // These are four two-byte telegrams, one for each entry of rows below, in the same order.
    const QByteArray telegrams("\x19\x33\x01\x10\x19\x73\x07\x5f", 8);
    const QRegularExpression iso(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}([+-]\\d\\d:\\d\\d|Z)$"));

    Monitor csv;
    csv.start({"--project", project.path(), "--count", "4", "--format", "csv"});
    csv.peer.sendSegment(telegrams);
    QStringList lines = csv.finish();
    // Five lines: the header, then one row per telegram.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("time,function,function_name,group,byte0,name,member_id"));
    const QStringList rows[] = {{"3", "Set", "3", "25", "Keuken", "3025Ke"},
                                {"1", "Reset", "0", "1", "Hal", "0001Ha"},
                                {"7", "Value", "3", "25", "", ""},
                                {"5", "Status", "15", "7", "", ""}};
    for (int i = 0; i < 4; ++i) {
        // The time cell is taken off first and matched against the ISO pattern, with milliseconds
        // and an offset or Z; the six cells left are compared with rows.
        QStringList cells = lines[i + 1].split(',');
        ASSERT_EQ(cells.size(), 7) << lines[i + 1].toStdString();
        EXPECT_TRUE(iso.match(cells.takeFirst()).hasMatch()) << lines[i + 1].toStdString();
        EXPECT_EQ(cells, rows[i]);
    }

    Monitor json;
    json.start({"--project", project.path(), "--count", "4", "--format", "json"});
    json.peer.sendSegment(telegrams);
    lines = json.finish();
    // JSON has no header line, only one object per line.
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        EXPECT_TRUE(iso.match(o["time"].toString()).hasMatch());
        EXPECT_EQ(o["function"].toInt(), rows[i][0].toInt());
        EXPECT_EQ(o["function_name"].toString(), rows[i][1]);
        EXPECT_EQ(o["group"].toInt(), rows[i][2].toInt());
        EXPECT_EQ(o["byte0"].toInt(), rows[i][3].toInt());
        // A telegram with no member gives JSON null for name and member_id, where CSV left those
        // cells empty.
        if (rows[i][4].isEmpty()) {
            EXPECT_TRUE(o["name"].isNull());
            EXPECT_TRUE(o["member_id"].isNull());
        } else {
            EXPECT_EQ(o["name"].toString(), rows[i][4]);
            EXPECT_EQ(o["member_id"].toString(), rows[i][5]);
        }
    }
}

TEST(ZvrctlMonitor, StopsWhenTheLinkCloses) {
    Monitor m;
    m.start({});
    // The trailing byte is half a telegram, and only the whole telegram is printed.
    m.peer.sendSegment(QByteArray("\x19\x33\x02", 3)); // one telegram and half of another
    // Waiting for output before closing makes sure the first telegram is printed before the link
    // goes down.
    ASSERT_TRUE(waitUntil([&] { return m.process.bytesAvailable() > 0; }, 10000));
    // With no --count, closing the link is what stops the monitor; finish() still expects exit
    // code 0.
    m.peer.closeClient();
    const QStringList lines = m.finish();
    EXPECT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.value(0).startsWith("Set 3 25 -   ("));
}

TEST(ZvrctlMonitor, BadOptionsAndNoInterfaceFailClearly) {
    // Port 0 lets the system pick a free port; closing the server right away leaves an address
    // whose connections are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    test::TempDir empty;
    // Every run but the last has a missing, bad or conflicting option and expects exit code 2; the
    // last has valid options and expects 1, for the refused connection.
    const std::pair<QStringList, int> runs[] = {
        {{"monitor"}, 2},
        {{"monitor", "--tcp", refused, "--count", "0"}, 2},
        {{"monitor", "--tcp", refused, "--format", "xml"}, 2},
        {{"monitor", "--tcp", "127.0.0.1"}, 2},
        {{"monitor", "--tcp", refused, "--project", empty.path()}, 2},
        {{"monitor", "--tcp", refused, "--serial", "ttyS0"}, 2},
        {{"monitor", "--tcp", refused}, 1},
    };
    for (const auto& [args, code] : runs) {
        const test::CliRun r = test::zvrctl(args);
        EXPECT_EQ(r.exitCode, code) << args.join(' ').toStdString();
        // In every case the error goes to stderr and stdout stays empty.
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
    }
}
