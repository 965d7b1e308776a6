/*
 * Drives the change-member, remove-member and module windows through the members fixture, and
 * checks what each one sends, saves and shows. Each test opens a project of three members. It
 * makes a member current by clicking its grid row, triggers a popup action, then fills and clicks
 * the window's fields. The results are read from the recording link, the fake platform's messages
 * and calls, and the Members.xml saved on disk. The size test walks the module catalogue and
 * measures every window the registry holds for a row.
 */
#include "data/module_catalogue.h"
#include "members/ui/change_member_window.h"
#include "members/ui/remove_member_window.h"
#include "members_fixture.h"
#include "modules/ui/module_window.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zvr;
using test::MembersFixture;
using test::PlatformCallKind;

namespace {

// Group, address, name and version. The fixture builds each MemberID from group*1000+address and
// the name's first two letters, so {1, 11, "Lamp hal"} becomes "1011La".
const QList<test::FixtureMember> kMembers = {
    {0, 1, QStringLiteral("Relais zolder"), QStringLiteral("KXW_3")},
    {1, 11, QStringLiteral("Lamp hal"), QStringLiteral("KXW_3")},
    {4, 6, QStringLiteral("Sfeer avond"), QStringLiteral("SDim")},
};

// Finds the window's line edit with this object name, converting the Latin-1 name to a QString.
QLineEdit* edit(QWidget* window, const char* name) {
    return test::requireChild<QLineEdit>(window, QString::fromLatin1(name));
}

TEST(MemberWindows, ChangeWindowMovesTheMemberAndTellsTheModule) {
    MembersFixture f;
    f.open(kMembers);
    f.select(QStringLiteral("Relais zolder"));
    f.child<QAction>(QStringLiteral("pmChangeMember"))->trigger();
    auto* change = f.windows.get<members::TChangeMember>(app::WindowId::ChangeMember);
    ASSERT_TRUE(change && change->isVisible());
    edit(change, "edName")->setText(QStringLiteral("Relais zolder links"));
    edit(change, "edNewGroup")->setText(QStringLiteral("2"));
    edit(change, "edNewAddress")->setText(QStringLiteral("17"));
    test::requireChild<QPushButton>(change, QStringLiteral("btnSave"))->click();
    // Compares the whole recorded byte stream, so a missing or extra telegram for the move fails
    // the test.
    EXPECT_EQ(f.link.bytes(), QByteArray::fromHex("01f011b20100"));
    EXPECT_FALSE(change->isVisible());
    EXPECT_EQ(
        f.savedValue(QStringLiteral("Relais zolder links"), QStringLiteral("Address")).toInt(), 17);

    // Onto the lamp's place: refused with the reason, nothing sent, the window stays.
    f.link.written.clear();
    // The member is found under its new name, because the rename was saved when the first move
    // went through.
    f.select(QStringLiteral("Relais zolder links"));
    f.child<QAction>(QStringLiteral("pmChangeMember"))->trigger();
    // Group 1, address 11 is where "Lamp hal" sits, so this move must be refused.
    edit(change, "edNewGroup")->setText(QStringLiteral("1"));
    edit(change, "edNewAddress")->setText(QStringLiteral("11"));
    test::requireChild<QPushButton>(change, QStringLiteral("btnSave"))->click();
    // The link was cleared just before, so an empty list means the refused move sent nothing.
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().front().text.startsWith(
        QStringLiteral("Groep 1, adres 11 is al in gebruik door \"Lamp hal\"")));
    // The window stays open so the installer can pick another place.
    EXPECT_TRUE(change->isVisible());
}

TEST(MemberWindows, RemoveWindowAsksThenRemovesAndRefusesASceneMember) {
    MembersFixture f;
    f.open(kMembers);
    auto* removal = f.windows.get<members::TRemoveMember>(app::WindowId::RemoveMember);
    ASSERT_TRUE(removal);
    f.select(QStringLiteral("Sfeer avond"));
    f.child<QAction>(QStringLiteral("pmRemoveMember"))->trigger();
    // Two answers are queued: the first for the confirmation, the second for the notice about a
    // module's address.
    f.platform.queueAnswers({MessageAnswer::Yes, MessageAnswer::Yes});
    test::requireChild<QPushButton>(removal, QStringLiteral("btnOK"))->click();
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_EQ(f.platform.messages().at(0).text, QStringLiteral("Bent u zeker om te wissen?"));
    EXPECT_TRUE(f.platform.messages().at(1).text.startsWith(
        QStringLiteral("Dit adres hoort bij een module en wordt in principe niet verwijderd.")));
    // The name is still in Members.xml, so the scene member was kept even though both questions
    // got Yes.
    EXPECT_FALSE(f.savedValue(QStringLiteral("Sfeer avond"), QStringLiteral("Name")).isNull());

    // The relay window has been shown; the wind sensor's too, whose rows a removal leaves.
    auto* relay = f.windows.get<modules::TModuleWindow>(app::WindowId::KXW);
    auto* wind = f.windows.get<modules::TModuleWindow>(app::WindowId::AYR);
    ASSERT_TRUE(relay && wind);
    // Each window is shown and closed once, so First() is false for both before the removal.
    for (auto* w : {relay, wind}) {
        w->show();
        w->close();
        ASSERT_FALSE(w->First());
    }

    f.platform.clearCalls();
    f.select(QStringLiteral("Lamp hal"));
    f.child<QAction>(QStringLiteral("pmRemoveMember"))->trigger();
    f.platform.queueAnswer(MessageAnswer::Yes);
    test::requireChild<QPushButton>(removal, QStringLiteral("btnOK"))->click();
    EXPECT_FALSE(removal->isVisible());
    // After "Lamp hal" is removed, only the relay window reports First() again; the wind sensor's
    // window is left as it was.
    EXPECT_TRUE(relay->First());
    EXPECT_FALSE(wind->First());
    EXPECT_TRUE(f.savedValue(QStringLiteral("Lamp hal"), QStringLiteral("Name")).isNull());
    EXPECT_FALSE(f.gridNames().contains(QStringLiteral("Lamp hal")));

    // The help page is matched only by its ending, so the project or program folder in front of it
    // does not matter.
    test::requireChild<QPushButton>(removal, QStringLiteral("btnHelp"))->click();
    const auto opened = f.platform.calls(PlatformCallKind::OpenDocument);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(
        opened[0].arguments.at(0).endsWith(QStringLiteral("hoofdstuk3/3.1.3_wissen_adressen.htm")));
}

} // namespace

namespace {

// Every module window opens on an installer's laptop: at its default size it fits a
// 1366 x 768 screen, and it can be made no smaller than what still fits.
TEST(ModuleWindowSizes, EveryModuleWindowFitsALaptopScreen) {
    MembersFixture f;
    f.open(kMembers);
    int windows = 0;
    for (const data::ModuleTypeRow& row : data::moduleCatalogue()) {
        // A catalogue row without a window id, or with an id the registry has no window for, is
        // skipped and not counted.
        auto* window = row.window ? f.windows.window(*row.window) : nullptr;
        if (!window)
            continue;
        ++windows;
        // expandedTo takes the larger of the size hint and the explicit minimum in each dimension.
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        EXPECT_LE(least.width(), 1366) << row.name.toStdString();
        // The height limit is 40 pixels less than the screen's 768.
        EXPECT_LE(least.height(), 768 - 40) << row.name.toStdString();
        EXPECT_LE(window->width(), 1366) << row.name.toStdString();
        EXPECT_LE(window->height(), 768) << row.name.toStdString();
    }
    // At least five windows must have been measured, so an empty catalogue or registry cannot pass
    // without checking anything.
    EXPECT_GE(windows, 5);
}

} // namespace
