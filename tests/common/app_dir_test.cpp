/*
 * Checks how the program finds its folders. resolveAppDir takes --appdir, either as a separate
 * argument or with '='; failing that it uses ZVR_APPDIR, then the executable's folder, and ends
 * the result with '/'. resolveProgramFolders decides between a portable run, where settings and
 * data sit in the program folder, and an installed run, where they go under the user's config and
 * data folders. prepareUserFolders then creates those folders and copies the example project.
 * ZVR_APPDIR is process-wide, so each test that depends on it sets or clears it itself.
 */
#include "common/app_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zvr;

// A trailing '/' is kept rather than doubled, and added where missing, as the three results show.
TEST(AppDir, ArgumentBeatsEnvironmentBeatsExecutableFolder) {
    qputenv("ZVR_APPDIR", "/tmp/from-env");
    EXPECT_EQ(resolveAppDir(
                  {QStringLiteral("zvr"), QStringLiteral("--appdir"), QStringLiteral("/tmp/x/")},
                  QStringLiteral("/opt/zvr")),
              QStringLiteral("/tmp/x/"));
    EXPECT_EQ(resolveAppDir({QStringLiteral("zvr"), QStringLiteral("--appdir=/tmp/y")},
                            QStringLiteral("/opt/zvr")),
              QStringLiteral("/tmp/y/"));
    EXPECT_EQ(resolveAppDir({QStringLiteral("zvr")}, QStringLiteral("/opt/zvr")),
              QStringLiteral("/tmp/from-env/"));
    // Cleared so the fallback to the executable folder can be seen, and so later tests start
    // without it.
    qunsetenv("ZVR_APPDIR");
    EXPECT_EQ(resolveAppDir({QStringLiteral("zvr")}, QStringLiteral("/opt/zvr")),
              QStringLiteral("/opt/zvr/"));
}

TEST(AppDir, DesignBackslashesAreSeparators) {
    // Backslashes become '/', and exactly one separator joins the parts, whether the base ends in
    // '/' or the relative part starts with a backslash.
    EXPECT_EQ(joinPath(QStringLiteral("/opt/zvr/"), QStringLiteral("\\Reports\\PrintMembers.rav")),
              QStringLiteral("/opt/zvr/Reports/PrintMembers.rav"));
    EXPECT_EQ(joinPath(QStringLiteral("/p"), QStringLiteral("Files\\VoorbeeldProject")),
              QStringLiteral("/p/Files/VoorbeeldProject"));
}

namespace {

// A folder tree below a temporary folder: "bin/" for the executable and, when asked,
// "share/zvr/Versions.ini" as an installation has it.
struct ProgramTree {
    QTemporaryDir root;
    QString bin() const { return root.path() + QStringLiteral("/bin"); }
    QString shared() const { return root.path() + QStringLiteral("/share/zvr/"); }
    QString config() const { return root.path() + QStringLiteral("/home/.config"); }
    QString data() const { return root.path() + QStringLiteral("/home/.local/share"); }
    // Creates any missing parent folders, then writes a one-line section so the file exists with
    // content.
    void write(const QString& relative) const {
        const QString path = root.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("[x]\n");
    }
    // bin is passed as the executable folder, and the two home paths as the user's config and data
    // folders.
    ProgramFolders resolve(const QStringList& arguments = {QStringLiteral("zvr")}) const {
        return resolveProgramFolders(arguments, bin(), config(), data());
    }
};

} // namespace

TEST(ProgramFolders, PortableFolderKeepsEverythingInAppDir) {
    qunsetenv("ZVR_APPDIR");
    ProgramTree t;
    // Versions.ini beside the executable in a writable folder makes a portable run, with all three
    // folders set to bin/.
    t.write(QStringLiteral("bin/Versions.ini"));
    const ProgramFolders f = t.resolve();
    EXPECT_FALSE(f.installed);
    EXPECT_EQ(f.appDir, t.bin() + QLatin1Char('/'));
    EXPECT_EQ(f.settingsDir, f.appDir);
    EXPECT_EQ(f.dataDir, f.appDir);
}

TEST(ProgramFolders, InstalledLayoutReadsSharedFilesAndKeepsTheUsersInTheUsersFolders) {
    qunsetenv("ZVR_APPDIR");
    ProgramTree t;
    // Versions.ini only under share/zvr makes an installed run that reads shared files from there.
    // The paths are compared after cleaning because the form of appDir may differ, but it must
    // still end in '/'.
    t.write(QStringLiteral("share/zvr/Versions.ini"));
    t.write(QStringLiteral("share/zvr/Files/VoorbeeldProject/Members.xml"));
    QDir().mkpath(t.bin());
    const ProgramFolders f = t.resolve();
    EXPECT_TRUE(f.installed);
    EXPECT_EQ(QDir::cleanPath(f.appDir), QDir::cleanPath(t.shared()));
    EXPECT_TRUE(f.appDir.endsWith(QLatin1Char('/')));
    EXPECT_EQ(f.settingsDir, t.config() + QStringLiteral("/zvr/"));
    EXPECT_EQ(f.dataDir, t.data() + QStringLiteral("/zvr/"));

    // The first start copies the example project into the user's data folder, writable.
    ASSERT_TRUE(prepareUserFolders(f));
    EXPECT_TRUE(QFileInfo(t.config() + QStringLiteral("/zvr")).isDir());
    const QFileInfo copied(f.dataDir + QStringLiteral("Files/VoorbeeldProject/Members.xml"));
    EXPECT_TRUE(copied.isFile());
    EXPECT_TRUE(copied.permissions() & QFile::WriteOwner);
    // A second start leaves the user's copy alone.
    QFile::remove(copied.absoluteFilePath());
    ASSERT_TRUE(prepareUserFolders(f));
    EXPECT_FALSE(QFileInfo::exists(copied.absoluteFilePath()));

    // --appdir and ZVR_APPDIR are portable runs, whatever the folder looks like.
    const ProgramFolders named =
        t.resolve({QStringLiteral("zvr"), QStringLiteral("--appdir"), t.bin()});
    EXPECT_FALSE(named.installed);
    EXPECT_EQ(named.settingsDir, t.bin() + QLatin1Char('/'));
    qputenv("ZVR_APPDIR", t.bin().toUtf8());
    EXPECT_FALSE(t.resolve().installed);
    qunsetenv("ZVR_APPDIR");
}

TEST(ProgramFolders, ReadOnlyProgramFolderKeepsTheUsersFilesInTheUsersFolders) {
    qunsetenv("ZVR_APPDIR");
    ProgramTree t;
    t.write(QStringLiteral("bin/Versions.ini"));
    // Without write permission for anyone (a superuser could still write into it).
    ASSERT_TRUE(QFile::setPermissions(t.bin(), QFile::ReadOwner | QFile::ExeOwner |
                                                   QFile::ReadUser | QFile::ExeUser));
    const ProgramFolders f = t.resolve();
    // Write permission is restored straight after resolving so the temporary folder can be removed
    // at the end.
    QFile::setPermissions(t.bin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_TRUE(f.installed);
    EXPECT_EQ(f.appDir, t.bin() + QLatin1Char('/'));
    EXPECT_EQ(f.settingsDir, t.config() + QStringLiteral("/zvr/"));
    EXPECT_EQ(f.dataDir, t.data() + QStringLiteral("/zvr/"));
}
