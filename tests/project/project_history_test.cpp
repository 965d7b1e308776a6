/*
 * Tests the project history: saves through saveTogether keep versions of the changed files up to a
 * limit, and versions can be listed, compared and reverted. It also tests how a save journal left
 * by an interrupted save is either finished or undone. HistoryProject writes a members file with
 * two relays, then writes a relay table with Keuken's rows for slots 2 to 6, each with no target
 * and function 0, straight to KXW.xml as the starting state. Tests change a row with setRow and
 * save it with saveRelays. In listVersions, version 0 is the files as they stand and higher
 * numbers are older kept states.
 */
#include "project/project_history.h"
#include "project/save_set.h"

#include "common/function_names.h"
#include "data/column_names.h"
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "support/folder_tree.h"
#include "support/members_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::project;
using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::writeFileBytes;

namespace {

namespace column = data::column;

// These IDs are used both in the members file and as the MemberID of the relay rows.
const QString kKitchen = QStringLiteral("1001KeKX");
const QString kHall = QStringLiteral("1002HaKX");

// A project with two relays, Keuken and Hal, and Keuken's relay rows 2..6 (slot 5 empty).
struct HistoryProject {
    TempDir temp;
    QString dir = temp.path();
    // The relay table is built from the project's cdsKXW definition and opened in the constructor
    // before any rows are set.
    std::unique_ptr<data::Table> kxw = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));

    HistoryProject() {
        zvr::test::writeMembersFile(
            dir, {{kKitchen, QStringLiteral("Keuken"), 1, 1, QStringLiteral("KXW_3")},
                  {kHall, QStringLiteral("Hal"), 1, 2, QStringLiteral("KXW_3")}});
        EXPECT_TRUE(kxw->open().ok());
        // Empty target and function 0, so On_Off is false for every starting row.
        for (int slot = 2; slot <= 6; ++slot)
            setRow(slot, {}, 0);
        // Written with saveToFile rather than saveTogether, so the starting state is not kept as a
        // version; after three saves the first test finds exactly three.
        EXPECT_TRUE(kxw->saveToFile(file(QStringLiteral("KXW.xml"))).ok());
    }
    QString file(const QString& name) const { return QDir(dir).filePath(name); }

    // Sets or appends Keuken's row of a slot.
    void setRow(int slot, const QString& target, int function) {
        // Rows are found by ActionNr alone, which is enough because every row in the table belongs
        // to Keuken. A missing slot is appended instead of edited.
        const bool found = kxw->locate(column::ActionNr, slot);
        ASSERT_TRUE(found ? kxw->edit() : kxw->append());
        kxw->setValue(column::MemberID, kKitchen);
        kxw->setValue(column::ActionNr, slot);
        kxw->setValue(column::ActionID, target);
        kxw->setValue(column::Function, function);
        // A row is on exactly when it has a target.
        kxw->setValue(column::On_Off, !target.isEmpty());
        const Status posted = kxw->post();
        ASSERT_TRUE(posted.ok()) << posted.errorText().toStdString();
    }
    // One save of the relay table.
    Status saveRelays(const QString& action, int kept = kDefaultKeptVersions) {
        SaveSet set;
        // A failing add returns its status before anything is saved.
        if (const Status s = set.add(*kxw, file(QStringLiteral("KXW.xml"))); !s)
            return s;
        // Only the kept-versions limit is set; the second field of the options stays empty.
        return saveTogether(dir, set, action, {kept, {}});
    }
};

} // namespace

TEST(ProjectHistory, EverySaveKeepsAVersionUpToTheLimitOldestDroppedFirst) {
    // Three limits are covered: {3, 20} keeps all three saves, {5, 3} drops the two oldest, and
    // {2, 0} keeps none.
    const struct {
        int saves;
        int kept;
    } cases[] = {{3, 20}, {5, 3}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 saves, %2 kept").arg(c.saves).arg(c.kept).toStdString());
        HistoryProject p;
        for (int n = 1; n <= c.saves; ++n) {
            // Each save gives slot 3 a new function number, so every save really changes the file.
            p.setRow(3, kHall, n);
            ASSERT_TRUE(p.saveRelays(QStringLiteral("save %1").arg(n), c.kept).ok());
        }
        const QList<ProjectVersion> versions = listVersions(p.dir);
        // For example, qMin(5, 3) gives 3 versions and qMin(2, 0) gives none.
        ASSERT_EQ(versions.size(), qMin(c.saves, c.kept));
        for (int i = 0; i < versions.size(); ++i) {
            // Newest first: with 5 saves and 3 kept, the versions are save 5, save 4 and save 3.
            EXPECT_EQ(versions[i].action, QStringLiteral("save %1").arg(c.saves - i));
            ASSERT_EQ(versions[i].files.size(), 1);
            EXPECT_EQ(versions[i].files[0].file, QStringLiteral("KXW.xml"));
            EXPECT_EQ(versions[i].files[0].members, QStringList{kKitchen});
            // A changed row counts as one row removed and one added.
            EXPECT_EQ(versions[i].files[0].rowsAdded, 1);
            EXPECT_EQ(versions[i].files[0].rowsRemoved, 1);
        }
    }
}

TEST(ProjectHistory, ASaveThatChangesNothingKeepsNoVersion) {
    HistoryProject p;
    // The table still matches KXW.xml, so the save changes nothing and no version is kept.
    ASSERT_TRUE(p.saveRelays(QStringLiteral("nothing new")).ok());
    EXPECT_TRUE(listVersions(p.dir).isEmpty());
}

TEST(ProjectHistory, DiffNamesAChangedSlotWithItsTargetAndFunction) {
    HistoryProject p;
    p.setRow(5, kHall, 1);
    ASSERT_TRUE(p.saveRelays(QStringLiteral("slot 5")).ok());
    // Compares version 1, the state before the save, with 0, the files now.
    const auto differences = diffVersions(p.dir, 1, 0);
    ASSERT_TRUE(differences.ok()) << differences.errorText().toStdString();
    ASSERT_EQ(differences->size(), 1);
    const VersionDifference& d = differences->first();
    EXPECT_EQ(d.file, QStringLiteral("KXW.xml"));
    // The member is given by its name from the members file, not by its ID.
    EXPECT_EQ(d.member, QStringLiteral("Keuken"));
    EXPECT_EQ(d.slot, QStringLiteral("5"));
    // An empty target shows as "-", the function by its default name, and On_Off false as "uit".
    EXPECT_EQ(d.before, QStringLiteral("doel -, functie %1, uit").arg(defaultFunctionName(0)));
    EXPECT_EQ(d.after, QStringLiteral("doel Hal, functie %1, aan").arg(defaultFunctionName(1)));
    // The other way round, the sides change places.
    const auto back = diffVersions(p.dir, 0, 1);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->first().before, d.after);
}

TEST(ProjectHistory, RevertPutsTheFilesBackByteForByteAndKeepsTheUndoneStateAsAVersion) {
    HistoryProject p;
    // A snapshot of every file and its bytes before any save.
    const auto original = zvr::test::treeOf(p.dir);
    p.setRow(3, kHall, 1);
    ASSERT_TRUE(p.saveRelays(QStringLiteral("first")).ok());
    p.setRow(4, kHall, 2);
    ASSERT_TRUE(p.saveRelays(QStringLiteral("second")).ok());
    const QByteArray undone = readFileBytes(p.file(QStringLiteral("KXW.xml")));

    // After two saves, version 2 is the state before "first", which is the starting files.
    const auto reverted = revertToVersion(p.dir, 2, kDefaultKeptVersions);
    ASSERT_TRUE(reverted.ok()) << reverted.errorText().toStdString();
    for (auto it = original.cbegin(); it != original.cend(); ++it)
        EXPECT_EQ(readFileBytes(p.file(it.key())), it.value()) << it.key().toStdString();
    const QList<ProjectVersion> versions = listVersions(p.dir);
    // Two saves plus the revert, which keeps the state it replaced as the newest version.
    ASSERT_EQ(versions.size(), 3);
    EXPECT_EQ(versions[0].action, QStringLiteral("project revert --to 2"));
    const auto kept = versionFileBytes(versions[0], QStringLiteral("KXW.xml"));
    ASSERT_TRUE(kept.ok() && kept->has_value());
    // kept carries a status and an optional value; both must be present before the bytes are
    // compared.
    EXPECT_EQ(**kept, undone);
    // Only versions 0 to 3 exist now, so there is no version 4 to revert to.
    EXPECT_FALSE(revertToVersion(p.dir, 4, kDefaultKeptVersions).ok());
}

TEST(SaveSetRecovery, AJournalLeftBehindIsFinishedWhenWholeAndUndoneOtherwise) {
    const QByteArray oldBytes = "old members";
    const QByteArray newBytes = "new members";
    const QByteArray oldKxw = "old relays";
    const QByteArray newKxw = "new relays";
    // Builds a journal with a header, the save's action, an empty version and one line per file
    // (target, new-file name and checksum of the expected new bytes), closed by an end line.
    const auto journal = [&](bool withKxw) {
        QByteArray j = "zvr save journal 1\naction\tmember%20add\nversion\t\n";
        j += "file\tMembers.xml\tMembers.xml.new\t" + fileChecksum(newBytes) + '\n';
        if (withKxw)
            j += "file\tKXW.xml\tKXW.xml.new\t" + fileChecksum(newKxw) + '\n';
        return j + "end\n";
    };
    // The cases run from no journal, to a whole journal, to a whole journal after one rename, to a
    // journal whose new file fails its checksum, to a journal that stops before its end line. Only
    // the whole journals are finished.
    const struct {
        const char* name;
        QByteArray journal; // empty: none
        bool membersNew;    // Members.xml.new is there
        bool kxwRenamed;    // KXW.xml already holds its new bytes
        bool kxwNewDamaged; // KXW.xml.new is there with other bytes than the journal's
        SaveRecovery::Kind kind;
        bool after; // the files hold the save's bytes afterwards
    } cases[] = {
        {"no journal, a new file left", {}, true, false, false, SaveRecovery::Kind::Undone, false},
        {"journal whole, nothing renamed", journal(false), true, false, false,
         SaveRecovery::Kind::Finished, true},
        {"journal whole, one file renamed", journal(true), true, true, false,
         SaveRecovery::Kind::Finished, true},
        {"journal names a damaged new file", journal(true), true, false, true,
         SaveRecovery::Kind::Undone, false},
        {"journal cut off", journal(false).left(40), true, false, false, SaveRecovery::Kind::Undone,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFileBytes(dir.file("Members.xml"), oldBytes);
        // kxwRenamed models a save interrupted after KXW.xml.new had already been renamed over
        // KXW.xml.
        writeFileBytes(dir.file("KXW.xml"), c.kxwRenamed ? newKxw : oldKxw);
        if (c.membersNew)
            writeFileBytes(dir.file("Members.xml.new"), newBytes);
        if (c.kxwNewDamaged)
            writeFileBytes(dir.file("KXW.xml.new"), "half of it");
        else if (!c.kxwRenamed && c.journal.contains("KXW"))
            writeFileBytes(dir.file("KXW.xml.new"), newKxw);
        if (!c.journal.isEmpty())
            writeFileBytes(dir.file("save.journal"), c.journal);
        // The snapshot proves that inspectInterruptedSave only reads.
        const auto before = zvr::test::treeOf(dir.path());

        EXPECT_EQ(inspectInterruptedSave(dir.path()).kind, c.kind);
        EXPECT_EQ(zvr::test::treeOf(dir.path()), before) << "the inspection changed a file";
        const SaveRecovery recovered = recoverInterruptedSave(dir.path());
        EXPECT_EQ(recovered.kind, c.kind);
        EXPECT_FALSE(recovered.text().isEmpty());
        EXPECT_EQ(readFileBytes(dir.file("Members.xml")), c.after ? newBytes : oldBytes);
        // KXW.xml is checked only in cases whose journal or state involves it.
        if (c.journal.contains("KXW") || c.kxwRenamed) {
            EXPECT_EQ(readFileBytes(dir.file("KXW.xml")), c.after ? newKxw : oldKxw);
        }
        // Whichever way it goes, recovery leaves only the two project files: the journal and every
        // .new file are gone.
        EXPECT_EQ(zvr::test::filesBelow(dir.path()),
                  (QStringList{QStringLiteral("KXW.xml"), QStringLiteral("Members.xml")}));
        // A second recovery finds nothing left to do.
        EXPECT_EQ(recoverInterruptedSave(dir.path()).kind, SaveRecovery::Kind::None);
    }
}
