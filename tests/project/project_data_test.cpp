/*
 * Checks that a member posted to an open project is written to the project folder straight away,
 * that every member view sees it, and that live panel state survives a reload caused by another
 * member's edit. Each test builds a Program, which holds a temporary app folder, a fake platform
 * that records messages, and a ProjectData and ProjectStore that share that folder and are
 * connected to each other. A project must be opened with InitOpenProject before any table is used.
 * An empty message list on the fake platform is taken to mean that opening raised no error.
 */
#include "data/datapacket/datapacket.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::project::ProjectData;
using zvr::project::ProjectStore;

namespace {

// Members are built in declaration order. appDir must come first because data and store take its
// path, and data must come before store because store takes its address.
struct Program {
    test::TempDir appDir;
    test::FakePlatform platform;
    ProjectData data{appDir.pathWithSeparator()};
    ProjectStore store{appDir.pathWithSeparator(), platform, &data, nullptr};
    // The connection is made in the constructor body, once both data and store have been fully
    // built.
    Program() { data.connectStore(store); }
};

} // namespace

TEST(ProjectData, AMemberPostIsWrittenAtOnceAndSeenByEveryView) {
    Program p;
    test::TempDir projects;
    const QString dir = projects.file(QStringLiteral("Huis"));
    QDir().mkpath(dir);
    ASSERT_TRUE(p.store.InitOpenProject(dir));
    EXPECT_TRUE(p.platform.messages().isEmpty());

    data::Table* members = p.data.project().cdsMembers();
    ASSERT_TRUE(members->append());
    members->setValue(QStringLiteral("MemberID"), QStringLiteral("3010KeKX"));
    members->setValue(QStringLiteral("Name"), QStringLiteral("Keuken"));
    members->setValue(QStringLiteral("Group"), 3);
    members->setValue(QStringLiteral("Address"), 10);
    members->setValue(QStringLiteral("Version"), QStringLiteral("KXW_3"));
    // Nothing else is called after the post: the file read below must already hold the row.
    ASSERT_TRUE(members->post().ok());

    const auto file = datapacket::readFile(dir + QStringLiteral("/Members.xml"));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->rows.size(), 1);
    // Every view listed by memberViews must count the new row; the view's component name in the
    // failure text shows which one fell behind.
    for (data::Table* view : p.data.memberViews()) {
        EXPECT_EQ(view->totalRowCount(), 1) << view->componentName().toStdString();
    }
    const auto found = p.data.project().findMember(QStringLiteral("3010KeKX"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, QStringLiteral("Keuken"));
}

TEST(ProjectData, AWindowsProjectWithLowerCaseNamesOpensWithItsMembers) {
    Program p;
    test::TempDir projects;
    const QString dir = projects.file(QStringLiteral("VanWindows"));
    {
        // A separate Program writes the project inside this block and is destroyed at its closing
        // brace, before the files are renamed and opened by p.
        Program writer;
        QDir().mkpath(dir);
        ASSERT_TRUE(writer.store.InitOpenProject(dir));
        data::Table* members = writer.data.project().cdsMembers();
        for (int address : {10, 11}) {
            ASSERT_TRUE(members->append());
            members->setValue(QStringLiteral("MemberID"), QStringLiteral("m%1").arg(address));
            members->setValue(QStringLiteral("Name"), QStringLiteral("Lamp %1").arg(address));
            members->setValue(QStringLiteral("Group"), 1);
            members->setValue(QStringLiteral("Address"), address);
            ASSERT_TRUE(members->post().ok());
        }
    }
    // Every file in the project folder is renamed to lower case, so the open below has to find
    // members.xml instead of Members.xml.
    for (const QString& name : QDir(dir).entryList(QDir::Files))
        QFile::rename(dir + QLatin1Char('/') + name, dir + QLatin1Char('/') + name.toLower());
    ASSERT_TRUE(QFileInfo::exists(dir + QStringLiteral("/members.xml")));

    ASSERT_TRUE(p.store.InitOpenProject(dir));
    EXPECT_TRUE(p.platform.messages().isEmpty());
    EXPECT_EQ(p.data.project().cdsMembers()->recordCount(), 2);
    // Opening must not have created a second, capitalised Members.xml next to the lower-case file
    // it read.
    EXPECT_FALSE(QDir(dir).entryList(QDir::Files).contains(QStringLiteral("Members.xml")));
}

TEST(ProjectData, TheTouchPanelsLiveStateSurvivesAnotherMembersEdit) {
    Program p;
    test::TempDir projects;
    const QString dir = projects.file(QStringLiteral("Huis"));
    QDir().mkpath(dir);
    ASSERT_TRUE(p.store.InitOpenProject(dir));
    data::Table* members = p.data.project().cdsMembers();
    // A failed ASSERT inside this lambda returns only from the lambda, not from the test.
    const auto add = [&](const char* id, const char* name, int group, int address) {
        ASSERT_TRUE(members->append());
        members->setValue(QStringLiteral("MemberID"), QString::fromLatin1(id));
        members->setValue(QStringLiteral("Name"), QString::fromLatin1(name));
        members->setValue(QStringLiteral("Group"), group);
        members->setValue(QStringLiteral("Address"), address);
        members->setValue(QStringLiteral("Version"), QStringLiteral("KXW_3"));
        ASSERT_TRUE(members->post().ok());
    };
    add("3010KeKX", "Keuken", 3, 10);
    add("0001HaKX", "Hal", 0, 1);

    // A Set from the bus: the interpreter keeps the member's state in the panel's view.
    data::Table* view = p.data.pctouch().cdsLookup1();
    // Gives an invalid QVariant when the member has no row in the view, so the result can be
    // compared with true either way.
    const auto liveState = [&](const char* id) {
        return view->locate(QStringLiteral("MemberID"), QString::fromLatin1(id))
                   ? view->value(QStringLiteral("On_Off"))
                   : QVariant();
    };
    // The state is set on Keuken's row of the panel's lookup view alone; Hal's row is never given
    // On_Off.
    ASSERT_TRUE(view->locate(QStringLiteral("MemberID"), QStringLiteral("3010KeKX")));
    ASSERT_TRUE(view->edit());
    ASSERT_TRUE(view->setValue(QStringLiteral("On_Off"), true));
    ASSERT_TRUE(view->post().ok());
    ASSERT_EQ(liveState("3010KeKX"), QVariant(true));

    // Another member is renamed: written and reloaded, the live state stays.
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("0001HaKX")));
    ASSERT_TRUE(members->edit());
    members->setValue(QStringLiteral("Name"), QStringLiteral("Inkom"));
    ASSERT_TRUE(members->post().ok());
    // The new name in the view shows that the view was reread after the members post.
    ASSERT_TRUE(view->locate(QStringLiteral("MemberID"), QStringLiteral("0001HaKX")));
    EXPECT_EQ(view->value(QStringLiteral("Name")).toString(), QStringLiteral("Inkom"))
        << "the view was reloaded";
    EXPECT_EQ(liveState("3010KeKX"), QVariant(true));
    EXPECT_NE(liveState("0001HaKX"), QVariant(true));
}
