/*
 * Tests how the lookup window, bus monitor, search-member window and module windows are joined
 * through a shared ActionHandOver. The fixture gives the context the hand-over, builds the receive
 * path from that context, and opens two members. Tests pick a member either by clicking the lookup
 * grid or by calling deliverTarget for a lookup mode. They then check which window opens, on which
 * member, page or filter, and what values get written into the module tables.
 */
#include "app/receive_path.h"
#include "bus/ui/bus_monitor.h"
#include "members/action_handover.h"
#include "members/ui/auto_prog_window.h"
#include "members/ui/lookup_window.h"
#include "members/ui/search_member_window.h"
#include "members_fixture.h"
#include "modules/ui/btq_window.h"
#include "modules/ui/kxw_window.h"
#include "support/members_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace zvr;

// The program's windows with the hand-over and the receive side, as the program entry
// makes them.
struct LookupWiring : ::testing::Test {
    // Members are destroyed in reverse declaration order, so declaring handOver before f makes it
    // die after f.
    members::ActionHandOver handOver; // outlives the windows
    test::MembersFixture f;
    // Built in SetUp because it needs the context after the hand-over has been set on it.
    std::unique_ptr<app::ReceivePath> receive;

    void SetUp() override {
        // The hand-over must be set before ReceivePath is built from the context.
        f.context.handOver = &handOver;
        receive = std::make_unique<app::ReceivePath>(f.context);
        // The second member is the one found later by key {3, 5} in cdsMembersIndexGroupAddress.
        f.open({{1, 10, QStringLiteral("Lamp hal"), QStringLiteral("KXW_3")},
                {3, 5, QStringLiteral("Dimmer salon"), QStringLiteral("GLO2P_1")}});
    }
};

// Triggering the monitor's search opens the lookup in bus-monitor mode; clicking a grid row sets
// the monitor's filters from that member and hides the lookup.
TEST_F(LookupWiring, BusMonitorSearchOpensTheLookupAndFiltersTheLogOnThePickedMember) {
    auto* monitor = f.windows.get<bus::TBusMonitor>(app::WindowId::BusMonitor);
    auto* lookup = f.windows.get<members::TLookup>(app::WindowId::Lookup);
    ASSERT_TRUE(monitor);
    ASSERT_TRUE(lookup);
    auto* search = test::requireChild<QAction>(monitor, QStringLiteral("mSearchMember"));
    ASSERT_TRUE(search->isEnabled());
    search->trigger();
    EXPECT_TRUE(lookup->isVisible());
    EXPECT_EQ(lookup->RetVal, members::kLookupModeBusMonitor);

    auto* grid = test::requireChild<QTableView>(lookup, QStringLiteral("DBGrid1"));
    // The row is searched by the name in column 2 because the test does not fix the grid order; -1
    // means not found.
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->model()->index(r, 2).data().toString() == QStringLiteral("Dimmer salon"))
            row = r;
    }
    ASSERT_GE(row, 0);
    // The clicked signal is emitted directly, as the view would on a mouse click.
    emit grid->clicked(grid->model()->index(row, 2));
    // Member {3, 5} gives filta 5 and filtg 3: the second key part goes to filta and the first to
    // filtg.
    EXPECT_EQ(monitor->filta(), QStringLiteral("5"));
    EXPECT_EQ(monitor->filtg(), QStringLiteral("3"));
    EXPECT_FALSE(lookup->isVisible());
}

// A KXW row owned by Lamp hal, with action 42, points at the dimmer. Delivering the dimmer in
// member-search mode must list that row and open the relay window on its owner.
TEST_F(LookupWiring, MemberSearchModeShowsTheSearchWindowAndSearchesThePickedMember) {
    ASSERT_TRUE(f.windows.get<members::TLookup>(app::WindowId::Lookup));
    auto* search = f.windows.get<members::TSearchMember>(app::WindowId::SearchMember);
    ASSERT_TRUE(search);
    data::Table* kxw = f.data.project().cdsKXW();
    ASSERT_TRUE(f.project.openTable(kxw).ok());
    // Locating Lamp hal makes it the current member, so the KXW row appended next belongs to it.
    ASSERT_TRUE(f.members().locate(QStringLiteral("Name"), QStringLiteral("Lamp hal")));
    const QString lamp = f.members().value(QStringLiteral("MemberID")).toString();
    ASSERT_TRUE(kxw->append());
    kxw->setValue(QStringLiteral("ActionNr"), 42);
    // The dimmer's MemberID is read through the group-address index with key {3, 5}.
    const QString dimmer =
        f.data.project()
            .cdsMembers()
            ->rowValue(f.data.project().cdsMembers()->findKey(
                           QStringLiteral("cdsMembersIndexGroupAddress"), {3, 5}),
                       QStringLiteral("MemberID"))
            .toString();
    // ActionID points the action at the dimmer, which is what the member search finds.
    kxw->setValue(QStringLiteral("ActionID"), dimmer);
    ASSERT_TRUE(kxw->post().ok());

    EXPECT_TRUE(handOver.hasTargetReceiver(members::kLookupModeMemberSearch));
    members::PickedMember picked;
    picked.memberId = dimmer;
    handOver.deliverTarget(members::kLookupModeMemberSearch, picked);
    // An empty message list shows that the delivery raised no message box.
    EXPECT_TRUE(f.platform.messages().isEmpty());
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(test::requireChild<QLineEdit>(search, QStringLiteral("edName"))->text(),
              QStringLiteral("Dimmer salon"));
    // One KXW row refers to the dimmer, so the count is 1. Only rbKXW is enabled because no BTQ
    // row refers to it.
    EXPECT_EQ(test::requireChild<QLabel>(search, QStringLiteral("lblCountKXW"))->text(),
              QStringLiteral("1"));
    EXPECT_TRUE(test::requireChild<QRadioButton>(search, QStringLiteral("rbKXW"))->isEnabled());
    EXPECT_FALSE(test::requireChild<QRadioButton>(search, QStringLiteral("rbBTQ"))->isEnabled());
    // The row is listed, and a click on it opens the relay window on its member and on the
    // page that shows slot 42 (LOOP).
    test::requireChild<QRadioButton>(search, QStringLiteral("rbKXW"))->click();
    EXPECT_FALSE(test::requireChild<QTableView>(search, QStringLiteral("dbgKXW"))->isHidden());
    auto* relay = f.windows.get<modules::TKXW>(app::WindowId::KXW);
    ASSERT_TRUE(relay);
    // Opening row 0 shows the relay window on the row's owner, Lamp hal, not on the searched
    // dimmer, and on the Loop page that holds slot 42.
    EXPECT_TRUE(search->openRow(QStringLiteral("KXW"), 0));
    EXPECT_TRUE(relay->isVisible());
    EXPECT_EQ(relay->RememberID(), lamp);
    EXPECT_EQ(relay->page(), modules::RelayPage::Loop);
    // The members table's current record is moved to the owner as well.
    EXPECT_EQ(f.members().value(QStringLiteral("MemberID")).toString(), lamp);
    relay->close();
}

// After SelectSetReset, btnSet on the AutoProg window opens the lookup in target mode and writes
// 48 into the current KXW row's Function field.
TEST_F(LookupWiring, TheChoosersJoinTheWindowsAndOpenTheLookup) {
    ASSERT_TRUE(f.windows.has(app::WindowId::DataBox));
    auto* autoProg = f.windows.get<members::TAutoProg>(app::WindowId::AutoProg);
    auto* lookup = f.windows.get<members::TLookup>(app::WindowId::Lookup);
    ASSERT_TRUE(autoProg);
    data::Table* kxw = f.data.project().cdsKXW();
    ASSERT_TRUE(f.project.openTable(kxw).ok());
    ASSERT_TRUE(f.members().locate(QStringLiteral("Name"), QStringLiteral("Lamp hal")));
    ASSERT_TRUE(kxw->append());
    kxw->setValue(QStringLiteral("ActionNr"), 42);
    ASSERT_TRUE(kxw->post().ok());
    // The hand-over is given the table that the chooser writes into.
    handOver.setTable(kxw);

    autoProg->SelectSetReset();
    f.windows.show(app::WindowId::AutoProg);
    test::requireChild<QAbstractButton>(autoProg, QStringLiteral("btnSet"))->click();
    EXPECT_TRUE(lookup->isVisible());
    EXPECT_EQ(lookup->RetVal, members::kLookupModeTarget);
    EXPECT_EQ(kxw->value(QStringLiteral("Function")).toInt(), 48);
}

// A push-button member with 4 pins owns a BTQ row on switch 2, register 2, that points at the
// dimmer. The search must open TBTQ on that member's Knoppen page, filtered to switch 2.
TEST_F(LookupWiring, TheSearchJumpsIntoThePushButtonWindowOnTheSwitchOfTheFoundRegister) {
    auto* search = f.windows.get<members::TSearchMember>(app::WindowId::SearchMember);
    auto* buttons = f.windows.get<modules::TBTQ>(app::WindowId::BTQ);
    ASSERT_TRUE(search && buttons);
    data::Table& members = f.members();
    ASSERT_NO_FATAL_FAILURE(test::appendMembers(
        members, {{"0005Dr", "Drukknop keuken", 0, 5, "BTQ_23", {{"Pins", 4}}}}));
    const QString dimmer =
        members
            .rowValue(members.findKey(QStringLiteral("cdsMembersIndexGroupAddress"), {3, 5}),
                      QStringLiteral("MemberID"))
            .toString();
    data::Table* btq = f.data.project().cdsBtq();
    ASSERT_TRUE(f.project.openTable(btq).ok());
    // Locating the new member makes the BTQ row appended next belong to it.
    ASSERT_TRUE(members.locate(QStringLiteral("MemberID"), QStringLiteral("0005Dr")));
    ASSERT_TRUE(btq->append());
    btq->setValue(QStringLiteral("ActionNr"), 13);
    btq->setValue(QStringLiteral("Switch"), 2);
    btq->setValue(QStringLiteral("Register"), 2);
    btq->setValue(QStringLiteral("On_Off"), true);
    btq->setValue(QStringLiteral("ActionID"), dimmer);
    ASSERT_TRUE(btq->post().ok());

    members::PickedMember picked;
    picked.memberId = dimmer;
    handOver.deliverTarget(members::kLookupModeMemberSearch, picked);
    EXPECT_TRUE(test::requireChild<QRadioButton>(search, QStringLiteral("rbBTQ"))->isEnabled());
    test::requireChild<QRadioButton>(search, QStringLiteral("rbBTQ"))->click();
    EXPECT_TRUE(search->openRow(QStringLiteral("BTQ"), 0));
    EXPECT_TRUE(buttons->isVisible());
    EXPECT_EQ(buttons->RememberID(), QStringLiteral("0005Dr"));
    EXPECT_EQ(buttons->page(), modules::TBTQ::Page::Knoppen);
    // The filter is built from the row's Switch value, 2.
    EXPECT_EQ(buttons->filterExp(), QStringLiteral("Switch=2"));
    buttons->close();
}
