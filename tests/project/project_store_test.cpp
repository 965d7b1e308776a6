/*
 * Tests how ProjectStore opens and creates projects, keeps the recent list, reports errors, and
 * reads and writes ProjSett.ini with a backup folder for each project. It also tests
 * ProjectSettings defaults and its section writers. StoreFixture gives each test an app folder, a
 * separate projects folder, and a fake platform. The platform's queued dialog results answer the
 * store's folder dialogs, and its message list records what the user would be shown. The store is
 * built with both of its object arguments as nullptr. If no result is queued, a dialog counts as
 * cancelled.
 */
#include "common/ini_file.h"
#include "project/project_settings.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::project::ProjectStore;
using zvr::test::FakePlatform;
using zvr::test::TempDir;

namespace {

struct StoreFixture {
    TempDir appDir;
    TempDir projects;
    FakePlatform platform;
    // No ProjectData is given, so these tests cover the store's own behaviour only.
    ProjectStore store{appDir.pathWithSeparator(), platform, nullptr, nullptr};

    QString project(const QString& name) {
        const QString dir = projects.file(name);
        QDir().mkpath(dir);
        // The path is cleaned so it compares equal to the paths the store reports.
        return QDir::cleanPath(dir);
    }
    // A new IniFile each call, so it reads what is on disk at that moment.
    IniFile zvrIni() const { return IniFile(store.zvrIniPath()); }
};

} // namespace

TEST(ProjectStore, RecentListShiftsOnOpenAndKeepsTheFirst) {
    StoreFixture f;
    const QStringList dirs = {f.project(QStringLiteral("A")), f.project(QStringLiteral("B")),
                              f.project(QStringLiteral("C")), f.project(QStringLiteral("D")),
                              f.project(QStringLiteral("E"))};
    // E is opened first and A last, so the newest-first recent list comes out A, B, C, D, E.
    for (int i = 4; i >= 0; --i)
        ASSERT_TRUE(f.store.InitOpenProject(dirs[i]));
    EXPECT_EQ(f.store.recentProjects(), dirs);
    // The last opened folder is stored under Path/ProjDir in the app's ini file.
    EXPECT_EQ(f.zvrIni().readString(QStringLiteral("Path"), QStringLiteral("ProjDir")), dirs[0]);

    // Opening Dir1 again changes nothing.
    ASSERT_TRUE(f.store.InitOpenProject(dirs[0]));
    EXPECT_EQ(f.store.recentProjects(), dirs);

    // Opening Dir3 puts it first and again fourth; the old Dir5 is dropped.
    f.store.openRecent(3);
    EXPECT_EQ(f.store.ProjDir(), dirs[2]);
    EXPECT_EQ(f.store.recentProjects(), (QStringList{dirs[2], dirs[0], dirs[1], dirs[2], dirs[3]}));
}

TEST(ProjectStore, FoutcodeMessages) {
    StoreFixture f;
    const QString existing = f.project(QStringLiteral("Bestaand"));
    ASSERT_TRUE(f.store.InitOpenProject(existing));

    // 003: a new project named like an existing folder creates nothing.
    f.platform.queueDialogResult(existing);
    f.store.NewProject();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().last().text,
              QStringLiteral("Het project dat je probeert aan te maken, bestaat al\rFoutcode 003"));
    EXPECT_EQ(f.store.ProjDir(), existing);

    // 002: a recent entry whose folder is gone.
    const QString gone = f.project(QStringLiteral("Weg"));
    // Opening gone makes it entry 1 of the recent list before its folder is removed.
    ASSERT_TRUE(f.store.InitOpenProject(gone));
    ASSERT_TRUE(QDir(gone).removeRecursively());
    f.store.openRecent(1);
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_TRUE(f.platform.messages().last().text.endsWith(QStringLiteral("Foutcode 002")));
    EXPECT_EQ(f.store.ProjDir(), gone); // nothing else happened

    // An empty recent entry does nothing; a cancelled dialog does nothing.
    f.store.openRecent(5);
    f.store.NewProject();
    f.store.openProjectCommand();
    EXPECT_EQ(f.platform.messages().size(), 2);

    // A new project: the folder is made and opened.
    f.platform.queueDialogResult(f.projects.file(QStringLiteral("Nieuw")));
    f.store.NewProject();
    EXPECT_TRUE(QFileInfo(f.projects.file(QStringLiteral("Nieuw"))).isDir());
    EXPECT_EQ(f.store.ProjDir(), QDir::cleanPath(f.projects.file(QStringLiteral("Nieuw"))));
}

TEST(ProjectStore, ProjectSettingsAreReadAndBackupFoldersWritten) {
    StoreFixture f;
    const QString dir = f.project(QStringLiteral("Huis"));
    // Before opening, the file holds only Comfort2.
    IniFile sett(dir + QStringLiteral("/ProjSett.ini"));
    ASSERT_TRUE(sett.writeString(QStringLiteral("Comforts"), QStringLiteral("Comfort2"),
                                 QStringLiteral("Overdag"))
                    .ok());
    ASSERT_TRUE(f.store.InitOpenProject(dir));
    // Comfort2 comes from the file and the other three comfort texts are defaults.
    EXPECT_EQ(f.store.comfortTexts(),
              (QStringList{QStringLiteral("Nacht"), QStringLiteral("Overdag"),
                           QStringLiteral("Afwezig"), QStringLiteral("Standby")}));
    EXPECT_EQ(f.store.BUOrigin(), dir);
    // Each project has its own backup folder: the shared one would mix the projects' files.
    EXPECT_EQ(f.store.BUTarget(), QDir::cleanPath(f.appDir.file(QStringLiteral("backup/Huis"))));
    // The store rewrote the file after sett loaded it, so sett must read it again.
    sett.reload();
    EXPECT_EQ(sett.readString(QStringLiteral("Backup"), QStringLiteral("Origin")), dir);
    EXPECT_EQ(sett.readString(QStringLiteral("Backup"), QStringLiteral("Target")),
              f.store.BUTarget());
    EXPECT_TRUE(QFileInfo(f.appDir.file(QStringLiteral("backup/Huis"))).isDir());

    // A project folder copied from this one backs up itself, into its own folder.
    const QString copy = f.project(QStringLiteral("Huis2"));
    ASSERT_TRUE(
        QFile::copy(dir + QStringLiteral("/ProjSett.ini"), copy + QStringLiteral("/ProjSett.ini")));
    ASSERT_TRUE(f.store.InitOpenProject(copy));
    EXPECT_EQ(f.store.BUOrigin(), copy);
    EXPECT_EQ(f.store.BUTarget(), QDir::cleanPath(f.appDir.file(QStringLiteral("backup/Huis2"))));
    EXPECT_EQ(IniFile(copy + QStringLiteral("/ProjSett.ini"))
                  .readString(QStringLiteral("Backup"), QStringLiteral("Origin")),
              copy);
}

TEST(ProjectSettings, EveryKeyHasItsDefaultAndEachWriterKeepsTheRest) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("ProjSett.ini"));
    // The file does not exist yet, so every value read is a default.
    const project::ProjectSettings defaults = project::ProjectSettings::read(
        path, QStringLiteral("/opt/zvr/"), QStringLiteral("/p/Huis"));
    EXPECT_EQ(defaults.comforts.size(), 4);
    EXPECT_EQ(defaults.backupOrigin, QStringLiteral("/p/Huis"));
    // The default joins the app folder, "backup/" and the project path as given: "/opt/zvr/" +
    // "backup/" + "/p/Huis".
    EXPECT_EQ(defaults.backupTarget, QStringLiteral("/opt/zvr/backup//p/Huis"));
    EXPECT_EQ(defaults.pctouch.nw, 100);
    EXPECT_EQ(defaults.pctouch.ah, 50);
    EXPECT_EQ(defaults.pctouch.ButVOL, 10);
    EXPECT_EQ(defaults.pctouch.ButFontH, 15);
    EXPECT_EQ(defaults.pctouch.NavWidth, 220);
    EXPECT_TRUE(defaults.pctouch.ScreenSaver);
    EXPECT_EQ(defaults.pctouch.ScreenSaveT, 240);
    EXPECT_FALSE(defaults.pctouch.ButSound);
    EXPECT_EQ(defaults.pctouch.TopImage, QStringLiteral("/opt/zvr/Picture/Touch/Touch.gif"));

    // Written with CRLF line endings and naam holding é as the single Latin-1 byte 0xE9.
    test::writeFileBytes(path, "[Com]\r\nLanHost=h\r\n[Client]\r\nnaam=Caf\xE9 Jan\r\n");
    project::ProjectSettings s = project::ProjectSettings::read(path, QStringLiteral("/opt/zvr/"),
                                                                QStringLiteral("/p/Huis"));
    EXPECT_EQ(s.client.naam, QString::fromUtf8("Café Jan"));
    s.installer.inaam = QStringLiteral("Installateur");
    s.pctouch.ButSound = true;
    s.pctouch.nw = 120;
    // Each writer rewrites only its own keys; reading the file again checks that the other
    // writer's values and the Com section survived.
    ASSERT_TRUE(s.writeDossier(path).ok());
    ASSERT_TRUE(s.writePCTouch(path).ok());
    const project::ProjectSettings again = project::ProjectSettings::read(
        path, QStringLiteral("/opt/zvr/"), QStringLiteral("/p/Huis"));
    EXPECT_EQ(again.client.naam, QString::fromUtf8("Café Jan"));
    EXPECT_EQ(again.installer.inaam, QStringLiteral("Installateur"));
    EXPECT_TRUE(again.pctouch.ButSound);
    EXPECT_EQ(again.pctouch.nw, 120);
    EXPECT_EQ(IniFile(path).readString(QStringLiteral("Com"), QStringLiteral("LanHost")),
              QStringLiteral("h"));
    // The name is still stored as that Latin-1 byte with a CRLF ending after both writes.
    EXPECT_TRUE(test::readFileBytes(path).contains("naam=Caf\xE9 Jan\r\n"));
}
