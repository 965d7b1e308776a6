/*
 * Builds a fresh project with zvrctl project new in a temporary folder and drives zvrctl member
 * add and member list against it. The first test adds a relay and a gateway, then checks the
 * listed rows in JSON and CSV order and the row count the relay's type table holds. The second
 * test adds one relay, snapshots the project folder, then feeds additions that must be refused.
 * Each refusal is checked for its exit code, its message on stderr, empty stdout and an unchanged
 * folder.
 */
#include "data/datapacket/datapacket.h"
#include "zvrctl_runner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using zvr::test::zvrctl;

namespace {

// Uses EXPECT rather than ASSERT, so a failed project new is reported but the path is still
// returned and the calling test runs on.
QString newProject(const zvr::test::TempDir& dir) {
    const QString project = dir.file(QStringLiteral("Huis"));
    const auto made = zvrctl({"project", "new", project});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return project;
}

// Every file of the folder with its bytes.
QHash<QString, QByteArray> folderBytes(const QString& dir) {
    QHash<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files))
        files.insert(name, zvr::test::readFileBytes(dir + QLatin1Char('/') + name));
    return files;
}

} // namespace

TEST(ZvrctlMember, AddedMembersAreListedWithTheirRows) {
    zvr::test::TempDir dir;
    const QString project = newProject(dir);
    const auto relay = zvrctl({"member", "add", "--project", project, "--name", "Keuken",
                               "--version", "KXW_3", "--group", "1", "--address", "17"});
    ASSERT_EQ(relay.exitCode, 0) << relay.err.toStdString();
    // The MemberID is the first tab-separated field of what member add prints; for group 1,
    // address 17, name Keuken and version KXW_3 the test expects it to start with 1017 and end
    // with KeKX.
    const QString relayId = QString::fromUtf8(relay.out).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(relayId.startsWith(QLatin1String("1017"))) << relayId.toStdString();
    EXPECT_TRUE(relayId.endsWith(QLatin1String("KeKX"))) << relayId.toStdString();
    const auto gateway = zvrctl({"member", "add", "--project", project, "--name", "Hal",
                                 "--version", "GWR_2", "--group", "0", "--address", "40"});
    ASSERT_EQ(gateway.exitCode, 0) << gateway.err.toStdString();
    // One gateway add prints eight lines, one per member it creates: the gateway and its zones.
    EXPECT_EQ(gateway.out.count('\n'), 8);

    const auto listed = zvrctl({"member", "list", "--project", project, "--format", "json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(listed.out).array();
    // Eight gateway rows plus the relay make nine; with the gateway at address 40, the eighth of
    // its rows sits at 47, and the relay of group 1 sorts last.
    ASSERT_EQ(rows.size(), 9);
    // Group/address order: the gateway and its zones first.
    EXPECT_EQ(rows[0][QStringLiteral("Name")].toString(), QStringLiteral("Hal"));
    EXPECT_EQ(rows[1][QStringLiteral("Name")].toString(), QStringLiteral("Hal Zone 2"));
    EXPECT_EQ(rows[7][QStringLiteral("Address")].toInt(), 47);
    EXPECT_EQ(rows[8][QStringLiteral("MemberID")].toString(), relayId);
    EXPECT_EQ(rows[8][QStringLiteral("MemberType")].toInt(), 1);
    EXPECT_EQ(rows[8][QStringLiteral("Version")].toString(), QStringLiteral("KXW_3"));

    const auto csv = zvrctl({"member", "list", "--project", project, "--format", "csv"});
    EXPECT_TRUE(csv.out.startsWith("MemberID,Group,Address,Name,Version,MemberType\n"));
    EXPECT_TRUE(csv.out.contains(QStringLiteral("%1,1,17,Keuken,KXW_3,1\n").arg(relayId).toUtf8()));

    const auto kxw = zvr::datapacket::readFile(project + QStringLiteral("/KXW.xml"));
    ASSERT_TRUE(kxw.ok());
    EXPECT_EQ(kxw->rows.size(), 126);
}

TEST(ZvrctlMember, ARefusalIsTheWindowsMessageAndWritesNothing) {
    zvr::test::TempDir dir;
    const QString project = newProject(dir);
    ASSERT_EQ(zvrctl({"member", "add", "--project", project, "--name", "Keuken", "--version",
                      "KXW_3", "--group", "1", "--address", "17"})
                  .exitCode,
              0);
    // Taken after the one valid add, so every refused case is compared against the same snapshot.
    const auto before = folderBytes(project);
    // Exit code 1 is expected for refusals by address, group and zone rules, and 2 for a version
    // no type matches or a type made only as a pair; the GWM_1 case expects its seventeenth zone
    // at address 256 when the gateway sits at 240.
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--name", "Hal", "--version", "KXW_3", "--group", "1", "--address", "17"},
         1,
         "Deze combinatie van groep en adres bestaat reeds!\nWijzig deze combinatie."},
        {{"--name", "Hal", "--version", "KXW_3", "--group", "10", "--address", "253"},
         1,
         "Dit is een geblokkeerd adres."},
        {{"--name", "Hal", "--version", "GWM_1", "--group", "0", "--address", "240"},
         1,
         "\"Hal Zone 17\" zou op groep 0, adres 256 komen"},
        {{"--name", "Hal", "--version", "KXW_3", "--group", "16", "--address", "1"},
         1,
         "De groep moet tussen 0 en 15 liggen"},
        {{"--name", "Hal", "--version", "ABC_1", "--group", "1", "--address", "1"},
         2,
         "no module type begins version 'ABC_1'"},
        {{"--name", "Hal", "--version", "BT6W6R_1", "--group", "1", "--address", "1"},
         2,
         "is created as a pair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto run = zvrctl(QStringList{"member", "add", "--project", project} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only a substring of stderr is matched, so wording around the message may vary.
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // The whole folder is compared after each case, so a write by any single refusal fails
        // here.
        EXPECT_EQ(folderBytes(project), before);
    }
}
