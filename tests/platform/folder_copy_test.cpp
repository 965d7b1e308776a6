/*
 * Checks copyFolderTree, which copies a folder tree into a target folder. Files are overwritten,
 * files present only in the target are kept, and hidden files, binary files and empty folders are
 * included. A missing target is created, and a target inside the source is skipped while copying.
 * Bad arguments are refused without touching the source. A file that cannot be written is named in
 * the error while the other files are still copied. treeOf turns a tree into a map from relative
 * path to contents so whole trees compare in one step.
 */
#include "platform/folder_copy.h"
#include "support/folder_tree.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::treeOf;
using zvr::test::writeFileBytes;

namespace {

// 256 byte values repeated 300 times give 76800 bytes, covering every byte value including zero.
QByteArray binaryBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes.repeated(300); // larger than one copy chunk
}

} // namespace

TEST(FolderCopy, CopiesTheWholeTreeReplacingFilesAndKeepingOthers) {
    TempDir temp;
    const QString project = temp.file("project");
    const QString backup = temp.file("backup");
    const QMap<QString, QByteArray> source{
        {"Members.xml", "<DATAPACKET Version=\"2.0\"/>"},
        {"ProjSett.ini", "[Com]\r\nLanPort=10001\r\n"},
        {".hidden", "h"},
        {"Pics/room.bmp", binaryBytes()},
        {"Pics/deeper/empty.txt", ""},
    };
    for (auto it = source.begin(); it != source.end(); ++it)
        writeFileBytes(project + '/' + it.key(), it.value());
    QDir().mkpath(project + "/EmptyFolder");
    // The old content is 44 bytes and the new content 27. A copy that wrote over the file without
    // truncating it would leave 17 stale bytes at the end.
    writeFileBytes(backup + "/Members.xml", "old members, longer than the new ones ......");
    writeFileBytes(backup + "/onlyInBackup.txt", "stays");

    const Status copied = copyFolderTree(project, backup);

    ASSERT_TRUE(copied.ok()) << copied.errorText().toStdString();
    QMap<QString, QByteArray> expected = source;
    expected.insert("onlyInBackup.txt", "stays");
    // A map of file contents cannot show an empty folder, so EmptyFolder is checked on its own.
    EXPECT_EQ(treeOf(backup), expected);
    EXPECT_TRUE(QFileInfo(backup + "/EmptyFolder").isDir());
    EXPECT_EQ(treeOf(project), source) << "the source is left as it was";
}

TEST(FolderCopy, CreatesAMissingTargetAndSkipsATargetInsideTheSource) {
    TempDir temp;
    const QString project = temp.file("project");
    writeFileBytes(project + "/KXW.xml", "kxw");
    writeFileBytes(project + "/Pics/a.bmp", "a");
    // Copying the source naively would descend into the backup while writing it, copying the copy
    // into itself.
    const QString backup = project + "/Backup/2024"; // inside what is copied

    const Status copied = copyFolderTree(project, backup);

    ASSERT_TRUE(copied.ok()) << copied.errorText().toStdString();
    EXPECT_EQ(treeOf(backup), (QMap<QString, QByteArray>{{"KXW.xml", "kxw"}, {"Pics/a.bmp", "a"}}));
    // The backup must hold only the source's files, not a nested Backup/2024 taken from itself.
    EXPECT_FALSE(QFileInfo::exists(backup + "/Backup/2024")) << "the backup was copied into itself";
}

TEST(FolderCopy, RefusesAMissingSourceAndCopyingAFolderOntoItself) {
    TempDir temp;
    writeFileBytes(temp.file("project/KXW.xml"), "kxw");
    // The four refusals are a missing source, a source that is a file, a target that resolves to
    // the source through "..", and an empty target.
    EXPECT_FALSE(copyFolderTree(temp.file("missing"), temp.file("backup")).ok());
    EXPECT_FALSE(copyFolderTree(temp.file("project/KXW.xml"), temp.file("backup")).ok());
    EXPECT_FALSE(copyFolderTree(temp.file("project"), temp.file("project/../project")).ok());
    EXPECT_FALSE(copyFolderTree(temp.file("project"), QString()).ok());
    // None of the refused calls changed the source.
    EXPECT_EQ(readFileBytes(temp.file("project/KXW.xml")), QByteArray("kxw"));
}

TEST(FolderCopy, AFileThatCannotBeWrittenIsReportedAndTheRestIsCopied) {
    TempDir temp;
    writeFileBytes(temp.file("project/a.xml"), "a");
    writeFileBytes(temp.file("project/b.xml"), "b");
    writeFileBytes(temp.file("project/c.xml"), "c");
    // A folder at the file's target path makes writing b.xml fail.
    QDir().mkpath(temp.file("backup/b.xml")); // a folder where the file should go

    const Status copied = copyFolderTree(temp.file("project"), temp.file("backup"));

    ASSERT_FALSE(copied.ok());
    // The error names the file that failed, and a.xml and c.xml are still copied, so the copy
    // continues past one failure.
    EXPECT_TRUE(copied.errorText().contains("b.xml")) << copied.errorText().toStdString();
    EXPECT_EQ(readFileBytes(temp.file("backup/a.xml")), QByteArray("a"));
    EXPECT_EQ(readFileBytes(temp.file("backup/c.xml")), QByteArray("c"));
}
