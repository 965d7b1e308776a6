/*
 * Tests project backup and restore through a FakePlatform that records every call and, in the
 * fixture, really copies on disk, plus the dossier fields kept in the project settings file.
 * backItUp copies a project folder into a target folder. restoreBackup first copies the project to
 * a dated ".bak" folder and only then copies the backup over it. Both refuse a bad folder pair
 * before copying anything. The fixture's fixed clock makes the dated folder name predictable.
 */
#include "project/project_backup.h"
#include "project/project_settings.h"
#include "support/fake_platform.h"
#include "support/folder_tree.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::project;
using zvr::test::FakePlatform;
using zvr::test::PlatformCallKind;
using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::treeOf;
using zvr::test::writeFileBytes;

namespace {

// A project folder "Demo" with two table files and a picture in a sub-folder; the
// platform copies for real.
struct BackupFixture {
    TempDir temp;
    FakePlatform platform;
    QString project = temp.file("Files/Demo");

    // Real copies let treeOf compare contents, and the fixed clock fixes the dated copy name. The
    // picture sits in a sub-folder so listFileDir can be seen to leave folders out.
    BackupFixture() {
        platform.setCopiesForReal(true);
        platform.setNow(QDateTime(QDate(2026, 12, 13), QTime(5, 40, 12)));
        writeFileBytes(project + "/Members.xml", "members as they are");
        writeFileBytes(project + "/KXW.xml", "kxw");
        writeFileBytes(project + "/Pics/lamp.bmp", "bmp");
    }
};

} // namespace

// The standard folder is Backup/<project> under the program folder. When a folder of the same name
// in another case already exists, such as "backup", that existing spelling is returned.
TEST(ProjectBackup, StandardLocationIsTheProgramsBackupFolderOfTheProject) {
    TempDir appDir;
    EXPECT_EQ(standardBackupFolder(appDir.pathWithSeparator(), "Demo"),
              QDir::cleanPath(appDir.path()) + "/Backup/Demo");
    // The folder the project store made, in its own case, is the one meant.
    ASSERT_TRUE(QDir().mkpath(appDir.file("backup/Demo")));
    EXPECT_EQ(standardBackupFolder(appDir.pathWithSeparator(), "Demo"),
              QDir::cleanPath(appDir.path()) + "/backup/Demo");
}

// Both missing levels are created by one CopyFolderTree call. listFileDir gives the top-level file
// names sorted, KXW.xml before Members.xml, without Pics.
TEST(ProjectBackup, BackupIntoAMissingTargetCreatesItAndListsFilesNotFolders) {
    BackupFixture f;
    const QString target = f.temp.file("Backup/Demo"); // neither level exists
    const Status copied = backItUp(f.platform, f.project, target);
    ASSERT_TRUE(copied.ok()) << copied.errorText().toStdString();
    EXPECT_EQ(treeOf(target), treeOf(f.project));
    EXPECT_EQ(listFileDir(target), (QStringList{"KXW.xml", "Members.xml"}));
    EXPECT_EQ(f.platform.calls(PlatformCallKind::CopyFolderTree).size(), 1);

    // A second backup replaces what changed and keeps what the target alone has.
    writeFileBytes(f.project + "/Members.xml", "changed");
    writeFileBytes(target + "/Old.xml", "only in the backup");
    // The second run overwrites Members.xml but keeps Old.xml, so a backup adds to the target and
    // does not mirror it.
    ASSERT_TRUE(backItUp(f.platform, f.project, target).ok());
    EXPECT_EQ(readFileBytes(target + "/Members.xml"), QByteArray("changed"));
    EXPECT_EQ(readFileBytes(target + "/Old.xml"), QByteArray("only in the backup"));
}

// Three runs into a target inside the project never nest a Backup folder inside the backup, and
// the target holds only the project's own files.
TEST(ProjectBackup, ABackupFolderInsideTheProjectIsNeverCopiedIntoItself) {
    BackupFixture f;
    const QString target = f.project + "/Backup";
    for (int run = 0; run < 3; ++run)
        ASSERT_TRUE(backItUp(f.platform, f.project, target).ok());
    EXPECT_FALSE(QFileInfo::exists(target + "/Backup"));
    EXPECT_EQ(listFileDir(target), (QStringList{"KXW.xml", "Members.xml"}));
}

// The dated name is the canonical project path plus the fixed clock's date and hours-and-minutes
// and ".bak". Of the three CopyFolderTree calls, the first is the backup, the second is project to
// dated copy, and the third is backup to project.
TEST(ProjectBackup, RestoreKeepsADatedCopyOfTheProjectFirst) {
    BackupFixture f;
    const QString target = f.temp.file("Backup/Demo");
    ASSERT_TRUE(backItUp(f.platform, f.project, target).ok());
    writeFileBytes(f.project + "/Members.xml", "changed after the backup");
    const QMap<QString, QByteArray> changed = treeOf(f.project);

    const Result<RestoreOutcome> restored = restoreBackup(f.platform, f.project, target);
    ASSERT_TRUE(restored.ok()) << restored.errorText().toStdString();
    const QString dated = QFileInfo(f.project).canonicalFilePath() + ".20261213-0540.bak";
    EXPECT_EQ(restored->datedCopy, dated);
    EXPECT_EQ(treeOf(dated), changed);
    EXPECT_EQ(readFileBytes(f.project + "/Members.xml"), QByteArray("members as they are"));
    // The dated copy is made before anything is overwritten.
    const QList<test::PlatformCall> copies = f.platform.calls(PlatformCallKind::CopyFolderTree);
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(copies[1].arguments, (QStringList{f.project, dated}));
    EXPECT_EQ(copies[2].arguments, (QStringList{target, f.project}));

    // A second restore in the same minute keeps its own copy.
    const Result<RestoreOutcome> again = restoreBackup(f.platform, f.project, target);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->datedCopy, QFileInfo(f.project).canonicalFilePath() + ".20261213-0540-2.bak");
}

TEST(ProjectBackup, NothingIsCopiedOrOverwrittenWhenACopyCannotBeMade) {
    struct Case {
        const char* name;
        QString origin;
        QString target;
        bool backupFails = true; // a restore fails in every case
    };
    BackupFixture f;
    const QString backup = f.temp.file("Backup/Demo");
    writeFileBytes(backup + "/Members.xml", "from the backup");
    // The pairs are refused for these reasons: no origin, a blank target, the same folder written
    // with a trailing "/.", and a missing project. Pics holds no project files, so restoring from
    // it is refused while backing it up is allowed.
    const Case cases[] = {
        {"no origin", QString(), backup},
        {"no target", f.project, "  "},
        {"same folder", f.project, f.project + "/."},
        {"missing folder", f.temp.file("Files/Weg"), f.temp.file("Backup/Weg")},
        {"no project in the backup", f.project, f.project + "/Pics", false},
    };
    for (const Case& c : cases) {
        f.platform.clearCalls();
        EXPECT_FALSE(restoreBackup(f.platform, c.origin, c.target).ok()) << c.name;
        // Each refusal happens before any copy, so the call count stays at zero.
        EXPECT_EQ(f.platform.count(PlatformCallKind::CopyFolderTree), 0) << c.name;
        if (c.backupFails) {
            EXPECT_FALSE(backItUp(f.platform, c.origin, c.target).ok()) << c.name;
            EXPECT_EQ(f.platform.count(PlatformCallKind::CopyFolderTree), 0) << c.name;
        }
    }
    EXPECT_EQ(readFileBytes(f.project + "/Members.xml"), QByteArray("members as they are"));

    // The dated copy fails: the project is not overwritten.
    FakePlatform failing;
    // Every copy fails, so restore stops after the dated copy with the platform's error text in
    // its error and never starts the second copy.
    failing.setResult(PlatformCallKind::CopyFolderTree, makeError("disk full"));
    const Result<RestoreOutcome> restored = restoreBackup(failing, f.project, backup);
    ASSERT_FALSE(restored.ok());
    EXPECT_TRUE(restored.errorText().contains("disk full"));
    EXPECT_EQ(failing.count(PlatformCallKind::CopyFolderTree), 1);
    EXPECT_EQ(readFileBytes(f.project + "/Members.xml"), QByteArray("members as they are"));
}

// Eighteen fields in window order: ten client keys, then eight installer keys, with no country key
// for the installer. Written values read back unchanged, and ProjectSettings maps index 8 to
// client.gsm and index 17 to installer.iemail.
TEST(DossierFields, EighteenKeysInWindowOrderWrittenAndReadBack) {
    const QList<DossierField>& fields = dossierFields();
    QStringList keys, labels;
    for (const DossierField& field : fields) {
        keys << field.section + "/" + field.key;
        labels << field.label;
    }
    EXPECT_EQ(keys,
              (QStringList{"Client/naam", "Client/straat", "Client/nr", "Client/pc",
                           "Client/gemeente", "Client/land", "Client/tel", "Client/fax",
                           "Client/gsm", "Client/email", "Inst/inaam", "Inst/istraat", "Inst/inr",
                           "Inst/ipc", "Inst/igemeente", "Inst/itel", "Inst/ifax", "Inst/iemail"}));
    EXPECT_EQ(labels,
              (QStringList{"Naam: ", "Straat: ", "Nr: ", "Postcode: ", "Gemeente: ", "Land: ",
                           "Tel: ", "Fax: ", "Mobiel: ", "E-mail: ", "Naam: ", "Straat: ", "Nr: ",
                           "Postcode: ", "Gemeente: ", "Tel: ", "Fax: ", "E-mail: "}));

    TempDir dir;
    const QString path = dir.file("ProjSett.ini");
    // The file starts with a Backup section; backupOrigin still reading "X" afterwards shows that
    // writing the dossier leaves other sections alone.
    writeFileBytes(path, "[Backup]\r\nOrigin=X\r\n");
    QStringList values;
    for (int i = 0; i < fields.size(); ++i)
        values << QStringLiteral("waarde %1").arg(i);
    ASSERT_TRUE(writeDossier(path, values).ok());
    EXPECT_EQ(readDossier(path), values);
    const ProjectSettings settings = ProjectSettings::read(path, "/opt/zvr/", "/p/Demo");
    EXPECT_EQ(settings.client.gsm, "waarde 8");
    EXPECT_EQ(settings.installer.iemail, "waarde 17");
    EXPECT_EQ(settings.backupOrigin, "X");

    // A settings file that cannot be written is reported.
    ASSERT_TRUE(QDir().mkpath(dir.file("Locked/ProjSett.ini")));
    EXPECT_FALSE(writeDossier(dir.file("Locked/ProjSett.ini"), values).ok());
}
