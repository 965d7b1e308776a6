/*
 * Runs zvrctl project backup and restore on small folders in a temporary directory. Backup copies
 * the whole project tree, subfolders included. Restore copies it back and keeps the replaced
 * folder as a .bak sibling. Both print a file list that here holds only Members.xml, though
 * Pics/lamp.bmp is copied too. Wrong option pairs exit with 2 and a missing source folder with 1.
 */
#include "support/test_support.h"
#include "zvrctl_runner.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::writeFileBytes;
using zvr::test::zvrctl;

TEST(ZvrctlProjectBackup, BackupThenRestoreRoundTripKeepsTheChangedProjectBeside) {
    TempDir dir;
    const QString project = dir.file(QStringLiteral("Files/Huis"));
    const QString backup = dir.file(QStringLiteral("Backup/Huis"));
    writeFileBytes(project + QStringLiteral("/Members.xml"), "members");
    writeFileBytes(project + QStringLiteral("/Pics/lamp.bmp"), "bmp");

    const zvr::test::CliRun backedUp = zvrctl({"project", "backup", project, "--to", backup});
    ASSERT_EQ(backedUp.exitCode, 0) << backedUp.err.toStdString();
    EXPECT_EQ(backedUp.out, QByteArray("Members.xml\n"));
    EXPECT_EQ(readFileBytes(backup + QStringLiteral("/Pics/lamp.bmp")), QByteArray("bmp"));

    writeFileBytes(project + QStringLiteral("/Members.xml"), "changed");
    const zvr::test::CliRun restored = zvrctl({"project", "restore", project, "--from", backup});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(readFileBytes(project + QStringLiteral("/Members.xml")), QByteArray("members"));
    // "kept DIR as DIR.yyyyMMdd-HHmm.bak", then the project's files.
    const QList<QByteArray> lines = restored.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << restored.out.toStdString();
    EXPECT_EQ(lines[1], QByteArray("Members.xml"));
    const QString kept = QString::fromUtf8(lines[0].mid(lines[0].lastIndexOf(' ') + 1));
    EXPECT_TRUE(kept.endsWith(QStringLiteral(".bak"))) << kept.toStdString();
    // The kept folder sits beside the project and still holds the changed Members.xml.
    EXPECT_EQ(QFileInfo(kept).dir().canonicalPath(), QFileInfo(project).dir().canonicalPath());
    EXPECT_EQ(readFileBytes(kept + QStringLiteral("/Members.xml")), QByteArray("changed"));
}

TEST(ZvrctlProjectBackup, WrongArgumentsAndMissingFoldersFail) {
    TempDir dir;
    // Backup needs --to and restore needs --from; giving the other option, or none, exits with 2.
    EXPECT_EQ(zvrctl({"project", "backup", dir.path()}).exitCode, 2);
    EXPECT_EQ(zvrctl({"project", "backup", dir.path(), "--from", dir.file("b")}).exitCode, 2);
    EXPECT_EQ(zvrctl({"project", "restore", dir.path(), "--to", dir.file("b")}).exitCode, 2);
    const zvr::test::CliRun missing =
        zvrctl({"project", "restore", dir.file("p"), "--from", dir.file("none")});
    // A missing backup folder fails with 1 and is named in the error. No project folder is left
    // behind.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("none")) << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("p")));
}
