/*
 * Tests the members window logic against an in-memory members table. It covers the filter texts
 * and the rows they select, the sort index a column title click switches to, and the table that
 * maps version codes to module windows. It also checks the telegram sequences the panel buttons
 * send, the CurrentMember read from the record under the cursor, and MemberType filled from
 * Versions.ini. sampleMembers adds five members out of group/address order, so filtering and
 * sorting show up in the order of visibleNames.
 */
#include "bus/telegram.h"
#include "common/ini_file.h"
#include "data/project_tables.h"
#include "data/qt_printers.h"
#include "data/text_tables.h"
#include "project/member_commands.h"
#include "project/member_dispatch.h"
#include "project/member_filters.h"
#include "support/members_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::project;

namespace {

struct MemberRow {
    int group;
    int address;
    const char* name;
    const char* version;
};

// The member id is group * 1000 + address followed by the name. Group 5, address 2, "Keuken" gives
// "5002Keuken", the id currentMember later returns.
void addMembers(data::Table& members, std::initializer_list<MemberRow> rows) {
    QList<test::MemberRecord> records;
    for (const MemberRow& row : rows)
        records.append({QStringLiteral("%1%2").arg(row.group * 1000 + row.address).arg(row.name),
                        row.name, row.group, row.address, row.version});
    test::appendMembers(members, records);
}

// Reads the Name of every row the table currently shows, in the order of the active index and
// filter, so a test sees a filter or sort as one list.
QStringList visibleNames(const data::Table& members) {
    QStringList names;
    for (int i = 0; i < members.recordCount(); ++i)
        names << members.valueAt(i, members.columnIndex(QStringLiteral("Name"))).toString();
    return names;
}

// The rows are added out of order and come back as Zolder, 's Avonds tuin, Badkamer, Keuken,
// Garage. The apostrophe name exercises quoting, and lower-case "btq_1" exercises the case-blind
// version filter. EXPECT is used because gtest's ASSERT cannot return from a function that returns
// a value.
std::unique_ptr<data::Table> sampleMembers() {
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    EXPECT_TRUE(members->open().ok());
    addMembers(*members, {{5, 2, "Keuken", "KXW_3"},
                          {1, 9, "'s Avonds tuin", "KXW_2"},
                          {5, 1, "Badkamer", "BTQ_23"},
                          {15, 3, "Garage", "btq_1"},
                          {0, 7, "Zolder", "PXR_2"}});
    return members;
}

} // namespace

// Each helper doubles a single quote inside the value, so "'s Av" becomes "''s Av" and the whole
// group text stays one quoted literal. An empty name still gives a filter, "%%", that matches
// every row. An empty group or version gives no filter at all, and the version filter appends "*"
// to match by prefix.
TEST(MemberFilters, TextsAreQuotedWithOneHelper) {
    EXPECT_EQ(memberNameFilter(QStringLiteral("keu")), QStringLiteral("Name Like '%keu%'"));
    EXPECT_EQ(memberNameFilter(QString()), QStringLiteral("Name Like '%%'"));
    EXPECT_EQ(memberNameFilter(QStringLiteral("'s Av")), QStringLiteral("Name Like '%''s Av%'"));
    EXPECT_EQ(memberGroupFilter(QStringLiteral("5")), QStringLiteral("Group = '5'"));
    EXPECT_EQ(memberGroupFilter(QStringLiteral("5' or '1'='1")),
              QStringLiteral("Group = '5'' or ''1''=''1'"));
    EXPECT_FALSE(memberGroupFilter(QString()).has_value());
    EXPECT_EQ(memberVersionFilter(QStringLiteral("KXW")), QStringLiteral("Version = 'KXW*'"));
    EXPECT_FALSE(memberVersionFilter(QString()).has_value());
}

// Each filter replaces the previous one on the same table. "KEUK" finds Keuken and "btq" finds
// both BTQ_23 and btq_1. The group "x" matches no row and gives an empty list, not an error.
TEST(MemberFilters, EachFilterShowsItsMembersWithoutRegardToCase) {
    auto members = sampleMembers();
    const struct {
        QString filter;
        QStringList names; // in group/address order
    } cases[] = {
        {memberNameFilter(QStringLiteral("KEUK")), {"Keuken"}},
        {memberNameFilter(QStringLiteral("'s av")), {"'s Avonds tuin"}},
        {memberNameFilter(QStringLiteral("a")), {"'s Avonds tuin", "Badkamer", "Garage"}},
        {memberNameFilter(QString()), {"Zolder", "'s Avonds tuin", "Badkamer", "Keuken", "Garage"}},
        {*memberGroupFilter(QStringLiteral("5")), {"Badkamer", "Keuken"}},
        {*memberGroupFilter(QStringLiteral("x")), {}},
        {*memberVersionFilter(QStringLiteral("btq")), {"Badkamer", "Garage"}},
        {*memberVersionFilter(QStringLiteral("KXW_2")), {"'s Avonds tuin"}},
    };
    for (const auto& c : cases) {
        // A rejected filter stops the test, since the later comparisons would read rows under the
        // previous filter.
        ASSERT_TRUE(members->applyFilter(c.filter).ok()) << c.filter.toStdString();
        EXPECT_EQ(visibleNames(*members), c.names) << c.filter.toStdString();
    }
}

// Group and Address share the group/address pair. A click toggles ascending and descending when
// that pair is active, and otherwise selects ascending. Name toggles within its own pair. Version,
// Pins and On_Off give no index, so their click leaves the sort alone.
TEST(MemberSorting, TitlesSwitchBetweenTheIndexesOfTheirPair) {
    const QString ga = kMembersIndexGroupAddress, gaDesc = kMembersIndexGroupAddressDesc;
    const QString name = kMembersIndexMember, nameDesc = kMembersIndexMemberDesc;
    const QString version = QStringLiteral("cdsMembersIndexVersion");
    const struct {
        const char* column;
        QString active;
        std::optional<QString> next;
    } cases[] = {
        {"Group", ga, gaDesc},        {"Address", ga, gaDesc},      {"Address", gaDesc, ga},
        {"Group", name, ga},          {"Group", version, ga},       {"Name", name, nameDesc},
        {"Name", nameDesc, name},     {"Name", ga, name},           {"Version", ga, std::nullopt},
        {"Pins", name, std::nullopt}, {"On_Off", ga, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(membersSortIndexAfterClick(QString::fromLatin1(c.column), c.active), c.next)
            << c.column << " on " << c.active.toStdString();
    }

    // Clicking the Address title twice returns to ascending group/address order.
    auto members = sampleMembers();
    const QStringList ascending = visibleNames(*members);
    // From the ascending start, the first Address click switches to descending and reverses the
    // names; the second returns to ascending, which the final check confirms.
    for (int click = 1; click <= 2; ++click) {
        ASSERT_TRUE(members->setActiveIndex(
            *membersSortIndexAfterClick(QStringLiteral("Address"), members->activeIndex())));
        QStringList expected = ascending;
        if (click == 1)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(visibleNames(*members), expected) << click;
    }
    EXPECT_EQ(members->activeIndex(), ga);
}

// memberWindowTypes holds 24 entries in a fixed order. Entry 13 maps the code GWK24 to the GWR
// window, and the last entry maps to OldKlok.
TEST(MemberDispatch, TheTableHoldsEveryTypeInOrderAndNamesItsWindowsById) {
    const auto& types = memberWindowTypes();
    ASSERT_EQ(types.size(), 24);
    EXPECT_EQ(types.first().code, QStringLiteral("GLO2P"));
    EXPECT_EQ(types.first().length, 5);
    EXPECT_EQ(types[13].code, QStringLiteral("GWK24"));
    EXPECT_EQ(types[13].window, WindowId::GWR);
    EXPECT_EQ(types.last().window, WindowId::OldKlok);
    // Each entry's stored length must equal the length of its code.
    for (const MemberWindowType& t : types)
        EXPECT_EQ(t.code.size(), t.length) << t.code.toStdString();

    // Lookup is by code and case. GLO2P_13 opens Glo2P but "GLO2" opens nothing, and "kb_1.25"
    // opens InOld but "KB_1.25" opens nothing. GWK24_1 and GWR_2 share one window, and an empty
    // version opens none.
    const struct {
        const char* version;
        QList<WindowId> windows;
    } cases[] = {
        {"GWK24_1", {WindowId::GWR}},
        {"GWR_2", {WindowId::GWR}},
        {"VirtX", {}},
        {"GLO2P_13", {WindowId::Glo2P}},
        {"GLO2", {}},
        {"BT6W6R_23", {WindowId::BTQ}},
        {"BTQ_23", {WindowId::BTQ}},
        {"kb_1.25", {WindowId::InOld}},
        {"KB_1.25", {}},
        {"Q_1.125", {WindowId::OldLogic}},
        {"Q_20/6", {}},
        {"gp_1.52", {}},
        {"NYF", {}},
        {"cw_63", {WindowId::OldKlok}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memberWindowsFor(QString::fromLatin1(c.version)), c.windows) << c.version;
}

// Only the address 20 of the member appears in the expected telegrams, never its group 3. Versie,
// Reboot, Initialiseer and Parameters send sequences of two or three telegrams, and every other
// button sends one.
TEST(MemberCommands, EachButtonSendsItsTelegramsToTheCurrentMember) {
    CurrentMember m;
    m.group = 3;
    m.address = 20;
    m.version = QStringLiteral("KXW_3");
    m.params.at(0) = true;
    m.params.at(15) = true;
    using T = bus::Telegram;
    const struct {
        PanelButton button;
        bus::Sequence telegrams;
    } cases[] = {
        {PanelButton::Set, {T::raw(20, 0x33)}},
        {PanelButton::Reset, {T::raw(20, 0x13)}},
        {PanelButton::Toggle, {T::raw(20, 0x23)}},
        {PanelButton::Status, {T::raw(20, 0x53)}},
        {PanelButton::Timer, {T::raw(20, 0x63)}},
        {PanelButton::Dimmer, {T::raw(20, 0x83)}},
        {PanelButton::Versie, {T::raw(0x0F, 0xE0), T::raw(20, 0xD3)}},
        {PanelButton::Reboot, {T::raw(0x10, 0xE0), T::raw(20, 0xD3)}},
        {PanelButton::Initialiseer, {T::raw(0x00, 0xF0), T::raw(20, 0xB3), T::raw(0x01, 0x00)}},
        {PanelButton::Parameters, {T::raw(20, 0xF3), T::raw(0x01, 0x80), T::raw(0x7E, 0x00)}},
    };
    for (const auto& c : cases) {
        // Sequences are compared as space-separated hex bytes, so a failure prints the bytes,
        // labelled with the button caption.
        EXPECT_EQ(bus::toBytes(memberCommandSequence(c.button, m)).toHex(' '),
                  bus::toBytes(c.telegrams).toHex(' '))
            << panelButtonCaption(c.button).toStdString();
    }
    // Changing only the version changes the last Parameters telegram, from 0x7E, 0x00 for KXW_3 to
    // 0x00, 0x00 for KXW_2.
    m.version = QStringLiteral("KXW_2");
    EXPECT_EQ(memberCommandSequence(PanelButton::Parameters, m).last(), T::raw(0x00, 0x00));
}

// Param1, Param9 and Param16 land in params[0], [8] and [15], and the other boxes stay off. The
// change fields carry the member's own address and group as both old and new values.
TEST(MemberCommands, CurrentMemberHandOverAndAllParametersOff) {
    auto members = sampleMembers();
    ASSERT_TRUE(members->locate(QStringLiteral("Name"), QStringLiteral("Keuken")));
    for (int n : {1, 9, 16})
        members->setValue(QStringLiteral("Param%1").arg(n), true);
    members->setValue(QStringLiteral("MemberType"), 12);
    ASSERT_TRUE(members->post().ok());

    const auto m = currentMember(*members);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->memberId, QStringLiteral("5002Keuken"));
    EXPECT_EQ(m->name, QStringLiteral("Keuken"));
    EXPECT_EQ(m->version, QStringLiteral("KXW_3"));
    EXPECT_EQ(m->group, 5);
    EXPECT_EQ(m->address, 2);
    EXPECT_EQ(m->memberType, 12);
    EXPECT_TRUE(m->params[0] && m->params[8] && m->params[15] && !m->params[1]);

    const MemberChangeFields change = memberChangeFields(*m);
    EXPECT_EQ(change.version, QStringLiteral("KXW_3"));
    EXPECT_EQ(std::tuple(change.oldAddress, change.oldGroup, change.newAddress, change.newGroup),
              std::tuple(2, 5, 2, 5));
    const MemberRemovalFields removal = memberRemovalFields(*m);
    EXPECT_EQ(removal.memberId, QStringLiteral("5002Keuken"));
    EXPECT_EQ(removal.version, QStringLiteral("KXW_3"));
    EXPECT_EQ(std::tuple(removal.address, removal.group), std::tuple(2, 5));
    EXPECT_EQ(removal.name, QStringLiteral("Keuken"));

    // Switching every parameter off ends in Browse and clears all sixteen values, while the name
    // and other fields keep their values.
    ASSERT_TRUE(switchAllParametersOff(*members).ok());
    EXPECT_EQ(members->state(), data::Table::State::Browse);
    const auto off = currentMember(*members);
    EXPECT_EQ(off->params, ParameterValues{});
    EXPECT_EQ(off->name, QStringLiteral("Keuken"));

    members->setFiltered(false);
    // With no record under the cursor, currentMember returns nothing and switchAllParametersOff
    // reports a failure.
    ASSERT_TRUE(members->applyFilter(QStringLiteral("Name = 'niemand'")).ok());
    EXPECT_FALSE(currentMember(*members).has_value());
    EXPECT_FALSE(switchAllParametersOff(*members).ok());
}

// fillMemberTypes looks up the first three characters of each version under ConvertOld without
// regard to case, so "btq_1" finds BTQ and gets 3. It works on every member even though the table
// was filtered to group 5, and it leaves the filter off and the table in Browse.
TEST(MemberTypes, FilledFromConvertOldForEveryMemberWithTheFilterOff) {
    test::TempDir appDir;
    IniFile versionsIni(appDir.file(QStringLiteral("Versions.ini")));
    ASSERT_TRUE(
        versionsIni.writeInteger(QStringLiteral("ConvertOld"), QStringLiteral("KXW"), 12).ok());
    ASSERT_TRUE(
        versionsIni.writeInteger(QStringLiteral("ConvertOld"), QStringLiteral("BTQ"), 3).ok());
    const data::VersionsFile versions(appDir.pathWithSeparator());

    // The project's members table, with its checks: a row read from an older file with
    // group 16 cannot be posted.
    data::ProjectTables tables{data::TextTables()};
    data::Table& members = *tables.cdsMembers();
    ASSERT_TRUE(members.open().ok());
    addMembers(members, {{5, 2, "Keuken", "KXW_3"},
                         {5, 1, "Badkamer", "BTQ_23"},
                         {0, 7, "Zolder", "NYF_1"},
                         {1, 1, "Oud", "btq_1"}});
    // The raw rows are edited and loaded back, which gets past the table's posting checks. That is
    // how Zolder gets group 16 and every row gets type 99, so a row the fill leaves alone still
    // shows 99.
    QList<QList<QVariant>> rows = members.storedRows();
    // Stored rows are indexed by position among the stored columns, which is looked up from the
    // table's column index.
    const int group = members.storedColumns().indexOf(members.columnIndex(QStringLiteral("Group")));
    const int type =
        members.storedColumns().indexOf(members.columnIndex(QStringLiteral("MemberType")));
    rows[2][group] = 16;
    for (auto& row : rows)
        row[type] = 99;
    ASSERT_TRUE(members.loadRows(rows).ok());
    ASSERT_TRUE(members.applyFilter(QStringLiteral("Group = '5'")).ok());

    // Three rows are filled. Zolder is refused with a message naming it, its group and address,
    // and the reason, and it keeps type 99.
    const MemberTypesFilled result = fillMemberTypes(members, versions);
    EXPECT_EQ(result.filled, 3);
    ASSERT_EQ(result.refused.size(), 1);
    EXPECT_TRUE(result.refused[0].startsWith(QStringLiteral("Zolder (16/7): Group not in 0..15")))
        << result.refused[0].toStdString();
    EXPECT_FALSE(members.isFiltered());
    EXPECT_EQ(members.state(), data::Table::State::Browse);
    QHash<QString, int> types;
    for (int i = 0; i < members.recordCount(); ++i)
        types.insert(members.valueAt(i, members.columnIndex(QStringLiteral("Name"))).toString(),
                     members.valueAt(i, members.columnIndex(QStringLiteral("MemberType"))).toInt());
    // The key is the first three characters, looked up without regard to case.
    EXPECT_EQ(types,
              (QHash<QString, int>{{"Keuken", 12}, {"Badkamer", 3}, {"Zolder", 99}, {"Oud", 3}}));
}
