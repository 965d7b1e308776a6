/*
 * Tests zvrctl's member move, find and remove on a small project built in a temporary folder, with
 * each test running zvrctl as a separate process. makeProject writes three members and three KXW
 * rows that aim at the hall lamp. The move tests listen with a BusPeer and compare the bytes it
 * receives, then read Members.xml back through savedMember. Find is read through foundIn from its
 * JSON output. Each test builds its own project, so no state passes between tests.
 */
#include "bus/bus_peer.h"
#include "data/project_tables.h"
#include "support/members_file.h"
#include "zvrctl_runner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using zvr::test::BusPeer;
using zvr::test::CliRun;
using zvr::test::waitUntil;
using zvr::test::zvrctl;

namespace {

// A project with an attic relay at 0/1 whose slots 42 to 44 aim at the hall lamp (1/11),
// and a kitchen relay at 1/10.
QString makeProject(const zvr::test::TempDir& dir) {
    // Members are given as (ID, name, group, address, version): the attic relay at 0/1, the
    // kitchen relay at 1/10 and the lamp at 1/11.
    const QString project = dir.file(QStringLiteral("Villa"));
    EXPECT_TRUE(QDir().mkpath(project));
    zvr::test::writeMembersFile(project, {{"1Re", "Relais zolder", 0, 1, "KXW_3"},
                                          {"1010Re", "Relais keuken", 1, 10, "KXW_3"},
                                          {"1011La", "Lamp hal", 1, 11, "KXW_3"}});
    auto kxw = zvr::data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    EXPECT_TRUE(kxw->open().ok());
    // KXWModuleID is 1 + slot (43 to 45), so each row has its own key. Each row aims at 1011La
    // with function 48, switched on.
    for (int slot = 42; slot <= 44; ++slot) {
        EXPECT_TRUE(kxw->append());
        kxw->setValue(QStringLiteral("KXWModuleID"), 1 + slot);
        kxw->setValue(QStringLiteral("MemberID"), QStringLiteral("1Re"));
        kxw->setValue(QStringLiteral("ActionNr"), slot);
        kxw->setValue(QStringLiteral("ActionID"), QStringLiteral("1011La"));
        kxw->setValue(QStringLiteral("Function"), 48);
        kxw->setValue(QStringLiteral("On_Off"), true);
        EXPECT_TRUE(kxw->post().ok());
    }
    // The rows exist on disk only after saveToFile, and zvrctl reads them from the file.
    EXPECT_TRUE(kxw->saveToFile(project + QStringLiteral("/KXW.xml")).ok());
    return project;
}

// Reads one column of a member, found by ID, from Members.xml. A load failure or unknown ID gives
// a null QVariant, which the remove test relies on.
QVariant savedMember(const QString& project, const QString& id, const QString& column) {
    auto members = zvr::data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    if (!members->loadFromFile(project + QStringLiteral("/Members.xml")).ok() ||
        !members->locate(QStringLiteral("MemberID"), id))
        return {};
    return members->value(column);
}

// Returns the count listed for the named table in find's JSON "tables" array, or -1 when the table
// is absent, so an absent table can be told apart from a count of 0.
int foundIn(const CliRun& run, const char* table) {
    const QJsonArray tables =
        QJsonDocument::fromJson(run.out).object().value(QStringLiteral("tables")).toArray();
    for (const QJsonValue& t : tables) {
        if (t.toObject().value(QStringLiteral("table")).toString() == QLatin1String(table))
            return t.toObject().value(QStringLiteral("count")).toInt();
    }
    return -1;
}

TEST(ZvrctlMemberChange, MoveSendsTheThreeTelegramsThenWritesTheNewPlace) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    BusPeer peer;
    const CliRun r =
        zvrctl({"member", "move", "--project", project, "--member", "Relais zolder", "--group", "2",
                "--address", "17", "--tcp", QStringLiteral("127.0.0.1:%1").arg(peer.port())});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Waits for six bytes, then processEvents lets any further bytes arrive, so the exact
    // comparison also catches extra ones.
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() >= 6; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.received(), QByteArray::fromHex("01f011b20100"));
    // Both group and address are read back from the saved Members.xml.
    EXPECT_EQ(savedMember(project, QStringLiteral("1Re"), QStringLiteral("Group")).toInt(), 2);
    EXPECT_EQ(savedMember(project, QStringLiteral("1Re"), QStringLiteral("Address")).toInt(), 17);
}

TEST(ZvrctlMemberChange, MoveOntoATakenPlaceOrGroup16SendsAndWritesNothing) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    BusPeer peer;
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(peer.port());
    const struct {
        const char* group;
        const char* address;
        const char* message;
    } cases[] = {{"1", "11", "Groep 1, adres 11 is al in gebruik door \"Lamp hal\""},
                 {"16", "1", "De nieuwe groep moet een getal van 0 tot 15 zijn"}};
    // Here the member is given by ID. One case moves onto a place held by "Lamp hal", the other to
    // a group past 15.
    for (const auto& c : cases) {
        const CliRun r = zvrctl({"member", "move", "--project", project, "--member", "1Re",
                                 "--group", c.group, "--address", c.address, "--tcp", tcp});
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    QCoreApplication::processEvents();
    // The peer never saw a client, so both refusals happen before any connection is opened.
    EXPECT_FALSE(peer.hasClient());
    EXPECT_TRUE(peer.received().isEmpty());
    EXPECT_EQ(savedMember(project, QStringLiteral("1Re"), QStringLiteral("Address")).toInt(), 1);
}

TEST(ZvrctlMemberChange, MoveWithoutALinkIsRefusedUnlessOnlyTheProjectIsAskedFor) {
    const struct {
        QStringList extra;
        int exitCode;
        int address; // saved afterwards
    } cases[] = {{{}, 2, 1}, {{"--project-only"}, 0, 17}, {{"--project-only", "--dry-run"}, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        // Each case gets a fresh project, so a saved move does not carry into the next case.
        zvr::test::TempDir dir;
        const QString project = makeProject(dir);
        const CliRun r = zvrctl(QStringList{"member", "move", "--project", project, "--member",
                                            "1Re", "--group", "0", "--address", "17"} +
                                c.extra);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(savedMember(project, QStringLiteral("1Re"), QStringLiteral("Address")).toInt(),
                  c.address);
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.err.contains("--project-only")) << r.err.toStdString();
        }
    }
}

TEST(ZvrctlMemberChange, FindCountsPerTableAndRemoveDetachesTheRows) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    // "lamp hal" in lower case still finds "Lamp hal" and its three KXW rows.
    const CliRun before = zvrctl(
        {"member", "find", "--project", project, "--member", "lamp hal", "--format", "json"});
    EXPECT_EQ(before.exitCode, 0) << before.err.toStdString();
    EXPECT_EQ(foundIn(before, "KXW"), 3);
    EXPECT_EQ(foundIn(before, "BTQ"), 0);

    const CliRun removed = zvrctl({"member", "remove", "--project", project, "--member", "1011La"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    // Removing the member detaches the 3 KXW rows that aimed at it, and its row in Members.xml is
    // gone.
    EXPECT_TRUE(removed.out.contains("3 rows detached")) << removed.out.toStdString();
    EXPECT_TRUE(savedMember(project, QStringLiteral("1011La"), QStringLiteral("Name")).isNull());

    const CliRun gone = zvrctl({"member", "find", "--project", project, "--member", "1011La"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_TRUE(gone.err.contains("no member '1011La'"));
    // The rows that aimed at it are empty in the file.
    auto kxw = zvr::data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    ASSERT_TRUE(kxw->loadFromFile(project + QStringLiteral("/KXW.xml")).ok());
    // All 3 rows stay in the file, each with an empty ActionID and On_Off false.
    ASSERT_EQ(kxw->recordCount(), 3);
    for (kxw->first(); !kxw->eof(); kxw->next()) {
        EXPECT_EQ(kxw->value(QStringLiteral("ActionID")).toString(), QString());
        EXPECT_FALSE(kxw->value(QStringLiteral("On_Off")).toBool());
    }
}

} // namespace
