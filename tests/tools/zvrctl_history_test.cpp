// A project that survives a stopped save, its earlier versions and its repair, through zvrctl.
#include "data/column_names.h"
#include "data/datapacket/datapacket.h"
#include "support/folder_tree.h"
#include "zvrctl_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <random>

using zvr::test::ChildProcess;
using zvr::test::TempDir;
using zvr::test::zvrctl;

namespace {

namespace column = zvr::data::column;

// Adds two members in one command: Keuken at 1/17 and Keuken Achter at 1/18. The tests use it as
// one save that must land whole or not at all, and as the save that writes a version.
const QStringList kAddPair = {
    "--name",           "Keuken", "--version",     "KXW_2",         "--group",        "1",
    "--address",        "17",     "--second-name", "Keuken Achter", "--second-group", "1",
    "--second-address", "18"};

// A new project holding one relay, Hal, with its rows.
QString projectWithHal(const TempDir& dir) {
    // The project folder is a path inside the temporary directory, and project new creates it.
    const QString project = dir.file(QStringLiteral("Huis"));
    const auto made = zvrctl({"project", "new", project});
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void, and this helper returns the path.
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    const auto hal = zvrctl({"member", "add", "--project", project, "--name", "Hal", "--version",
                             "KXW_3", "--group", "1", "--address", "5"});
    EXPECT_EQ(hal.exitCode, 0) << hal.err.toStdString();
    return project;
}

void copyTree(const QString& from, const QString& to) {
    // filesBelow gives paths relative to from, so the same path is joined to both roots. The
    // target's parent folders are made first because QFile::copy does not create them.
    for (const QString& file : zvr::test::filesBelow(from)) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QDir(to).filePath(file)).path()));
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file)));
    }
}

zvr::datapacket::Packet packetOf(const QString& project, const QString& file) {
    const auto packet = zvr::datapacket::readFile(QDir(project).filePath(file));
    EXPECT_TRUE(packet.ok()) << packet.errorText().toStdString();
    // A failed read is reported and yields an empty packet, so the caller sees no rows instead of
    // using an invalid result.
    return packet ? *packet : zvr::datapacket::Packet{};
}

// MemberID by name.
QHash<QString, QString> memberIds(const QString& project) {
    const auto members = packetOf(project, QStringLiteral("Members.xml"));
    QHash<QString, QString> ids;
    // Names are the keys, so a name that occurs twice keeps the MemberID of its last row.
    for (const auto& row : members.rows)
        ids.insert(row[members.fieldIndex(column::Name)].toString(),
                   row[members.fieldIndex(column::MemberID)].toString());
    return ids;
}

// The number of rows each member owns in a table file.
QHash<QString, int> rowsPerMember(const QString& project, const QString& file) {
    const auto packet = packetOf(project, file);
    QHash<QString, int> rows;
    for (const auto& row : packet.rows)
        ++rows[row[packet.fieldIndex(column::MemberID)].toString()];
    return rows;
}

} // namespace

TEST(ZvrctlSaveSet, AMemberAddStoppedAtAnyStepLeavesTheProjectBeforeOrAfterNeverAMix) {
    TempDir base;
    const QString original = projectWithHal(base);
    // Hal's row count before any save is the baseline that each stopped run must still show.
    const int halRows = rowsPerMember(original, QStringLiteral("KXW.xml"))
                            .value(memberIds(original).value(QStringLiteral("Hal")));
    ASSERT_GT(halRows, 0);

    // The steps of a save are few (new files, version, journal, renames, journal gone); the
    // seeded stops fall on each of them and beyond, where the save ends by itself.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> stopAt(1, 14);
    int before = 0;
    int after = 0;
    for (int run = 0; run < 30; ++run) {
        const int stop = stopAt(random);
        SCOPED_TRACE(QStringLiteral("run %1, stopped at step %2").arg(run).arg(stop).toStdString());
        TempDir dir;
        const QString project = dir.file(QStringLiteral("Huis"));
        // Each run works on a fresh copy, so one stopped save cannot affect the next.
        copyTree(original, project);

        ChildProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The step to stop at reaches the child through this environment variable, which is set
        // only for this child.
        env.insert(QStringLiteral("ZVR_SAVE_STOP_AT_STEP"), QString::number(stop));
        child.process().setProcessEnvironment(env);
        child.start(QStringLiteral(ZVRCTL_PATH),
                    QStringList{"member", "add", "--project", project} + kAddPair);
        // The child's result is awaited but not checked, since a stopped save may end badly; only
        // the files it leaves matter.
        ASSERT_TRUE(child.process().waitForStarted(5000));
        (void)child.result();

        // Opened again: whatever the stop left is finished or undone first. The check reads
        // every file and finds no member without its rows.
        const auto opened = zvrctl({"project", "check", project, "--repair"});
        // The check with --repair above finishes or undoes the stopped save. This plain check must
        // then find nothing, and on failure the outputs of both checks are printed.
        const auto checked = zvrctl({"project", "check", project});
        EXPECT_EQ(checked.exitCode, 0) << opened.out.toStdString() << checked.out.toStdString();
        // No journal file remains once the project has been opened again.
        EXPECT_FALSE(QFile::exists(QDir(project).filePath(QStringLiteral("save.journal"))));

        const QHash<QString, QString> ids = memberIds(project);
        const QHash<QString, int> rows = rowsPerMember(project, QStringLiteral("KXW.xml"));
        // Hal's rows are untouched whichever way the save ended.
        EXPECT_EQ(rows.value(ids.value(QStringLiteral("Hal"))), halRows);
        const bool added = ids.contains(QStringLiteral("Keuken"));
        EXPECT_EQ(ids.contains(QStringLiteral("Keuken Achter")), added) << "half the pair";
        // Either Hal alone or Hal and both new members remain, so there are one or three ids.
        EXPECT_EQ(ids.size(), added ? 3 : 1);
        EXPECT_EQ(rows.size(), ids.size()) << "rows of a member that is not there, or a member "
                                              "without rows";
        for (const QString& name : {QStringLiteral("Keuken"), QStringLiteral("Keuken Achter")}) {
            if (added) {
                // Each new KXW_2 member brings 126 rows into KXW.xml.
                EXPECT_EQ(rows.value(ids.value(name)), 126) << name.toStdString();
            }
        }
        // No .new file is left anywhere below the project.
        for (const QString& file : zvr::test::filesBelow(project))
            EXPECT_FALSE(file.endsWith(QStringLiteral(".new"))) << file.toStdString();
        // The conditional picks which counter to raise, which works because both operands are
        // lvalues.
        ++(added ? after : before);
    }
    // Both outcomes came about: the stops fell before and after the point of no return.
    EXPECT_GT(before, 0);
    // A failure here means the thirty seeded stops all fell on the same side.
    EXPECT_GT(after, 0);
}

TEST(ZvrctlSaveSet, CheckNamesAMemberWithoutItsRows) {
    TempDir dir;
    const QString project = projectWithHal(dir);
    ASSERT_EQ(zvrctl({"project", "check", project}).exitCode, 0);
    // Hal's rows gone, as a save that wrote the members but not the relay's table would leave it.
    auto kxw = packetOf(project, QStringLiteral("KXW.xml"));
    // Emptying the relay table while Members.xml still lists Hal leaves a member without rows.
    kxw.rows.clear();
    ASSERT_TRUE(
        zvr::datapacket::writeFile(QDir(project).filePath(QStringLiteral("KXW.xml")), kxw).ok());
    const auto checked = zvrctl({"project", "check", project});
    // The check exits 1 and names the member, its MemberID and the file that lacks its rows.
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(checked.out.contains(QStringLiteral("Members.xml: member Hal (%1) has no rows in "
                                                    "KXW.xml")
                                         .arg(memberIds(project).value(QStringLiteral("Hal")))
                                         .toUtf8()))
        << checked.out.toStdString();
}

TEST(ZvrctlHistory, HistoryDiffAndRevertThroughTheCommandLine) {
    TempDir dir;
    const QString project = projectWithHal(dir);
    // The tree is taken after Hal but before the pair, and revert --to 1 must restore it byte for
    // byte.
    const auto tree = zvr::test::treeOf(project);
    ASSERT_EQ(zvrctl(QStringList{"member", "add", "--project", project} + kAddPair).exitCode, 0);

    const auto history = zvrctl({"project", "history", project, "--format", "json"});
    ASSERT_EQ(history.exitCode, 0) << history.err.toStdString();
    const QJsonArray versions = QJsonDocument::fromJson(history.out).array();
    // project new writes no version (it creates files, it does not save over them); the two
    // member additions do.
    ASSERT_EQ(versions.size(), 2) << history.out.toStdString();
    // Versions are listed newest first: number 1 is the save of the pair, and the older entry is
    // the save of Hal.
    EXPECT_EQ(versions[0][QStringLiteral("number")].toInt(), 1);
    EXPECT_EQ(versions[0][QStringLiteral("action")].toString(),
              QStringLiteral("member add Keuken, Keuken Achter"));
    EXPECT_EQ(versions[1][QStringLiteral("action")].toString(), QStringLiteral("member add Hal"));

    // Without arguments, diff shows what the last save changed, one tab-separated line per file
    // and item, with (none) where nothing stood before.
    const auto diff = zvrctl({"project", "diff", project});
    ASSERT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    EXPECT_TRUE(diff.out.contains("Members.xml\tKeuken: (none) -> MemberID=")) << diff.out.data();
    EXPECT_TRUE(diff.out.contains("KXW.xml\tKeuken slot 2: (none) -> doel")) << diff.out.data();

    // Version 1 holds the files as they were before the pair was added, so reverting to it brings
    // back the tree taken above.
    const auto reverted = zvrctl({"project", "revert", project, "--to", "1"});
    ASSERT_EQ(reverted.exitCode, 0) << reverted.err.toStdString();
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        EXPECT_EQ(zvr::test::readFileBytes(QDir(project).filePath(it.key())), it.value())
            << it.key().toStdString();
    const auto after = zvrctl({"project", "history", project});
    // The revert is itself saved: the newest entry is again number 1, and it now records the
    // revert command.
    EXPECT_TRUE(after.out.startsWith("1\t")) << after.out.toStdString();
    EXPECT_TRUE(
        zvr::test::lines(after.out).first().endsWith(QStringLiteral("project revert --to 1")))
        << after.out.toStdString();
    // A version that does not exist fails with 1, and a revert without --to is refused with 2.
    EXPECT_EQ(zvrctl({"project", "revert", project, "--to", "9"}).exitCode, 1);
    EXPECT_EQ(zvrctl({"project", "revert", project}).exitCode, 2);
}

TEST(ZvrctlHistory, ABackupCarriesTheEarlierVersionsUnlessAskedNotTo) {
    TempDir dir;
    const QString project = projectWithHal(dir);
    // Each case names the extra backup arguments and whether the versions folder is expected in
    // the copy.
    const struct {
        QStringList extra;
        bool carried;
    } cases[] = {{{}, true}, {{"--without-versions"}, false}};
    for (const auto& c : cases) {
        TempDir target;
        const auto backup =
            zvrctl(QStringList{"project", "backup", project, "--to", target.path()} + c.extra);
        ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
        const QStringList files = zvr::test::filesBelow(target.path());
        // Hal's addition is the only save, so its version sits in folder 000001.
        EXPECT_EQ(files.contains(QStringLiteral("Versies/000001/index.json")), c.carried)
            << files.join(' ').toStdString();
        EXPECT_TRUE(files.contains(QStringLiteral("Members.xml")));
    }
}

TEST(ZvrctlRepair, ADamagedTableFileIsPutBackOrSalvagedAndCheckAloneChangesNothing) {
    const struct {
        const char* name;
        const char* file;
        bool withVersion; // a version holds the file as it was before the last member added
        // Takes the good bytes and returns what is written over the file.
        QByteArray (*damage)(const QByteArray&);
        const char* report; // a line of the repair's report
    } cases[] = {
        {"truncated members", "Members.xml", true,
         [](const QByteArray& b) { return b.left(b.size() / 2); }, "put back from version 1"},
        {"action table cut mid-row", "KXW.xml", false,
         [](const QByteArray& b) { return b.left(b.lastIndexOf("<ROW ") + 30); }, "lost line "},
        {"zero bytes", "KXW.xml", false, [](const QByteArray&) { return QByteArray(); },
         "kept 0 row(s)"},
        {"garbage", "Members.xml", true,
         [](const QByteArray&) { return QByteArray("\x01\x02 not a table <<<"); },
         "put back from version 1"},
    };
    // Cases with a version expect the file put back from version 1. Cases without one expect the
    // rows that still parse to be salvaged, reported as a lost line or as 0 rows kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString project = projectWithHal(dir);
        if (c.withVersion)
            ASSERT_EQ(
                zvrctl(QStringList{"member", "add", "--project", project} + kAddPair).exitCode, 0);
        else // no earlier version: what reads of the damaged file is all there is
            ASSERT_TRUE(
                QDir(QDir(project).filePath(QStringLiteral("Versies"))).removeRecursively());
        const QString path = QDir(project).filePath(QString::fromLatin1(c.file));
        const QByteArray good = zvr::test::readFileBytes(path);
        const QByteArray damaged = c.damage(good);
        // The damaged bytes replace the file.
        zvr::test::writeFileBytes(path, damaged);

        // A snapshot of every file taken after the damage shows that the plain check writes
        // nothing.
        const auto tree = zvr::test::treeOf(project);
        const auto checked = zvrctl({"project", "check", project});
        EXPECT_EQ(checked.exitCode, 1) << checked.out.toStdString();
        EXPECT_EQ(zvr::test::treeOf(project), tree) << "the check without --repair changed a byte";

        const auto repaired = zvrctl({"project", "check", project, "--repair"});
        // Repair still exits 1, since it found and reported damage.
        EXPECT_EQ(repaired.exitCode, 1) << "something was wrong";
        EXPECT_TRUE(repaired.out.contains(c.report)) << repaired.out.toStdString();
        // The damaged file is kept beside the repaired one, named after it with a middle part and
        // .damaged, and it must hold exactly the damaged bytes.
        const QStringList kept =
            QDir(project).entryList({QString::fromLatin1(c.file) + QStringLiteral(".*.damaged")});
        ASSERT_EQ(kept.size(), 1) << repaired.out.toStdString();
        EXPECT_EQ(zvr::test::readFileBytes(QDir(project).filePath(kept.first())), damaged);
        // After repair the file reads as a table again, and a fresh check reports it as ok.
        EXPECT_TRUE(zvr::datapacket::readFile(path).ok());
        const auto again = zvrctl({"project", "check", project});
        EXPECT_TRUE(again.out.contains(QByteArray(c.file) + ": ok")) << again.out.toStdString();
    }
}

TEST(ZvrctlRepair, ARowPointingAtAMemberThatDoesNotExistIsNamedAndDetachedOnlyWithRepair) {
    TempDir dir;
    const QString project = projectWithHal(dir);
    const QString kxwFile = QDir(project).filePath(QStringLiteral("KXW.xml"));
    auto kxw = packetOf(project, QStringLiteral("KXW.xml"));
    const int target = kxw.fieldIndex(column::ActionID);
    const int function = kxw.fieldIndex(column::Function);
    const int onOff = kxw.fieldIndex(column::On_Off);
    ASSERT_GT(kxw.rows.size(), 2);
    // Row 1 is made to point at a member missing from Members.xml. Function and on/off are set so
    // that detaching has something to clear.
    kxw.rows[1][target] = QStringLiteral("9999WeKX"); // a member removed by hand
    kxw.rows[1][function] = 1;
    kxw.rows[1][onOff] = true;
    // And a row whose own member is gone.
    QList<QVariant> orphan = kxw.rows[2];
    orphan[kxw.fieldIndex(column::MemberID)] = QStringLiteral("8888WeKX");
    kxw.rows.append(orphan);
    ASSERT_TRUE(zvr::datapacket::writeFile(kxwFile, kxw).ok());

    const auto tree = zvr::test::treeOf(project);
    const auto checked = zvrctl({"project", "check", project});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(checked.out.contains("points at 9999WeKX, which does not exist\n"))
        << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains("KXW.xml: 1 row(s) of member 8888WeKX, which does not exist"))
        << checked.out.toStdString();
    // The plain check again leaves every byte as it was.
    EXPECT_EQ(zvr::test::treeOf(project), tree);

    const auto repaired = zvrctl({"project", "check", project, "--repair"});
    EXPECT_EQ(repaired.exitCode, 1);
    EXPECT_TRUE(repaired.out.contains("points at 9999WeKX, which does not exist (detached)"))
        << repaired.out.toStdString();
    const auto after = packetOf(project, QStringLiteral("KXW.xml"));
    // The orphan row is kept as well, so the count includes it.
    ASSERT_EQ(after.rows.size(), kxw.rows.size()) << "rows are detached, never removed";
    // Detaching clears the target and resets both the function and on/off.
    EXPECT_EQ(after.rows[1][target].toString(), QString());
    EXPECT_EQ(after.rows[1][function].toInt(), 0);
    EXPECT_FALSE(after.rows[1][onOff].toBool());
    const auto again = zvrctl({"project", "check", project});
    // Once the row is detached, the missing member is no longer mentioned.
    EXPECT_FALSE(again.out.contains("9999WeKX")) << again.out.toStdString();
}
