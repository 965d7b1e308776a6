/*
 * Tests applyLookupSelection, which acts on a member picked in the lookup. Depending on the mode,
 * the pick writes rows of the current action table, hands the member to another window's receiver,
 * or links two members, and the returned LookupOutcome says whether the lookup closes, which mode
 * follows and whether a data chooser opens. The fixture opens a project with one extra member
 * whose name starts with an apostrophe. It binds kxw to the relay member's action rows at slots
 * 12..16 and 40..45. Each test places the cursor on a slot, calls pick, and checks the stored
 * rows, the cursor slot and the outcome. The last test covers the filter helpers that build the
 * lookup grid's expressions.
 */
#include "bus/telegram.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "members/project_fixture.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::members;
using zvr::test::ProjectFixture;

namespace {

// The member whose KXW action rows every row-writing test fills.
const QString kRelay = QStringLiteral("Relais keuken");

// One expected row: the slot it sits on and the columns to check there. Values are compared as
// strings.
struct Expected {
    int slot;
    FieldValues fields;
};

// One table-driven case for a row-writing mode: the slot the cursor starts on, the member picked,
// and the slot the cursor must end on. An empty dataChooser means no chooser may be requested, and
// close defaults to true.
struct RowCase {
    const char* label;
    int mode;
    int startSlot;
    const char* picked;
    int endSlot;
    QList<Expected> rows;
    std::optional<DataChooserRequest> dataChooser = {};
    bool close = true;
};

// An unknown name yields an empty QString from value(), so a misspelt name silently compares
// against an empty id.
QString id(ProjectFixture& f, const char* name) {
    return f.ids.value(QString::fromUtf8(name));
}

class LookupModes : public ::testing::Test {
protected:
    void SetUp() override {
        // The apostrophe member is added here so the filter tests can show that names are quoted.
        f.open(withApostrophe());
        // The table reference is kept as a pointer because the fixture owns the table.
        kxw = &f.actionRows(QStringLiteral("cdsKXW"), kRelay,
                            {12, 13, 14, 15, 16, 40, 41, 42, 43, 44, 45});
    }
    // The standard members plus "'t Salon" at group 8, address 1, of version KXW_3.
    static QList<test::FixtureMember> withApostrophe() {
        auto members = ProjectFixture::standardMembers();
        members.append({8, 1, QStringLiteral("'t Salon"), QStringLiteral("KXW_3"), {}});
        return members;
    }
    // A default LookupTables has no members, so the fixture's own tables are used. A test passes
    // its own tables only to supply a confirmation callback, as the roll-shutter link test does.
    Result<LookupOutcome> pick(int mode, const char* name, members::LookupTables tables = {}) {
        if (!tables.members)
            tables = f.tables();
        return applyLookupSelection(mode, f.picked(QString::fromUtf8(name)), f.handOver, tables);
    }
    // Every row of the relay member back to empty.
    void clearRows() {
        // Clearing before each case keeps one case's writes from satisfying the next case's
        // expectations.
        for (kxw->first(); !kxw->eof(); kxw->next()) {
            ASSERT_TRUE(f.handOver
                            .write({{"ActionID", ""},
                                    {"Function", 0},
                                    {"On_Off", false},
                                    {"DataAd", 0},
                                    {"DataGr", 0},
                                    {"DataName", ""}})
                            .ok());
        }
    }
    // The stored rows, compared with == to prove that a refused or foreign pick wrote nothing.
    QList<QList<QVariant>> snapshot() const { return kxw->storedRows(); }
    // ActionNr of the cursor row, that is, the slot on which the mode left the cursor.
    int currentSlot() const { return kxw->value(QStringLiteral("ActionNr")).toInt(); }

    ProjectFixture f;
    data::Table* kxw = nullptr;
};

} // namespace

// The result depends on the slot as well as the mode. Mode 1 on slot 42 writes On_Off false, but
// on slot 14 it writes On_Off true; both set Function 48 and advance one slot. Mode 2 from 43
// writes 43, clears ActionID on 42, ends on 42 and requests a Timer chooser. Mode 5 from 42 fills
// two rows and ends on 44; the GLO2P dimmer's second row gets DataAd 220, the legacy dimmer's gets
// 22. Mode 11 ends on 42 and leaves the lookup open.
TEST_F(LookupModes, EveryRowModeWritesItsRowsAndLeavesTheCursorWhereTheModeSays) {
    const QString lamp = f.ids.value(QStringLiteral("Lamp hal"));
    const QString dim = f.ids.value(QStringLiteral("Dimmer salon"));
    const QString up = f.ids.value(QStringLiteral("Rolluik op"));
    const QString down = f.ids.value(QStringLiteral("Zonnewering neer"));
    const QString scene = f.ids.value(QStringLiteral("Sfeer avond"));
    const QString music = f.ids.value(QStringLiteral("Multiroom"));
    const QList<RowCase> cases = {
        {"1 on slot 42 sets Set",
         1,
         42,
         "Lamp hal",
         43,
         {{42, {{"ActionID", lamp}, {"Function", 48}, {"On_Off", false}}}}},
        {"1 on slot 14 switches on with Set",
         1,
         14,
         "Lamp hal",
         15,
         {{14, {{"ActionID", lamp}, {"Function", 48}, {"On_Off", true}}}}},
        {"2 data timer",
         2,
         43,
         "Lamp hal",
         42,
         {{43, {{"ActionID", lamp}, {"On_Off", true}}}, {42, {{"ActionID", ""}}}},
         DataChooserRequest{2, "Timer"}},
        {"3 data value",
         3,
         43,
         "Multiroom",
         42,
         {{43, {{"ActionID", music}, {"On_Off", true}}}, {42, {{"On_Off", false}}}},
         DataChooserRequest{3, "GWR"}},
        {"4 plain target", 4, 42, "Lamp hal", 43, {{42, {{"ActionID", lamp}, {"On_Off", false}}}}},
        {"5 GLO2P dimmer in group 3",
         5,
         42,
         "Dimmer salon",
         44,
         {{42, {{"ActionID", dim}, {"On_Off", true}}},
          {43,
           {{"ActionID", "DATAW"},
            {"Function", 128},
            {"On_Off", true},
            {"DataName", "Stop Dimmer"},
            {"DataGr", 3},
            {"DataAd", 220}}}}},
        {"5 legacy dimmer", 5, 42, "Oude dimmer", 44, {{43, {{"DataGr", 3}, {"DataAd", 22}}}}},
        {"6 roll-shutter down",
         6,
         43,
         "Rolluik op",
         44,
         {{43, {{"ActionID", up}, {"On_Off", true}}},
          {42, {{"ActionID", down}, {"Function", 16}, {"On_Off", true}}}}},
        {"7 roll-shutter up",
         7,
         43,
         "Rolluik op",
         44,
         {{43, {{"ActionID", up}, {"On_Off", true}}},
          {42, {{"ActionID", down}, {"Function", 48}, {"On_Off", true}}}}},
        {"8 target only", 8, 42, "Lamp hal", 42, {{42, {{"ActionID", lamp}}}}},
        {"9 switch",
         9,
         42,
         "Lamp hal",
         44,
         {{42, {{"ActionID", lamp}, {"On_Off", true}}},
          {43, {{"ActionID", lamp}, {"Function", 16}, {"On_Off", true}}}}},
        {"10 master/slave",
         10,
         44,
         "Lamp hal",
         45,
         {{42, {{"ActionID", lamp}, {"On_Off", true}}},
          {43, {{"ActionID", lamp}, {"On_Off", true}}},
          {44, {{"ActionID", lamp}, {"On_Off", true}}}}},
        {"11 follow, first pick",
         11,
         44,
         "Lamp hal",
         42,
         {{42, {{"ActionID", lamp}, {"On_Off", true}}}, {43, {{"ActionID", ""}}}},
         std::nullopt,
         false},
        {"12 follow, second pick",
         12,
         42,
         "Lamp hal",
         45,
         {{42, {{"ActionID", ""}}},
          {43, {{"ActionID", lamp}, {"On_Off", true}}},
          {44, {{"ActionID", lamp}, {"On_Off", true}}}}},
        {"14 dimming percentage",
         14,
         43,
         "Dimmer salon",
         42,
         {{43, {{"ActionID", dim}, {"On_Off", true}, {"Function", 96}}}},
         DataChooserRequest{14, "GLO"}},
        {"18 scene",
         18,
         42,
         "Sfeer avond",
         44,
         {{42, {{"ActionID", ""}, {"On_Off", true}, {"DataGr", 4}, {"DataAd", 1}}},
          {43, {{"ActionID", scene}, {"On_Off", true}}}}},
        {"19 panel button target", 19, 42, "Lamp hal", 43, {{42, {{"ActionID", lamp}}}}},
    };
    // SCOPED_TRACE tags every failure with the case label, since all cases share one test.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from empty rows and moves the cursor itself, so the order of the cases
        // does not matter.
        clearRows();
        f.moveToSlot(*kxw, c.startSlot);
        const auto outcome = pick(c.mode, c.picked);
        ASSERT_TRUE(outcome.ok()) << outcome.errorText().toStdString();
        EXPECT_EQ(currentSlot(), c.endSlot);
        EXPECT_EQ(outcome->close, c.close);
        // Only the presence of a chooser request is compared first. Mode and module kind are
        // compared only when both sides have one, so a missing request is reported once and does
        // not dereference an empty optional.
        EXPECT_EQ(outcome->dataChooser.has_value(), c.dataChooser.has_value());
        if (c.dataChooser && outcome->dataChooser) {
            EXPECT_EQ(outcome->dataChooser->mode, c.dataChooser->mode);
            EXPECT_EQ(outcome->dataChooser->moduleKind, c.dataChooser->moduleKind);
        }
        // Comparing toString() lets ints, bools and ids share one check; a bool false reads as
        // "false" on both sides.
        for (const Expected& row : c.rows) {
            for (const auto& [column, value] : row.fields)
                EXPECT_EQ(f.slotValue(*kxw, row.slot, column).toString(), value.toString())
                    << "slot " << row.slot << " " << column.toStdString();
        }
    }
}

// The first pick, made from slot 44, writes "Lamp hal" on 42 (see case 11) and returns
// FollowSecond as nextMode, with the prompt and close false. The second pick, made in FollowSecond
// with the other member, closes the lookup and puts that member on 43 and 44.
TEST_F(LookupModes, FollowTurnsIntoItsSecondPickWithAMessage) {
    f.moveToSlot(*kxw, 44);
    const auto first = pick(kLookupModeFollowFirst, "Lamp hal");
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->nextMode, kLookupModeFollowSecond);
    EXPECT_EQ(first->message, QStringLiteral("Selecteer het adres dat moet volgen"));
    EXPECT_FALSE(first->close);
    const auto second = pick(kLookupModeFollowSecond, "Relais keuken");
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(second->close);
    EXPECT_EQ(f.slotValue(*kxw, 42, "ActionID").toString(), id(f, "Lamp hal"));
    EXPECT_EQ(f.slotValue(*kxw, 43, "ActionID").toString(), id(f, "Relais keuken"));
    EXPECT_EQ(f.slotValue(*kxw, 44, "ActionID").toString(), id(f, "Relais keuken"));
}

// Modes 15, 16 and 20..25 only pass the member on. Until a receiver is registered for the mode,
// the pick fails. With a receiver, the pick delivers id, group 5, address 7 and name, and closes
// the lookup. Each mode is refused before its own receiver is set, so receivers are kept per mode.
// No action row changes across all eight modes.
TEST_F(LookupModes, ModesForOtherWindowsHandTheMemberToTheirReceiverAndWriteNoRow) {
    const auto before = snapshot();
    for (int mode : {15, 16, 20, 21, 22, 23, 24, 25}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(pick(mode, "Thermostaat bad").ok()) << "no window lent a receiver yet";
        PickedMember got;
        f.handOver.setTargetReceiver(mode, [&](const PickedMember& m) { got = m; });
        const auto outcome = pick(mode, "Thermostaat bad");
        ASSERT_TRUE(outcome.ok());
        EXPECT_TRUE(outcome->close);
        EXPECT_EQ(got.memberId, id(f, "Thermostaat bad"));
        EXPECT_EQ(got.group, 5);
        EXPECT_EQ(got.address, 7);
        EXPECT_EQ(got.name, QStringLiteral("Thermostaat bad"));
    }
    EXPECT_TRUE(snapshot() == before);
}

// Each mode needs rows next to the cursor. Mode 2 on 12 would need slot 11, and mode 10 needs two
// slots below the cursor, so 12 and 13 fail. Mode 5 on 45 would need 46, and mode 12 on 44 needs
// 45 and 46. A refusal returns error text and leaves rows and cursor untouched.
TEST_F(LookupModes, MultiRowModesRefuseAPickThatWouldLeaveTheMembersRows) {
    struct Case {
        int mode;
        int slot;
    };
    // The member's rows are slots 12..16 and 40..45: 12 is its first row, 45 its last.
    for (const Case c :
         {Case{2, 12}, Case{3, 12}, Case{6, 12}, Case{7, 12}, Case{10, 12}, Case{10, 13},
          Case{11, 13}, Case{14, 12}, Case{5, 45}, Case{9, 45}, Case{18, 45}, Case{12, 44}}) {
        // The mode and slot are put in the trace because both are needed to reproduce a failure.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " on slot " << c.slot);
        f.moveToSlot(*kxw, c.slot);
        const auto before = snapshot();
        const auto outcome = pick(c.mode, "Rolluik op");
        EXPECT_FALSE(outcome.ok());
        EXPECT_FALSE(outcome.errorText().isEmpty());
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(currentSlot(), c.slot);
    }
}

// Modes 6 and 7 also write the member's roll-shutter partner (see cases 6 and 7). "Lamp hal" has
// no partner, so both modes refuse it and write nothing.
TEST_F(LookupModes, RollShutterModesRefuseAMemberWithoutPartner) {
    for (int mode : {6, 7}) {
        f.moveToSlot(*kxw, 43);
        const auto before = snapshot();
        const auto outcome = pick(mode, "Lamp hal");
        ASSERT_FALSE(outcome.ok());
        EXPECT_TRUE(outcome.errorText().contains(QStringLiteral("rolluikpartner")));
        EXPECT_TRUE(snapshot() == before);
    }
}

// The three callables report whether the series option is ticked, read its function and store a
// new one. While the option is ticked, each plain-target pick keeps the lookup open and moves on.
// Here "Lamp hal" fills 42, "Relais keuken" fills 43, and 43 and 44 end with On_Off true and
// Function 48, with the cursor on 44.
TEST_F(LookupModes, SeriesFillsTheNextRelayRowAndKeepsTheLookupOpen) {
    bool ticked = true;
    int seriesFunct = 48;
    f.handOver.setRelaySeries(
        {[&] { return ticked; }, [&] { return seriesFunct; }, [&](int fn) { seriesFunct = fn; }});
    f.moveToSlot(*kxw, 42);
    for (const char* name : {"Lamp hal", "Relais keuken"}) {
        const auto outcome = pick(kLookupModePlainTarget, name);
        ASSERT_TRUE(outcome.ok());
        EXPECT_FALSE(outcome->close);
    }
    EXPECT_EQ(f.slotValue(*kxw, 42, "ActionID").toString(), id(f, "Lamp hal"));
    EXPECT_EQ(f.slotValue(*kxw, 43, "ActionID").toString(), id(f, "Relais keuken"));
    for (int slot : {43, 44}) {
        EXPECT_TRUE(f.slotValue(*kxw, slot, "On_Off").toBool()) << slot;
        EXPECT_EQ(f.slotValue(*kxw, slot, "Function").toInt(), 48) << slot;
    }
    EXPECT_EQ(currentSlot(), 44);

    // Not after a pick for another window, and not on another module's table.
    f.handOver.setTargetReceiver(kLookupModeBusMonitor, [](const PickedMember&) {});
    const auto before = snapshot();
    const auto monitor = pick(kLookupModeBusMonitor, "Lamp hal");
    ASSERT_TRUE(monitor.ok());
    EXPECT_TRUE(monitor->close);
    EXPECT_TRUE(snapshot() == before);

    // On a PXR table, the plain-target pick closes the lookup even though the series option is
    // still ticked, and it fills neither the next PXR row nor KXW slot 44.
    data::Table& pxr = f.actionRows(QStringLiteral("cdsPXR"), kRelay, {4, 5});
    f.moveToSlot(pxr, 4);
    const auto onPxr = pick(kLookupModePlainTarget, "Lamp hal");
    ASSERT_TRUE(onPxr.ok());
    EXPECT_TRUE(onPxr->close);
    EXPECT_FALSE(f.slotValue(pxr, 5, "On_Off").toBool());
    EXPECT_EQ(f.slotValue(*kxw, 44, "ActionID").toString(), QString());
}

// A pick on the KXW table leaves the redraw counter at 0. After the cursor is placed on the AGD
// table, the same pick triggers exactly one redraw.
TEST_F(LookupModes, ClockWindowRedrawsAfterAPickIntoItsTable) {
    int redraws = 0;
    f.handOver.setClockRedraw([&] { ++redraws; });
    f.moveToSlot(*kxw, 42);
    ASSERT_TRUE(pick(kLookupModeTargetOnly, "Lamp hal").ok());
    EXPECT_EQ(redraws, 0);
    data::Table& agd = f.actionRows(QStringLiteral("cdsAGD"), kRelay, {1, 2});
    agd.first();
    ASSERT_TRUE(pick(kLookupModeTargetOnly, "Lamp hal").ok());
    EXPECT_EQ(redraws, 1);
}

// An imported line waits off for its target: the target-only pick on that row switches it
// on; on any other row the pick leaves On_Off as it is.
TEST_F(LookupModes, ATargetOnlyPickSwitchesOnTheRowWaitingForIt) {
    // setTable must come before markWaitingForTarget, so that the waiting mark belongs to slot 42
    // of kxw and not to whatever table the hand-over held.
    f.moveToSlot(*kxw, 42);
    ASSERT_TRUE(kxw->edit());
    kxw->setValue(QStringLiteral("On_Off"), false);
    ASSERT_TRUE(kxw->post().ok());
    f.handOver.setTable(kxw);
    f.handOver.markWaitingForTarget();
    f.moveToSlot(*kxw, 43);
    const bool otherBefore = kxw->value(QStringLiteral("On_Off")).toBool();
    ASSERT_TRUE(pick(kLookupModeTargetOnly, "Lamp hal").ok());
    EXPECT_EQ(f.slotValue(*kxw, 43, "On_Off").toBool(), otherBefore);

    f.moveToSlot(*kxw, 42);
    ASSERT_TRUE(pick(kLookupModeTargetOnly, "Lamp hal").ok());
    EXPECT_EQ(f.slotValue(*kxw, 42, "ActionID").toString(), id(f, "Lamp hal"));
    EXPECT_TRUE(f.slotValue(*kxw, 42, "On_Off").toBool());
    // Once named, the row is no longer waiting: a later pick leaves On_Off to the user.
    f.moveToSlot(*kxw, 42);
    ASSERT_TRUE(kxw->edit());
    kxw->setValue(QStringLiteral("On_Off"), false);
    ASSERT_TRUE(kxw->post().ok());
    ASSERT_TRUE(pick(kLookupModeTargetOnly, "Lamp hal").ok());
    EXPECT_FALSE(f.slotValue(*kxw, 42, "On_Off").toBool());
}

// "Lamp hal" is located first because the link is made from the current member to the picked one.
// Both members get each other's id as ScreenID. Only the current member gets Param4 and MemberType
// 20. Both members' parameters go out on the bus, and the member table ends filtered on the
// version with the cursor back on "Lamp hal".
TEST_F(LookupModes, RelayRollShutterLinkPairsBothMembersSendsTheirParametersAndSaves) {
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), id(f, "Lamp hal")));
    const auto outcome = pick(kLookupModeRollLinkRelay, "Relais keuken");
    ASSERT_TRUE(outcome.ok()) << outcome.errorText().toStdString();

    EXPECT_EQ(f.savedMember(QStringLiteral("Lamp hal"), "ScreenID").toString(),
              id(f, "Relais keuken"));
    EXPECT_TRUE(f.savedMember(QStringLiteral("Lamp hal"), "Param4").toBool());
    EXPECT_EQ(f.savedMember(QStringLiteral("Lamp hal"), "MemberType").toInt(), 20);
    EXPECT_EQ(f.savedMember(QStringLiteral("Relais keuken"), "ScreenID").toString(),
              id(f, "Lamp hal"));
    EXPECT_FALSE(f.savedMember(QStringLiteral("Relais keuken"), "Param4").toBool());
    // Parameters of both, at the KXW_3 location 126: Param4 is bit 3 of the first byte.
    EXPECT_EQ(bus::toBytes(f.link.written), QByteArray::fromHex("0bf1"
                                                                "0800"
                                                                "7e00"
                                                                "0af1"
                                                                "0000"
                                                                "7e00"));
    EXPECT_EQ(f.members().filter(), QStringLiteral("version = 'KXW*'"));
    EXPECT_TRUE(f.members().isFiltered());
    EXPECT_EQ(f.members().value("MemberID").toString(), id(f, "Lamp hal"));
}

// Unlike the relay link, the current member's Param4 stays false. The telegrams written are
// shorter than in the relay case, and the filter is on the Q_1 version.
TEST_F(LookupModes, LegacyRollShutterLinkSendsOnlyThePartnersParameters) {
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), id(f, "Logica oud")));
    ASSERT_TRUE(pick(kLookupModeRollLinkLegacy, "Logica oud 2").ok());
    EXPECT_EQ(f.savedMember(QStringLiteral("Logica oud"), "ScreenID").toString(),
              id(f, "Logica oud 2"));
    EXPECT_FALSE(f.savedMember(QStringLiteral("Logica oud"), "Param4").toBool());
    EXPECT_EQ(f.savedMember(QStringLiteral("Logica oud 2"), "ScreenID").toString(),
              id(f, "Logica oud"));
    EXPECT_EQ(bus::toBytes(f.link.written), QByteArray::fromHex("0cf7"
                                                                "0000"
                                                                "0000"));
    EXPECT_EQ(f.members().filter(), QStringLiteral("version = 'Q_1*'"));
    EXPECT_EQ(f.members().value("MemberID").toString(), id(f, "Logica oud"));
}

// Linking a member to itself is refused before anything is stored or sent.
TEST_F(LookupModes, RollShutterLinkRefusesASelfLink) {
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), id(f, "Lamp hal")));
    const auto outcome = pick(kLookupModeRollLinkRelay, "Lamp hal");
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.errorText().contains(QStringLiteral("zichzelf")));
    EXPECT_EQ(f.savedMember(QStringLiteral("Lamp hal"), "ScreenID").toString(), QString());
    EXPECT_TRUE(f.link.written.isEmpty());
}

// The callback passed to tables records each question and answers with answer. With answer false,
// the pick fails with an empty error text. The question names the picked member's current partner,
// and that partner link, the bus and the current record stay as they were. With answer true, the
// old partner's ScreenID is cleared and the new pair is linked both ways.
TEST_F(LookupModes, RollShutterLinkToALinkedMemberAsksAndClearsTheOldPartner) {
    QStringList asked;
    bool answer = false;
    auto tables = f.tables([&](const QString& q) {
        asked << q;
        return answer;
    });
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), id(f, "Lamp hal")));
    const auto refused = pick(kLookupModeRollLinkRelay, "Rolluik op", tables);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.errorText().isEmpty()) << "No is not an error to show";
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("Zonnewering neer")));
    EXPECT_EQ(f.savedMember(QStringLiteral("Rolluik op"), "ScreenID").toString(),
              id(f, "Zonnewering neer"));
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.members().value("MemberID").toString(), id(f, "Lamp hal"));

    answer = true;
    ASSERT_TRUE(pick(kLookupModeRollLinkRelay, "Rolluik op", tables).ok());
    EXPECT_EQ(f.savedMember(QStringLiteral("Zonnewering neer"), "ScreenID").toString(), QString());
    EXPECT_EQ(f.savedMember(QStringLiteral("Rolluik op"), "ScreenID").toString(),
              id(f, "Lamp hal"));
    EXPECT_EQ(f.savedMember(QStringLiteral("Lamp hal"), "ScreenID").toString(),
              id(f, "Rolluik op"));
}

// lookupNameFilter wraps the text in % on both sides and doubles the apostrophe, so "'t Sa"
// matches only "'t Salon". Category and group filters are applied to the lookup view and checked
// by the sorted names they leave. Every category button's filter must be accepted by setFilter.
// The module list has 35 entries, and each entry's text maps to a Version prefix filter.
TEST_F(LookupModes, QuickFiltersSelectTheirMembersAndQuoteTheName) {
    data::Table& view = f.lookup();
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < view.recordCount(); ++i)
            out << view.valueAt(i, view.columnIndex(QStringLiteral("Name"))).toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(lookupNameFilter(QStringLiteral("'t Sa")), QStringLiteral("Name Like '%''t Sa%'"));
    ASSERT_TRUE(view.applyFilter(lookupNameFilter(QStringLiteral("'t Sa"))).ok());
    EXPECT_EQ(names(), QStringList{QStringLiteral("'t Salon")});

    ASSERT_TRUE(view.applyFilter(lookupCategory(LookupCategory::RollShutters).filter).ok());
    EXPECT_EQ(names(), (QStringList{"Rolluik op", "Zonnewering neer"}));
    ASSERT_TRUE(view.applyFilter(lookupCategory(LookupCategory::Dimmer).filter).ok());
    EXPECT_EQ(names(), (QStringList{"Dimmer salon", "Oude dimmer"}));
    ASSERT_TRUE(view.applyFilter(lookupCategory(LookupCategory::Scenes).filter).ok());
    EXPECT_EQ(names(), QStringList{"Sfeer avond"});
    ASSERT_TRUE(view.applyFilter(lookupGroupFilter(3)).ok());
    EXPECT_EQ(names(), (QStringList{"Dimmer salon", "Oude dimmer", "Oude dimmer buiten"}));
    EXPECT_EQ(lookupModuleListFilter(QStringLiteral("GLO2P  -  Dimmodules")),
              QStringLiteral("Version = 'GLO*'"));
    for (const LookupCategoryButton& button : lookupCategoryButtons())
        EXPECT_TRUE(view.setFilter(button.filter).ok()) << button.caption.toStdString();
    EXPECT_EQ(lookupModuleListEntries().size(), 35);
}
