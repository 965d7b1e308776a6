/*
 * Exercises the members part of the main form from end to end: grid columns, sorting, filters, the
 * parameter panel that follows the current member, the command buttons and their telegrams,
 * dispatch to module windows, PDF lists, the popup menu and the module state marks. Each test
 * builds a MembersFixture and opens kHouse or its own member list. It makes a member current with
 * select, then acts through widgets and actions found by object name. Results are read back from
 * the recording link, the bus monitor, the fake platform's messages and calls, the grid model, and
 * Members.xml on disk through savedValue.
 */
#include "members_fixture.h"

#include "app/module_state_marks.h"
#include "bus/bus_peer.h"
#include "bus/sequences.h"
#include "data/qt_printers.h"
#include "data/table_model.h"
#include "modules/commissioning.h"
#include "modules/member_module.h"
#include "modules/module_state.h"
#include "modules/ui/audio_windows.h"
#include "modules/ui/btq_window.h"
#include "modules/ui/kxw_window.h"
#include "modules/ui/old_logic_window.h"
#include "project/known_images.h"
#include "reports/pdf_text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <string_view>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::app;
using zvr::test::FixtureMember;
using zvr::test::MembersFixture;
using zvr::test::PlatformCallKind;

namespace {

// Ten members given as group, address, name and version. Only "Drukknop hal" (3) and "Relais
// keuken" (12) get a member type; the rest default to 0. Their MemberIDs follow group*1000+address
// plus two letters, so "Dimmer living" at group 3, address 20 becomes "3020Di".
const QList<FixtureMember> kHouse = {
    {0, 5, "Drukknop hal", "BTQ_23", 3}, {1, 10, "Relais keuken", "KXW_3", 12},
    {1, 11, "Beweging inkom", "PXR_2"},  {3, 20, "Dimmer living", "GLO2P_13"},
    {5, 1, "Tuin 's avonds", "KXW_2"},   {5, 2, "Poort", "VirtX"},
    {6, 1, "Oude logica", "Q_1.125"},    {7, 1, "Afstandsbediening", "hc_1.2"},
    {8, 1, "ArtSound", "GWK24_1"},       {9, 1, "Knop oud", "kb_1.5"},
};

// The grid's first order is ascending by group then address, which is kHouse's own order;
// reversed, it is the order after one click on the Ad title.
const QStringList kHouseOrder = {
    "Drukknop hal", "Relais keuken", "Beweging inkom",    "Dimmer living", "Tuin 's avonds",
    "Poort",        "Oude logica",   "Afstandsbediening", "ArtSound",      "Knop oud"};

// Turns a telegram sequence into spaced hex, so a failing EXPECT_EQ prints readable bytes on both
// sides.
QByteArray hex(const bus::Sequence& telegrams) {
    return bus::toBytes(telegrams).toHex(' ');
}

// Lists the enabled command buttons in this fixed caption order, looked up as "btn" plus the
// caption, so every expected list must keep the same order.
QStringList enabledButtons(MembersFixture& f) {
    QStringList names;
    for (const char* caption : {"Initialiseer", "Parameters", "Versie", "Reboot", "Status",
                                "Toggle", "Set", "Reset", "Dimmer", "Timer"}) {
        if (f.child<QPushButton>(QStringLiteral("btn") + QLatin1String(caption))->isEnabled())
            names << QString::fromLatin1(caption);
    }
    return names;
}

// The numbers, 1 to 16 ascending, of the parameter check boxes that are enabled.
QList<int> enabledParameters(MembersFixture& f) {
    QList<int> numbers;
    for (int n = 1; n <= 16; ++n) {
        if (f.child<QCheckBox>(QStringLiteral("cbParameter%1").arg(n))->isEnabled())
            numbers << n;
    }
    return numbers;
}

// The parameter check box n, named "cbParameter" followed by the number.
QCheckBox* parameter(MembersFixture& f, int n) {
    return f.child<QCheckBox>(QStringLiteral("cbParameter%1").arg(n));
}

// isVisibleTo is relative to the main form, so it answers even while the form is not shown on
// screen.
bool logicTextsShown(MembersFixture& f) {
    return f.child<QLineEdit>(QStringLiteral("edAndText"))->isVisibleTo(f.main);
}

} // namespace

TEST(MembersGrid, SixColumnsWithTheirTitlesReadOnlyUntilMadeEditable) {
    MembersFixture f;
    f.open(kHouse);
    QAbstractItemModel* model = f.grid()->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    // The grid has exactly six columns; the Dutch titles are matched as they stand.
    EXPECT_EQ(titles, (QStringList{"Gr", "Ad", "Omschrijving", "Versie", "Pins", "On_Off"}));
    EXPECT_EQ(f.gridNames(), kHouseOrder);
    // Row 1 is "Relais keuken": group 1, address 10, version KXW_3.
    EXPECT_EQ(model->index(1, 0).data().toInt(), 1);
    EXPECT_EQ(model->index(1, 1).data().toInt(), 10);
    EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral("KXW_3"));
    // The grid starts read-only.
    EXPECT_FALSE(model->flags(model->index(1, 2)) & Qt::ItemIsEditable);

    auto* editable = f.child<QAction>(QStringLiteral("mEditableGrid"));
    ASSERT_TRUE(editable->isEnabled());
    // Making the grid editable also disables the action, so it works only once per session.
    editable->trigger();
    EXPECT_TRUE(model->flags(model->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(editable->isEnabled());
    // An edit made through the model is written to the table and saved, which is why the member's
    // version can be read back under its new name.
    ASSERT_TRUE(model->setData(model->index(1, 2), QStringLiteral("Relais keuken links")));
    EXPECT_EQ(f.savedValue(QStringLiteral("Relais keuken links"), QStringLiteral("Version")),
              QVariant(QStringLiteral("KXW_3")));
}

TEST(MembersPanel, FollowsTheCurrentMemberBTQ23ThenKXW3ThenPXR) {
    MembersFixture f;
    // Versions.ini gives member type 3 a caption. "Drukknop hal" has type 3 and shows that
    // caption; "Relais keuken" has type 12, which has no entry, so its label is empty.
    f.writeIni(QStringLiteral("Versions.ini"), QStringLiteral("MemberTypeDutch"),
               QStringLiteral("3"), QStringLiteral("Drukknopmodule"));
    f.open(kHouse);

    f.select(QStringLiteral("Drukknop hal"));
    EXPECT_EQ(enabledButtons(f), (QStringList{"Initialiseer", "Parameters", "Versie", "Reboot"}));
    // BTQ_23 uses only parameters 1 and 2; unused boxes show the caption ".".
    EXPECT_EQ(enabledParameters(f), (QList<int>{1, 2}));
    EXPECT_EQ(parameter(f, 1)->text(), QStringLiteral("SoftTimer actief"));
    EXPECT_EQ(parameter(f, 2)->text(), QStringLiteral("SoftTimer in minuten"));
    EXPECT_EQ(parameter(f, 3)->text(), QStringLiteral("."));
    EXPECT_FALSE(logicTextsShown(f));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblMemberType"))->text(),
              QStringLiteral("Drukknopmodule"));
    EXPECT_FALSE(f.child<QAction>(QStringLiteral("mSendSet"))->isEnabled());

    f.select(QStringLiteral("Relais keuken"));
    EXPECT_EQ(enabledButtons(f), (QStringList{"Initialiseer", "Parameters", "Versie", "Reboot",
                                              "Status", "Toggle", "Set", "Reset", "Timer"}));
    // KXW_3 enables 1 to 6 and 9 to 11. Box 9 carries the And function, and the logic text fields
    // appear with it.
    EXPECT_EQ(enabledParameters(f), (QList<int>{1, 2, 3, 4, 5, 6, 9, 10, 11}));
    EXPECT_EQ(parameter(f, 9)->text(), QStringLiteral("And functie gebruiken"));
    EXPECT_TRUE(logicTextsShown(f));
    EXPECT_EQ(parameter(f, 4)->toolTip(),
              QStringLiteral("Rolluikfunctie zorgt ervoor dat aansturen van de module automatisch "
                             "in timermode gaat\nZet hiervoor de timerwaarde op een correcte "
                             "instelling\nDe ventilatorfunctie wordt automatisch uitgeschakeld"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblMemberType"))->text(), QString());
    for (const char* item : {"mSendToggle", "mSendSet", "mSendReset", "mAskStatus"})
        EXPECT_TRUE(f.child<QAction>(QString::fromLatin1(item))->isEnabled()) << item;

    // Moving to the PXR member hides the logic texts again and resets box 9's caption and tooltip,
    // so nothing from the relay member is left behind.
    f.select(QStringLiteral("Beweging inkom"));
    EXPECT_FALSE(logicTextsShown(f));
    EXPECT_EQ(enabledParameters(f), (QList<int>{1, 2, 3}));
    EXPECT_EQ(parameter(f, 9)->text(), QStringLiteral("."));
    EXPECT_EQ(parameter(f, 9)->toolTip(), QString());
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("lblUpgrade"))->isVisibleTo(f.main));

    // GLO2P_13 enables the first eight boxes and the Dimmer button.
    f.select(QStringLiteral("Dimmer living"));
    EXPECT_EQ(enabledParameters(f), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("btnDimmer"))->isEnabled());

    // The remote-control member has no Initialiseer button, and its boxes carry values as
    // captions, such as "16" on box 12.
    f.select(QStringLiteral("Afstandsbediening"));
    EXPECT_EQ(enabledButtons(f), (QStringList{"Parameters", "Versie", "Reboot"}));
    EXPECT_EQ(parameter(f, 1)->text(), QStringLiteral(" "));
    EXPECT_EQ(parameter(f, 12)->text(), QStringLiteral("16"));
    EXPECT_EQ(parameter(f, 16)->toolTip(), QStringLiteral("Voeg deze waarde toe aan de RC5 groep"));
}

TEST(MembersPanel, LegacyLogicModuleGetsParam15OnAndItsFunctionsExcludeEachOther) {
    MembersFixture f;
    f.open(kHouse);
    f.select(QStringLiteral("Oude logica"));
    EXPECT_TRUE(logicTextsShown(f));
    // Param15 is ticked only after the selection has been handled, so the test waits for it
    // instead of checking at once; it is then saved as true.
    ASSERT_TRUE(test::waitUntil([&] { return parameter(f, 15)->isChecked(); }));
    EXPECT_EQ(f.savedValue(QStringLiteral("Oude logica"), QStringLiteral("Param15")),
              QVariant(true));
    // Boxes 6, 11 and 16 stay disabled for Q_1.125.
    EXPECT_EQ(enabledParameters(f), (QList<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15}));

    // Ticking box 9 is posted at once, so the table is back in Browse. It also disables 10 and 12,
    // the functions that exclude it.
    parameter(f, 9)->click();
    EXPECT_EQ(f.members().state(), data::Table::State::Browse);
    EXPECT_EQ(f.savedValue(QStringLiteral("Oude logica"), QStringLiteral("Param9")),
              QVariant(true));
    EXPECT_EQ(enabledParameters(f), (QList<int>{1, 2, 3, 4, 5, 7, 8, 9, 13, 14, 15}));
    // Unticking box 9 enables box 12 again.
    parameter(f, 9)->click();
    EXPECT_TRUE(parameter(f, 12)->isEnabled());

    // A member without a rule: everything off, the captions ".", the notice hidden.
    f.select(QStringLiteral("Poort"));
    EXPECT_EQ(enabledButtons(f), (QStringList{"Toggle", "Set", "Reset", "Timer"}));
    EXPECT_TRUE(enabledParameters(f).isEmpty());
    EXPECT_FALSE(parameter(f, 15)->isChecked());
}

TEST(MembersDetails, BoundToTheCurrentMemberAndMovedWithF4AndF5) {
    MembersFixture f;
    f.open(kHouse);
    f.select(QStringLiteral("Relais keuken"));
    auto* memberId = f.child<QLineEdit>(QStringLiteral("edMemberID"));
    EXPECT_TRUE(memberId->isReadOnly());
    // The read-only MemberID "1010Re" comes from 1*1000+10 and "Re".
    EXPECT_EQ(memberId->text(), QStringLiteral("1010Re"));
    auto* info = f.child<QLineEdit>(QStringLiteral("edAdditionalInfo"));
    EXPECT_EQ(info->toolTip(),
              QStringLiteral("Hier kan je bijkomende, algemene info over de member ingeven."));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edPowerInfo"))->toolTip(),
              QStringLiteral("Bijkomende informatie, bv identificatie van het vermogen"));
    EXPECT_TRUE(info->isEnabled());
    QTest::keyClicks(info, QStringLiteral("boven de gootsteen"));
    // keyClicks only types characters, so the test emits editingFinished itself; the field is
    // saved on that signal.
    Q_EMIT info->editingFinished();
    EXPECT_EQ(f.savedValue(QStringLiteral("Relais keuken"), QStringLiteral("AdditionalInfo")),
              QVariant(QStringLiteral("boven de gootsteen")));
    // The On_Off box is saved as soon as it is clicked.
    f.child<QCheckBox>(QStringLiteral("cbOn_Off"))->click();
    EXPECT_EQ(f.savedValue(QStringLiteral("Relais keuken"), QStringLiteral("On_Off")),
              QVariant(true));

    // mNextLine moves from row 1 to row 2, and the info field now shows the empty text of the new
    // member.
    f.child<QAction>(QStringLiteral("mNextLine"))->trigger();
    EXPECT_EQ(f.members().value(QStringLiteral("Name")).toString(),
              QStringLiteral("Beweging inkom"));
    EXPECT_EQ(f.grid()->currentIndex().row(), 2);
    EXPECT_EQ(info->text(), QString());
    f.child<QAction>(QStringLiteral("mPreviousLine"))->trigger();
    // Two steps back from row 2 reach row 0, "Drukknop hal".
    f.child<QAction>(QStringLiteral("mPreviousLine"))->trigger();
    EXPECT_EQ(f.members().value(QStringLiteral("Name")).toString(), QStringLiteral("Drukknop hal"));
    EXPECT_EQ(f.child<QAction>(QStringLiteral("mPreviousLine"))->shortcut(),
              QKeySequence(Qt::Key_F4));
}

TEST(MembersSorting, TitlesSwitchTheOrderAndTheAddressTitleTwiceReturnsToAscending) {
    MembersFixture f;
    f.open(kHouse);
    QHeaderView* header = f.grid()->horizontalHeader();
    QStringList descending = kHouseOrder;
    std::reverse(descending.begin(), descending.end());

    // The grid already ascends by address, so the first click on Ad sorts it descending, and a
    // second click returns it to ascending.
    Q_EMIT header->sectionClicked(1); // Ad
    EXPECT_EQ(f.gridNames(), descending);
    Q_EMIT header->sectionClicked(1);
    EXPECT_EQ(f.gridNames(), kHouseOrder);
    // Gr sorts descending on its first click here, and its ties within groups 1 and 5 come out
    // reversed as well.
    Q_EMIT header->sectionClicked(0); // Gr
    EXPECT_EQ(f.gridNames(), descending);

    QStringList byName = kHouseOrder;
    // The expected order compares names without regard to case.
    std::sort(byName.begin(), byName.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    Q_EMIT header->sectionClicked(2); // Omschrijving
    EXPECT_EQ(f.gridNames(), byName);
    // The Versie and On_Off titles are not sort keys, so clicking them leaves the name order as it
    // was.
    Q_EMIT header->sectionClicked(3); // Versie: nothing
    Q_EMIT header->sectionClicked(5);
    EXPECT_EQ(f.gridNames(), byName);
    // Clicking the name title a second time reverses the name order.
    Q_EMIT header->sectionClicked(2);
    std::reverse(byName.begin(), byName.end());
    EXPECT_EQ(f.gridNames(), byName);
}

TEST(MembersFilters, GroupNameVersionAndStopFilter) {
    MembersFixture f;
    f.open(kHouse);
    auto* name = f.child<QLineEdit>(QStringLiteral("edFilterName"));
    auto* group = f.child<QLineEdit>(QStringLiteral("edFilterGroup"));
    auto* version = f.child<QLineEdit>(QStringLiteral("edFilterVersion"));
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("pnlFilters"))->isEnabled());

    // The group filter "5" leaves the two members of group 5.
    QTest::keyClicks(group, QStringLiteral("5"));
    EXPECT_EQ(f.gridNames(), (QStringList{"Tuin 's avonds", "Poort"}));
    // Clearing the edit does not lift the group filter; only the stop button does.
    group->clear(); // the group filter stays in force
    EXPECT_EQ(f.gridNames(), (QStringList{"Tuin 's avonds", "Poort"}));

    // The name filter matches a part of the name without regard to case: "'S AV" finds "'s
    // avonds".
    QTest::keyClicks(name, QStringLiteral("'S AV"));
    EXPECT_EQ(f.gridNames(), QStringList{"Tuin 's avonds"});
    QTest::keyClicks(version, QStringLiteral("kxw"));
    // Once a version is typed, only the version filter applies: both KXW members show, and the
    // group and name filters no longer narrow the list.
    EXPECT_EQ(f.gridNames(), (QStringList{"Relais keuken", "Tuin 's avonds"}));
    // The version text becomes a prefix pattern on the table, so "kxw" matches both KXW_3 and
    // KXW_2.
    EXPECT_EQ(f.members().filter(), QStringLiteral("Version = 'kxw*'"));

    // Stop filter empties all three edits and removes the table's filter.
    f.child<QPushButton>(QStringLiteral("btnStopFilter"))->click();
    EXPECT_EQ(f.gridNames(), kHouseOrder);
    EXPECT_FALSE(f.members().isFiltered());
    EXPECT_TRUE(name->text().isEmpty() && group->text().isEmpty() && version->text().isEmpty());
}

TEST(MembersDispatch, DoubleClickOpensTheRegisteredWindowOfTheTypeWithRememberID) {
    MembersFixture f;
    f.open(kHouse);
    auto* kxw = f.windows.get<modules::TKXW>(WindowId::KXW); // the program's relay window
    ASSERT_TRUE(kxw);
    // The change-member window is registered, but no member type opens it; checking it shows that
    // a double-click opens nothing beyond its own type's window.
    QWidget* config = f.windows.window(WindowId::ChangeMember); // no member type opens it
    ASSERT_TRUE(config);

    // A type without a window (VirtX): nothing opens.
    f.select(QStringLiteral("Poort"));
    // VirtX has no window, so nothing opens and the relay window's RememberID stays empty.
    Q_EMIT f.grid()->doubleClicked(f.grid()->currentIndex());
    EXPECT_FALSE(kxw->isVisible());
    EXPECT_FALSE(config->isVisible());
    EXPECT_TRUE(kxw->RememberID().isEmpty());

    // The GWK24 variant opens the ArtSound gateway window on its member.
    auto* gwr = f.windows.get<modules::TGWR>(WindowId::GWR);
    ASSERT_TRUE(gwr);
    f.select(QStringLiteral("ArtSound"));
    const QString gatewayId = f.members().value(QStringLiteral("MemberID")).toString();
    // GWK24_1 opens the GWR window on the gateway's MemberID.
    Q_EMIT f.grid()->doubleClicked(f.grid()->currentIndex());
    EXPECT_TRUE(gwr->isVisible());
    EXPECT_EQ(gwr->RememberID(), gatewayId);
    gwr->close();

    // The push-button window opens on its member.
    auto* btq = f.windows.get<modules::TBTQ>(WindowId::BTQ);
    ASSERT_TRUE(btq);
    f.select(QStringLiteral("Drukknop hal"));
    const QString buttonId = f.members().value(QStringLiteral("MemberID")).toString();
    Q_EMIT f.grid()->doubleClicked(f.grid()->currentIndex());
    EXPECT_TRUE(btq->isVisible());
    EXPECT_EQ(btq->RememberID(), buttonId);
    // Opening a module window leaves the same member current in the members table.
    EXPECT_EQ(f.members().value(QStringLiteral("MemberID")).toString(), buttonId);
    btq->close();

    f.select(QStringLiteral("Relais keuken"));
    const QString memberId = f.members().value(QStringLiteral("MemberID")).toString();
    Q_EMIT f.grid()->doubleClicked(f.grid()->currentIndex());
    EXPECT_EQ(kxw->RememberID(), memberId);
    EXPECT_TRUE(kxw->isVisible());
    EXPECT_FALSE(config->isVisible());
    // The relay window shows the relay members, on the member double-clicked.
    EXPECT_EQ(f.members().value(QStringLiteral("MemberID")).toString(), memberId);
    kxw->close();

    // The older logic window opens on its member.
    auto* logic = f.windows.get<modules::TOldLogic>(WindowId::OldLogic);
    ASSERT_TRUE(logic);
    f.select(QStringLiteral("Oude logica"));
    const QString logicId = f.members().value(QStringLiteral("MemberID")).toString();
    Q_EMIT f.grid()->doubleClicked(f.grid()->currentIndex());
    EXPECT_TRUE(logic->isVisible());
    EXPECT_EQ(logic->RememberID(), logicId);
    // Opening the old logic window leaves the members table filtered to versions starting with
    // Q_1.
    EXPECT_EQ(f.members().filter(), QStringLiteral("version = 'Q_1*'"));
    logic->close();
}

TEST(MembersCommands, EachButtonSendsItsTelegramsAfterClearingTheBusMonitor) {
    MembersFixture f;
    f.open(kHouse);
    f.select(QStringLiteral("Relais keuken")); // group 1, address 10, KXW_3
    // Box 1 is ticked and saved first, so Parameters is sent for a member whose parameters have
    // been stored.
    parameter(f, 1)->click();
    ASSERT_EQ(f.savedValue(QStringLiteral("Relais keuken"), QStringLiteral("Param1")),
              QVariant(true));
    using T = bus::Telegram;
    // Each button with the exact telegrams it must send for the member at address 10.
    const struct {
        const char* button;
        bus::Sequence telegrams;
    } cases[] = {
        {"btnInitialiseer", {T::raw(0x00, 0xF0), T::raw(10, 0xB1), T::raw(0x01, 0x00)}},
        {"btnParameters", {T::raw(10, 0xF1), T::raw(0x01, 0x00), T::raw(0x7E, 0x00)}},
        {"btnVersie", {T::raw(0x0F, 0xE0), T::raw(10, 0xD1)}},
        {"btnReboot", {T::raw(0x10, 0xE0), T::raw(10, 0xD1)}},
        {"btnStatus", {T::raw(10, 0x51)}},
        {"btnToggle", {T::raw(10, 0x21)}},
        {"btnSet", {T::raw(10, 0x31)}},
        {"btnReset", {T::raw(10, 0x11)}},
        {"btnTimer", {T::raw(10, 0x61)}},
    };
    for (const auto& c : cases) {
        f.link.written.clear();
        // A line is added to the monitor before each click; a count of 0 afterwards shows each
        // command clears the monitor before sending.
        f.monitor.addLine(QStringLiteral("oude lijn"));
        f.child<QPushButton>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(hex(f.link.written), hex(c.telegrams)) << c.button;
        EXPECT_EQ(f.monitor.count(), 0) << c.button;
    }
    // The function keys: F7 Set, F9 Status.
    f.link.written.clear();
    f.child<QAction>(QStringLiteral("mSendSet"))->trigger();
    f.child<QAction>(QStringLiteral("mAskStatus"))->trigger();
    // The two actions send the same telegrams as the Set and Status buttons, in the order they
    // were triggered.
    EXPECT_EQ(hex(f.link.written), hex({T::raw(10, 0x31), T::raw(10, 0x51)}));

    // Dimmer, with the main window disabled while it is sent.
    f.select(QStringLiteral("Dimmer living"));
    f.link.written.clear();
    QList<bool> enabledWhileSent;
    // Records whether the main form was enabled each time a sequence was sent. One false entry,
    // with the form enabled again afterwards, shows it was disabled only while sending.
    QObject::connect(&f.bus.sender(), &bus::Sender::sequenceSent, f.main,
                     [&] { enabledWhileSent << f.main->isEnabled(); });
    f.child<QPushButton>(QStringLiteral("btnDimmer"))->click();
    // The dimmer command uses this member's address, 20.
    EXPECT_EQ(hex(f.link.written), hex({T::raw(20, 0x83)}));
    EXPECT_EQ(enabledWhileSent, QList<bool>{false});
    EXPECT_TRUE(f.main->isEnabled());
}

TEST(MembersCommands, AllParametersOffIsPostedAndSaved) {
    MembersFixture f;
    f.open(kHouse);
    f.select(QStringLiteral("Relais keuken"));
    for (int n : {1, 9})
        parameter(f, n)->click();
    // Turning all parameters off unticks every box, saves Param9 as false and leaves the table in
    // Browse.
    f.child<QAction>(QStringLiteral("mParametersOff"))->trigger();
    for (int n = 1; n <= 16; ++n)
        EXPECT_FALSE(parameter(f, n)->isChecked()) << n;
    EXPECT_EQ(f.savedValue(QStringLiteral("Relais keuken"), QStringLiteral("Param9")),
              QVariant(false));
    EXPECT_EQ(f.members().state(), data::Table::State::Browse);
}

TEST(MembersEmptyModule, AsksFirstThenSends384TelegramsWithOnlySlot1Kept) {
    MembersFixture f;
    f.open(kHouse);
    f.select(QStringLiteral("Dimmer living")); // group 3, address 20
    auto* empty = f.child<QAction>(QStringLiteral("mEmptyModule"));

    // Answering No sends nothing. The single question has Yes and No buttons and names the member.
    f.platform.queueAnswer(MessageAnswer::No);
    empty->trigger();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(f.platform.messages()[0].text.contains(QStringLiteral("Dimmer living")));

    f.platform.queueAnswer(MessageAnswer::Yes);
    empty->trigger();
    const bus::Sequence& sent = f.link.written;
    // 384 telegrams are 128 slots of three telegrams each.
    ASSERT_EQ(sent.size(), 384);
    for (int slot = 0; slot < 128; ++slot) {
        // In each slot the first telegram is the same one for address 20.
        EXPECT_EQ(sent[slot * 3], bus::Telegram::raw(20, 0xF3)) << slot;
        // The second telegram is zero for every slot except slot 1.
        EXPECT_EQ(sent[slot * 3 + 1],
                  slot == 1 ? bus::Telegram::raw(20, 0xB3) : bus::Telegram::raw(0, 0))
            << slot;
        // The third telegram carries the slot number.
        EXPECT_EQ(sent[slot * 3 + 2], bus::Telegram::raw(slot, 0)) << slot;
    }
}

TEST(MembersEmptyModule, TheTelegramsReachTheBusInterfaceOverTheLink) {
    test::BusPeer peer;
    MembersFixture f;
    // These zvr.ini entries point the bus at the local test peer's port, so this fixture, unlike
    // the others, connects.
    f.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Com"), QStringLiteral("UseLocalIP"),
               QStringLiteral("1"));
    f.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Com"), QStringLiteral("LocalIP"),
               QStringLiteral("127.0.0.1"));
    f.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Com"), QStringLiteral("LocalPort"),
               QString::number(peer.port()));
    f.open(kHouse);
    // The test waits until the peer has a client and the connection reports TCP up.
    ASSERT_TRUE(test::waitUntil([&] { return peer.hasClient() && f.bus.isTcpUp(); }));
    f.select(QStringLiteral("Dimmer living"));
    f.child<QPushButton>(QStringLiteral("btnSet"))->click();
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.child<QAction>(QStringLiteral("mEmptyModule"))->trigger();
    // What the peer must receive: the Set telegram sent just before, then emptyModule for this
    // member's 20 and 3.
    const QByteArray expected =
        QByteArray::fromHex("1433") + bus::toBytes(bus::seq::emptyModule(20, 3));
    ASSERT_TRUE(test::waitUntil([&] { return peer.received().size() >= expected.size(); }));
    EXPECT_EQ(peer.received().toHex(' '), expected.toHex(' '));

    // Filling the member types drops the link first, after saying so.
    f.child<QAction>(QStringLiteral("mMemberTypes"))->trigger();
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_EQ(f.platform.messages()[1].text,
              QStringLiteral("Om dit te kunnen uitvoeren moet de verbinding naar de bus stilgelegd "
                             "worden"));
    EXPECT_EQ(f.platform.messages()[1].buttons, MessageButtons::Yes);
    EXPECT_FALSE(f.bus.isTcpUp());
    EXPECT_EQ(f.bus.state(), bus::BusConnection::State::Down);
}

TEST(MembersTypes, FilledFromConvertOldAndSaved) {
    MembersFixture f;
    // ConvertOld maps version prefixes to member types: KXW to 12, BTQ to 3.
    f.writeIni(QStringLiteral("Versions.ini"), QStringLiteral("ConvertOld"), QStringLiteral("KXW"),
               QStringLiteral("12"));
    f.writeIni(QStringLiteral("Versions.ini"), QStringLiteral("ConvertOld"), QStringLiteral("BTQ"),
               QStringLiteral("3"));
    f.writeIni(QStringLiteral("Versions.ini"), QStringLiteral("MemberTypeDutch"),
               QStringLiteral("12"), QStringLiteral("Relaismodule"));
    QList<FixtureMember> house = kHouse;
    // Every member starts at 99, so any value the fill writes can be seen.
    for (FixtureMember& m : house)
        m.memberType = 99;
    f.open(house);
    // A filter and a current member are set first to show that the fill lifts the filter.
    QTest::keyClicks(f.child<QLineEdit>(QStringLiteral("edFilterGroup")), QStringLiteral("5"));
    f.select(QStringLiteral("Tuin 's avonds"));

    f.child<QAction>(QStringLiteral("mMemberTypes"))->trigger();
    EXPECT_TRUE(f.platform.messages().isEmpty());
    EXPECT_FALSE(f.members().isFiltered());
    // StopParams is false after the fill.
    EXPECT_FALSE(f.main->StopParams());
    const struct {
        const char* name;
        int type;
    } expected[] = {{"Relais keuken", 12},
                    {"Tuin 's avonds", 12},
                    {"Drukknop hal", 3},
                    {"Poort", 0},
                    {"Knop oud", 0}};
    for (const auto& e : expected)
        EXPECT_EQ(f.savedValue(QString::fromUtf8(e.name), QStringLiteral("MemberType")),
                  QVariant(e.type))
            << e.name;
    // With type 12 now saved, the label shows the caption Versions.ini gives it.
    f.select(QStringLiteral("Relais keuken"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblMemberType"))->text(),
              QStringLiteral("Relaismodule"));
}

TEST(MembersPrint, EachListIsAPdfInTheProjectFolderWithTheFilteredMembers) {
    MembersFixture f;
    f.open(kHouse);
    const struct {
        const char* item;
        const char* file;
        QStringList in;
        QStringList out;
    } cases[] = {
        {"mPrintInputs", "MembersIN.PDF", {"Drukknop hal", "Knop oud"}, {"Relais keuken", "Poort"}},
        {"mPrintLogic",
         "MembersLogic.PDF",
         {"Relais keuken", "Tuin 's avonds", "Oude logica"},
         {"Drukknop hal", "Dimmer living"}},
        // The complete list keeps the filter the logic list set.
        {"mPrintComplete", "MembersOS.PDF", {"Relais keuken", "Oude logica"}, {"Poort"}},
    };
    // Each action must write its named PDF in the project folder and open only that file, with no
    // message. The first page must carry the project name "Huis", and the in and out names show
    // which members the list kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        f.platform.clearCalls();
        f.child<QAction>(QString::fromLatin1(c.item))->trigger();
        const QString path = f.projectDir + QLatin1Char('/') + QLatin1String(c.file);
        ASSERT_TRUE(QFileInfo::exists(path));
        const QByteArray bytes = test::readFileBytes(path);
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        const auto pdf = test::readPdfText(bytes);
        ASSERT_TRUE(pdf.isPdf);
        ASSERT_GE(pdf.pageCount(), 1);
        EXPECT_TRUE(pdf.pages[0].contains(QStringLiteral("Huis")));
        for (const QString& name : c.in)
            EXPECT_TRUE(pdf.all().contains(name)) << name.toStdString();
        for (const QString& name : c.out)
            EXPECT_FALSE(pdf.all().contains(name)) << name.toStdString();
        const auto opened = f.platform.calls(PlatformCallKind::OpenDocument);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].arguments.at(0), path);
        EXPECT_TRUE(f.platform.messages().isEmpty());
    }
    // After the three lists the grid keeps the filter that the logic list set.
    EXPECT_EQ(f.gridNames(), (QStringList{"Relais keuken", "Tuin 's avonds", "Oude logica"}));
}

TEST(MembersPopup, EntriesWaitForTheirWindowsAndHandOverTheCurrentMember) {
    MembersFixture f;
    f.open(kHouse);
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {"pmNewMember", "Maak &Nieuwe Member", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"pmChangeMember", "Wijzig &Member Details", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"pmRemoveMember", "Verwijder Member uit &Project", {}},
        {"pmSearchAddress", "&Zoek Adres", QKeySequence(Qt::CTRL | Qt::Key_Z)},
    };
    auto* popup = f.child<QMenu>(QStringLiteral("pmMembers"));
    for (const auto& item : items) {
        auto* action = f.child<QAction>(QString::fromLatin1(item.name));
        EXPECT_EQ(action->text(), QString::fromLatin1(item.caption));
        EXPECT_EQ(action->shortcut(), item.shortcut);
        EXPECT_TRUE(popup->actions().contains(action));
        // Every member window exists; with a current member each entry is on.
        EXPECT_TRUE(action->isEnabled()) << item.name;
    }
    // The menu entry and the picture both run TCreateMember as a modal dialog; the fixture records
    // its name and rejects it.
    f.child<QAction>(QStringLiteral("pmNewMember"))->trigger();
    f.child<QToolButton>(QStringLiteral("imgNewMember"))->click();
    EXPECT_EQ(f.modals, QStringList({"TCreateMember", "TCreateMember"}));

    QWidget* change = f.windows.window(WindowId::ChangeMember);
    QWidget* removal = f.windows.window(WindowId::RemoveMember);
    QWidget* search = f.windows.window(WindowId::SearchMember);
    ASSERT_TRUE(change && removal && search);
    f.select(QStringLiteral("Dimmer living"));
    for (const char* name : {"pmChangeMember", "pmRemoveMember", "pmSearchAddress"}) {
        auto* action = f.child<QAction>(QString::fromLatin1(name));
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    EXPECT_TRUE(change->isVisible() && removal->isVisible() && search->isVisible());
    const auto text = [](QWidget* window, const char* name) {
        if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name)))
            return edit->text();
        return window->findChild<QComboBox*>(QString::fromLatin1(name))->currentText();
    };
    EXPECT_EQ(text(change, "edName"), QStringLiteral("Dimmer living"));
    EXPECT_EQ(text(change, "edv"), QStringLiteral("GLO2P_13"));
    // The old and new fields both start at the member's address 20 and group 3.
    EXPECT_EQ(QStringList({text(change, "edOldAddress"), text(change, "edOldGroup"),
                           text(change, "edNewAddress"), text(change, "edNewGroup")}),
              QStringList({"20", "3", "20", "3"}));
    EXPECT_EQ(text(removal, "edMemberID"), QStringLiteral("3020Di"));
    EXPECT_EQ(text(removal, "edName"), QStringLiteral("Dimmer living"));
    EXPECT_EQ(QStringList({text(removal, "edAddress"), text(removal, "edGroup")}),
              QStringList({"20", "3"}));
    // The search window receives the same MemberID as the removal window.
    EXPECT_EQ(text(search, "edMemberID"), QStringLiteral("3020Di"));

    // The picture in the left panel hands over the same fields.
    f.select(QStringLiteral("Poort"));
    // The picture button fills the change window in the same way as the popup entry.
    f.child<QToolButton>(QStringLiteral("imgChangeMember"))->click();
    EXPECT_EQ(text(change, "edv"), QStringLiteral("VirtX"));
    EXPECT_EQ(f.child<QToolButton>(QStringLiteral("imgNewMember"))->toolTip(),
              QStringLiteral("Maak een nieuwe member aan"));
}

TEST(MembersWindow, AFewHundredMembersSortFilterSelectAndPrintComplete) {
    QList<FixtureMember> many;
    // Group i%16, address i/16, zero-padded names so name order matches number order, and every
    // third member KXW_3, which gives 100 KXW rows. For example, i=42 gives group 10, address 2
    // and KXW_3.
    for (int i = 0; i < 300; ++i) {
        many << FixtureMember{i % 16, i / 16,
                              QStringLiteral("Member %1").arg(i, 3, 10, QLatin1Char('0')),
                              i % 3 == 0 ? QStringLiteral("KXW_3") : QStringLiteral("BTQ_23")};
    }
    MembersFixture f;
    f.open(many);
    EXPECT_EQ(f.grid()->model()->rowCount(), 300);
    Q_EMIT f.grid()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(f.gridNames().first(), QStringLiteral("Member 000"));
    QTest::keyClicks(f.child<QLineEdit>(QStringLiteral("edFilterVersion")), QStringLiteral("KXW"));
    EXPECT_EQ(f.grid()->model()->rowCount(), 100);
    f.select(QStringLiteral("Member 042"));
    // "Member 042" is a KXW_3 member, so it shows the logic texts.
    EXPECT_TRUE(logicTextsShown(f));
    EXPECT_EQ(parameter(f, 9)->text(), QStringLiteral("And functie gebruiken"));

    f.child<QPushButton>(QStringLiteral("btnStopFilter"))->click();
    f.child<QAction>(QStringLiteral("mPrintComplete"))->trigger();
    const auto pdf =
        test::readPdfText(test::readFileBytes(f.projectDir + QStringLiteral("/MembersOS.PDF")));
    ASSERT_TRUE(pdf.isPdf);
    // 300 members need more than one page, and every one must be in the complete list once the
    // filter is stopped.
    EXPECT_GT(pdf.pageCount(), 1);
    const QString text = pdf.all();
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Member %1").arg(i, 3, 10, QLatin1Char('0'))))
            << i;
}

TEST(MembersPopup, ItsKeysWorkOnTheFocusedGridAndCtrlNElsewhereStaysNewProject) {
    MembersFixture f;
    f.open(kHouse);
    QWidget* change = f.windows.window(WindowId::ChangeMember);
    QWidget* search = f.windows.window(WindowId::SearchMember);
    ASSERT_TRUE(change && search && f.windows.window(WindowId::CreateMember));
    const auto text = [](QWidget* window, const char* name) {
        return test::requireChild<QLineEdit>(window, QString::fromLatin1(name))->text();
    };
    // Shown as at start-up (its first activation runs now), then a member chosen.
    f.main->show();
    f.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.main));
    QCoreApplication::processEvents();
    f.modals.clear();
    f.platform.clearCalls();
    f.select(QStringLiteral("Dimmer living"));
    // Pressed as the installer does: the main window active, the focus where it types.
    const auto press = [&](QWidget* focus, Qt::Key key) {
        // Each press hides the change and search windows, makes the main form active again,
        // focuses the target and sends Ctrl with the key.
        for (QWidget* w : {change, search})
            w->hide();
        f.main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.main));
        focus->setFocus();
        ASSERT_TRUE(focus->hasFocus());
        QTest::keyClick(focus, key, Qt::ControlModifier);
    };

    press(f.grid(), Qt::Key_M);
    EXPECT_TRUE(change->isVisible());
    EXPECT_EQ(text(change, "edv"), QStringLiteral("GLO2P_13"));
    press(f.grid(), Qt::Key_Z);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(text(search, "edMemberID"), QStringLiteral("3020Di"));
    // On the grid, Ctrl+N opens the create-member dialog and no save-file dialog.
    press(f.grid(), Qt::Key_N);
    EXPECT_EQ(f.modals, QStringList{"TCreateMember"});
    EXPECT_TRUE(f.platform.calls(PlatformCallKind::ChooseSaveFile).isEmpty());

    // Away from the grid Ctrl+N is the main menu's new project (its dialog, cancelled).
    press(f.child<QLineEdit>(QStringLiteral("edFilterName")), Qt::Key_N);
    EXPECT_EQ(f.modals, QStringList{"TCreateMember"});
    EXPECT_EQ(f.platform.calls(PlatformCallKind::ChooseSaveFile).size(), 1);
}

TEST(MembersPanel, Param15IsSwitchedOnForANewMemberOrVersionOnlyAndCanBeCleared) {
    MembersFixture f;
    f.open(kHouse);
    const QString member = QStringLiteral("Oude logica");
    f.select(member);
    ASSERT_TRUE(test::waitUntil([&] { return parameter(f, 15)->isChecked(); }));
    EXPECT_EQ(f.savedValue(member, QStringLiteral("Param15")), QVariant(true));

    // Unticked by the installer, and by "Alle parameters uitschakelen": it stays off.
    parameter(f, 15)->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(parameter(f, 15)->isChecked());
    EXPECT_EQ(f.savedValue(member, QStringLiteral("Param15")), QVariant(false));
    parameter(f, 15)->click();
    // Turning all parameters off also leaves Param15 off.
    f.child<QAction>(QStringLiteral("mParametersOff"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(parameter(f, 15)->isChecked());
    EXPECT_EQ(f.savedValue(member, QStringLiteral("Param15")), QVariant(false));
    EXPECT_EQ(f.members().state(), data::Table::State::Browse);

    // Another Version of the member, and the member chosen again: on again.
    ASSERT_TRUE(f.members().setValue(QStringLiteral("Version"), QStringLiteral("Q_1.121")));
    ASSERT_TRUE(f.members().post().ok());
    ASSERT_TRUE(test::waitUntil([&] { return parameter(f, 15)->isChecked(); }));
    parameter(f, 15)->click();
    f.select(QStringLiteral("Poort"));
    // Choosing the member again after it was unticked ticks and saves Param15 once more, with no
    // message shown.
    f.select(member);
    ASSERT_TRUE(test::waitUntil([&] { return parameter(f, 15)->isChecked(); }));
    EXPECT_EQ(f.savedValue(member, QStringLiteral("Param15")), QVariant(true));
    EXPECT_TRUE(f.platform.messages().isEmpty());
}

TEST(MembersPanel, ARefusedAutomaticPostIsDroppedAndARefusedEditStopsParameters) {
    MembersFixture f;
    // Group 16: a row of an older file that the members table no longer accepts.
    f.open({{16, 1, "Oud bestand", "Q_1.125"}, {1, 10, "Relais keuken", "KXW_3"}});
    f.select(QStringLiteral("Oud bestand"));
    QCoreApplication::processEvents();
    // The automatic Param15 post is refused and dropped without a word: the table is back in
    // Browse, the box stays unticked, and choosing the member again shows nothing.
    EXPECT_EQ(f.members().state(), data::Table::State::Browse);
    EXPECT_FALSE(parameter(f, 15)->isChecked());
    f.select(QStringLiteral("Relais keuken"));
    f.select(QStringLiteral("Oud bestand"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.platform.messages().isEmpty()) << "nothing the installer did was refused";

    // The installer's own change is refused: shown, and "Parameters" sends nothing.
    parameter(f, 1)->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    f.child<QPushButton>(QStringLiteral("btnParameters"))->click();
    EXPECT_EQ(f.platform.messages().size(), 2);
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.savedValue(QStringLiteral("Oud bestand"), QStringLiteral("Param1")), QVariant());
}

// The grid marks each module against the project from the modules' known images in the project
// folder, and reads them again when the folder changes: emptying a module from the members
// window makes it unknown.
TEST(MembersModuleMarks, OutOfDateAndUnknownModulesAreMarkedAndEmptyingMakesOneUnknown) {
    MembersFixture f;
    f.open(kHouse);
    auto* marks = f.window().moduleStateMarks();
    ASSERT_NE(marks, nullptr);
    // The marks are the delegate of the name column.
    EXPECT_EQ(f.grid()->itemDelegateForColumn(2), marks);
    const auto rowOf = [&](const QString& name) {
        return static_cast<int>(f.gridNames().indexOf(name));
    };
    const auto markText = [&](const QString& name) {
        // A mark is looked up by grid row; a row without one reads as "none".
        const auto mark = marks->markOf(rowOf(name));
        return mark ? mark->text() : QStringLiteral("none");
    };

    // "Relais keuken" known to hold its whole image, "Tuin 's avonds" all but one slot.
    {
        modules::HeadlessProject saved;
        ASSERT_TRUE(saved.open(f.projectDir).ok());
        project::KnownImages known;
        for (const char* name : {"Relais keuken", "Tuin 's avonds"}) {
            // Its default rows, one of them in use.
            ASSERT_TRUE(saved.selectMember(QString::fromUtf8(name)).ok());
            // One of the member's rows is set in use before its image is built.
            ASSERT_TRUE(saved
                            .storeRowFields(43, {{QStringLiteral("Function"), 48},
                                                 {QStringLiteral("On_Off"), true}})
                            .ok());
            const auto chosen = modules::chooseMembers(
                saved, modules::MemberSelection{false, {}, {QString::fromUtf8(name)}});
            ASSERT_TRUE(chosen.ok());
            modules::MemberImage image = modules::memberImage(saved, chosen->first());
            ASSERT_TRUE(image.skipped.isEmpty()) << image.skipped.toStdString();
            ASSERT_FALSE(image.image.isEmpty());
            if (QLatin1String(name) == QLatin1String("Tuin 's avonds"))
                image.image.first().stored.byte0 ^= 0x01;
            modules::learnProgrammed(known, image.member, image.image,
                                     QDateTime::currentDateTimeUtc());
        }
        // The spy is made before saving, so the refresh caused by the folder change is caught; the
        // test waits up to 10 seconds for it.
        QSignalSpy read(marks, &app::ModuleStateMarks::refreshed);
        ASSERT_TRUE(project::saveKnownImages(f.projectDir, known, QStringLiteral("program")).ok());
        ASSERT_TRUE(read.wait(10000)) << "the folder's change is read";
    }
    EXPECT_EQ(markText(QStringLiteral("Relais keuken")), QStringLiteral("none"));
    EXPECT_EQ(markText(QStringLiteral("Tuin 's avonds")), QStringLiteral("out of date (1 slot)"));
    // "Drukknop hal" has no known image, so it reads "unknown". "Poort" has no module of its own,
    // so it has no mark.
    EXPECT_EQ(markText(QStringLiteral("Drukknop hal")), QStringLiteral("unknown"));
    EXPECT_EQ(markText(QStringLiteral("Poort")), QStringLiteral("none")) << "no module of its own";

    f.select(QStringLiteral("Relais keuken"));
    QSignalSpy read(marks, &app::ModuleStateMarks::refreshed);
    f.platform.queueAnswer(MessageAnswer::Yes);
    // Emptying "Relais keuken" sends 384 telegrams and makes it "unknown", while "Tuin 's avonds"
    // keeps its mark.
    f.child<QAction>(QStringLiteral("mEmptyModule"))->trigger();
    ASSERT_EQ(f.link.written.size(), 384);
    ASSERT_TRUE(read.wait(10000));
    EXPECT_EQ(markText(QStringLiteral("Relais keuken")), QStringLiteral("unknown"));
    EXPECT_EQ(markText(QStringLiteral("Tuin 's avonds")), QStringLiteral("out of date (1 slot)"));
}
