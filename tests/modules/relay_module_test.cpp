/*
 * Tests the relay module's rules for its action table (cdsKXW). They cover which slot belongs to
 * which group and page, the page views and parameters, loop pauses and line insertion, copying
 * read-out slots back, erasing, member filters, the read-back helpers and the roll-shutter unlink.
 * The helpers build one off row per slot for member 0512Re, locate rows by ActionNr and derive
 * targets as the relay table does. The last test passes a LogicModuleRules of another module to
 * the same functions, to show that they take the loop's bounds and pause token from those rules.
 */
#include "bus/telegram.h"
#include "data/derived_columns.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/read_out.h"
#include "modules/relay_module.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zvr;
using namespace zvr::modules;

namespace {

// The MemberID written into every fixture row and into relayMember.
const QString kMember = QStringLiteral("0512Re");

// A relay member's rows for slots first..last, each off without target.
std::unique_ptr<data::Table> relayRows(int first = 2, int last = 127) {
    auto kxw = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    EXPECT_TRUE(kxw->open().ok());
    for (int slot = first; slot <= last; ++slot) {
        EXPECT_TRUE(kxw->append());
        kxw->setValue(QStringLiteral("MemberID"), kMember);
        kxw->setValue(QStringLiteral("ActionNr"), slot);
        kxw->setValue(QStringLiteral("On_Off"), false);
        kxw->setValue(QStringLiteral("Function"), 0);
        EXPECT_TRUE(kxw->post().ok());
    }
    kxw->first();
    return kxw;
}

// Locates the slot and overwrites ActionID, On_Off and Function (48 unless given) before posting.
// A failed ASSERT returns only from this helper.
void setRow(data::Table& kxw, int slot, const QString& actionId, bool on, int function = 48) {
    ASSERT_TRUE(kxw.locate(QStringLiteral("ActionNr"), slot));
    kxw.setValue(QStringLiteral("ActionID"), actionId);
    kxw.setValue(QStringLiteral("On_Off"), on);
    kxw.setValue(QStringLiteral("Function"), function);
    ASSERT_TRUE(kxw.post().ok());
}

// Moves the cursor to the slot, so a later read of the current row sees this slot.
QString idAt(data::Table& kxw, int slot) {
    EXPECT_TRUE(kxw.locate(QStringLiteral("ActionNr"), slot));
    return kxw.value(QStringLiteral("ActionID")).toString();
}

bool onAt(data::Table& kxw, int slot) {
    EXPECT_TRUE(kxw.locate(QStringLiteral("ActionNr"), slot));
    return kxw.value(QStringLiteral("On_Off")).toBool();
}

// The version is a parameter because the erase rules depend on it. Group 5 and address 12 are
// fixed.
ModuleMember relayMember(const QString& version) {
    ModuleMember m;
    m.member.memberId = kMember;
    m.member.version = version;
    m.member.group = 5;
    m.member.address = 12;
    return m;
}

// The row as the project's tables show it: the target columns derived from ActionID as the
// relay table derives them (pauses, the relay timer).
ActionRow derived(ActionRow row) {
    // The relay table's derivation: pause tokens carry the digit 1 for seconds, the relay timer is
    // recognised, and the ActionNr offset is on.
    data::ActionTableRules relay;
    relay.pauseSecondsDigit = QLatin1Char('1');
    relay.hasRelayTimer = true;
    relay.hasActionNrOffset = true;
    data::ActionRowValues values;
    values.actionId = row.actionId;
    values.function = row.function;
    values.actionNr = row.actionNr;
    // The member lookup always answers empty, so no ActionID is resolved through the members table
    // here.
    const data::ActionRowDerived d = data::deriveActionRow(
        relay, values, [](const QString&) { return std::optional<data::MemberRef>(); },
        data::TextTables());
    row.aad = d.aad;
    row.agr = d.agr;
    return row;
}

} // namespace

// The cases include both ends of each group (14..18 And conditions, 19 And inverse, 26..29 And
// true, and so on) to pin down every boundary.
TEST(RelaySlots, EverySlotBelongsToItsGroupAndPage) {
    using G = RelaySlotGroup;
    using P = RelayPage;
    const struct {
        int slot;
        G group;
        P page;
    } cases[] = {
        {2, G::Timer, P::TimersRol},    {3, G::Ventilator, P::TimersRol},
        {14, G::AndConditions, P::And}, {18, G::AndConditions, P::And},
        {19, G::AndInverse, P::And},    {20, G::OrConditions, P::Or},
        {24, G::OrConditions, P::Or},   {25, G::OrInverse, P::Or},
        {26, G::AndTrue, P::And},       {29, G::AndTrue, P::And},
        {30, G::AndFalse, P::And},      {33, G::AndFalse, P::And},
        {34, G::OrTrue, P::Or},         {37, G::OrTrue, P::Or},
        {38, G::OrFalse, P::Or},        {41, G::OrFalse, P::Or},
        {42, G::LoopStart, P::Loop},    {43, G::LoopActions, P::Loop},
        {122, G::LoopActions, P::Loop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const auto found = relaySlotsOf(c.slot);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->group, c.group);
        EXPECT_EQ(found->page, c.page);
    }
    // Slots 0, 1, 4..13 and 123 and above fall outside every group, so they have no page.
    for (int outside : {0, 1, 4, 13, 123, 126, 127})
        EXPECT_FALSE(relaySlotsOf(outside).has_value()) << outside;
}

TEST(RelaySlots, EachPageViewsItsSlotsAndNeedsItsParameter) {
    const struct {
        RelayPage page;
        int parameter;
        // And takes 14 rows: 14..19 (6) plus 26..33 (8). Or likewise takes 20..25 plus 34..41.
        // Loop takes 42..122, 81 rows.
        int rows; // of a member with slots 2..127
    } cases[] = {{RelayPage::TimersRol, 5, 1},
                 {RelayPage::And, 9, 14},
                 {RelayPage::Or, 10, 14},
                 {RelayPage::Loop, 11, 81}};
    auto kxw = relayRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        EXPECT_EQ(relayPageParameter(c.page), c.parameter);
        ASSERT_TRUE(kxw->applyFilter(relayPageView(c.page)).ok());
        EXPECT_EQ(kxw->recordCount(), c.rows);
        // Every row the view lets through must map back to the same page.
        for (const ActionRow& row : rowsInView(*kxw))
            EXPECT_EQ(relaySlotsOf(row.actionNr)->page, c.page) << row.actionNr;
    }
    EXPECT_TRUE(relayPageView(RelayPage::None).isEmpty());
}

TEST(RelayLoop, APauseIsProgrammedAsItsCountWithTheUnitAsGroup) {
    const struct {
        PauseUnit unit;
        int count;
        const char* actionId;
        int byte0;
        int byte1;
    } cases[] = {{PauseUnit::Seconds, 5, "PAUZE15", 5, 1},
                 {PauseUnit::Minutes, 3, "PAUZE23", 3, 2},
                 {PauseUnit::Seconds, 255, "PAUZE1255", 255, 1}};
    // Shown by the cases: the token is PAUZE, the unit digit (1 for seconds, 2 for minutes) and
    // the count. It is programmed as the count with the unit as group, and the slot byte follows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actionId);
        // A fresh table for each case, because each insert writes slot 43 and moves the cursor.
        auto kxw = relayRows(42, 122);
        ASSERT_TRUE(kxw->locate(QStringLiteral("ActionNr"), 43));
        ASSERT_TRUE(insertLoopPause(*kxw, c.unit, c.count).ok());
        EXPECT_EQ(kxw->value(QStringLiteral("ActionNr")).toInt(), 44); // moved on
        EXPECT_EQ(idAt(*kxw, 43), QString::fromLatin1(c.actionId));
        const auto row = currentActionRow(*kxw);
        ASSERT_TRUE(row.has_value());
        EXPECT_TRUE(row->onOff);
        EXPECT_EQ(row->function, 0);
        // Three telegrams: [1] holds the target (count, unit) and [2] holds the slot, 43.
        const bus::Sequence program =
            programRow(PayloadKind::Standard, relayMember(QStringLiteral("KXW_2")), derived(*row));
        ASSERT_EQ(program.size(), 3);
        EXPECT_EQ(program[1].byte0, c.byte0);
        EXPECT_EQ(program[1].byte1, c.byte1);
        EXPECT_EQ(program[2].byte0, 43);
    }
}

TEST(RelayLoop, APauseOutsideItsRangeChangesNothing) {
    auto kxw = relayRows(42, 122);
    // 255 is accepted above, but 0 and 256 are refused. The slot stays empty and off, so the same
    // table serves both passes.
    for (int count : {0, 256}) {
        ASSERT_TRUE(kxw->locate(QStringLiteral("ActionNr"), 43));
        EXPECT_FALSE(insertLoopPause(*kxw, PauseUnit::Seconds, count).ok());
        EXPECT_TRUE(idAt(*kxw, 43).isEmpty());
        EXPECT_FALSE(onAt(*kxw, 43));
    }
}

TEST(RelayLoop, InsertingALineMovesTheRowsBelowDownAndLosesTheLast) {
    const struct {
        const char* name;
        int at;
        bool lastOn;
        bool answer;
        bool inserted;
        int asked;
    } cases[] = {
        {"last line empty", 50, false, false, true, 0},
        {"last line on, Yes", 50, true, true, true, 1},
        {"last line on, No", 50, true, false, false, 1},
        {"at the start address", 42, false, false, true, 0},
        {"at the last line", 122, true, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kxw = relayRows(42, 122);
        for (int slot = 42; slot <= 121; ++slot)
            setRow(*kxw, slot, QStringLiteral("L%1").arg(slot), slot % 3 != 0, 16);
        // Slot 122, the last loop line, is on only when the case sets lastOn. Only then is the
        // prompt expected.
        setRow(*kxw, 122, QStringLiteral("L122"), c.lastOn, 16);
        ASSERT_TRUE(kxw->locate(QStringLiteral("ActionNr"), c.at));
        int asked = 0;
        // The answer matters only when asked. With No, nothing moves and the result is false, but
        // still ok.
        const auto result = insertLoopLine(*kxw, [&] {
            ++asked;
            return c.answer;
        });
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(*result, c.inserted);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(kxw->value(QStringLiteral("ActionNr")).toInt(), c.at);
        if (!c.inserted) {
            for (int slot = 42; slot <= 122; ++slot)
                ASSERT_EQ(idAt(*kxw, slot), QStringLiteral("L%1").arg(slot));
            continue;
        }
        EXPECT_TRUE(idAt(*kxw, c.at).isEmpty());
        EXPECT_FALSE(onAt(*kxw, c.at));
        // Each shifted slot s holds row s-1 with its on flag, (s-1) % 3 != 0, and the old 122 is
        // lost.
        for (int slot = c.at + 1; slot <= 122; ++slot) {
            ASSERT_EQ(idAt(*kxw, slot), QStringLiteral("L%1").arg(slot - 1)) << slot;
            ASSERT_EQ(onAt(*kxw, slot), (slot - 1) % 3 != 0) << slot;
        }
        // The rows above the inserted line are left alone.
        for (int slot = 42; slot < c.at; ++slot)
            ASSERT_EQ(idAt(*kxw, slot), QStringLiteral("L%1").arg(slot)) << slot;
    }
}

TEST(RelayLoop, ALineIsInsertedOnlyInTheLoop) {
    auto kxw = relayRows();
    ASSERT_TRUE(kxw->locate(QStringLiteral("ActionNr"), 30));
    // Slot 30 is an And false slot, outside the loop, so the insert is refused with an error.
    EXPECT_FALSE(insertLoopLine(*kxw, [] { return true; }).ok());
}

// A read slot with function null becomes a pause only on a loop line after the start with group 1
// or 2. Any other group, the loop start and the conditions become DATAW with the read address and
// group kept. The ventilator slot names the member found at 5/7.
TEST(RelayCopy, FunctionNullIsAPauseOnlyInTheLoopWithASecondsOrMinutesGroup) {
    const auto view = test::membersTable({{"0705Ve", {}, 5, 7}});
    const ModuleType& relay = *moduleTypeFor(WindowId::KXW);
    const struct {
        const char* name;
        int slot;
        ReadOutValues read;
        const char* actionId;
        int dataAd;
        int dataGr;
    } cases[] = {
        {"loop pause seconds", 43, {5, 0x01, 0, 43}, "PAUZE15", 5, 1},
        {"loop pause minutes", 122, {3, 0x02, 0, 122}, "PAUZE23", 3, 2},
        {"group 12 in the loop is raw data", 60, {5, 0x0C, 0, 60}, "DATAW", 5, 12},
        {"group 3 in the loop is raw data", 60, {5, 0x03, 0, 60}, "DATAW", 5, 3},
        {"the loop start is raw data", 42, {5, 0x01, 0, 42}, "DATAW", 5, 1},
        {"a condition is raw data", 14, {5, 0x01, 0, 14}, "DATAW", 5, 1},
        {"the ventilator names its member", 3, {7, 0x05, 0, 3}, "0705Ve", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table per case, since each copy overwrites the row it is on.
        auto kxw = relayRows();
        ASSERT_TRUE(kxw->locate(QStringLiteral("ActionNr"), c.slot));
        const auto copied = copyReadOutRow(relay, c.read, *kxw, *view);
        ASSERT_TRUE(copied.ok());
        EXPECT_EQ(copied->outcome, ReadOutCopy::Outcome::Copied);
        EXPECT_EQ(kxw->value(QStringLiteral("ActionID")).toString(),
                  QString::fromLatin1(c.actionId));
        EXPECT_EQ(kxw->value(QStringLiteral("Function")).toInt(), 0);
        EXPECT_TRUE(kxw->value(QStringLiteral("On_Off")).toBool());
        EXPECT_EQ(kxw->value(QStringLiteral("DataAd")).toInt(), c.dataAd);
        EXPECT_EQ(kxw->value(QStringLiteral("DataGr")).toInt(), c.dataGr);
    }
}

TEST(RelayErase, EmptiesTheRowsAndLeavesTheParameterSlotOfTheVersionsThatKeepItThere) {
    const struct {
        const char* version;
        bool keepsSlot126;
    } cases[] = {{"KXW_2", false}, {"KXW_3", true}, {"KXW192", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        auto kxw = relayRows();
        // Slot 2 holds another timer value, 14 a member, and 126 a DATAW row that some versions
        // keep.
        setRow(*kxw, 2, QStringLiteral("RELTIM30"), true, 0);
        setRow(*kxw, 14, QStringLiteral("0705Ve"), true, 48);
        setRow(*kxw, 126, QStringLiteral("DATAW"), true, 0);
        // The And view is applied so that the erase is checked to lift it and cover every row.
        ASSERT_TRUE(kxw->applyFilter(relayPageView(RelayPage::And)).ok());
        const auto program = eraseLogicModule(relayMember(QString::fromLatin1(c.version)), *kxw);
        ASSERT_TRUE(program.ok());
        EXPECT_FALSE(kxw->isFiltered());
        // Slots 2..127 make 126 rows at 3 telegrams each. Versions that keep slot 126 program one
        // row fewer.
        const int rows = c.keepsSlot126 ? 125 : 126;
        ASSERT_EQ(program->size(), 3 * rows);
        // Slot 2 first, as the relay timer's preset.
        EXPECT_EQ((*program)[0].byte0, 12);
        EXPECT_EQ((*program)[0].byte1, 0xF5);
        EXPECT_EQ((*program)[2].byte0, 2);
        bool programs126 = false;
        // Steps through each slot telegram (indices 2, 5, 8 and on), notes whether slot 126 is
        // sent, and checks that every slot after slot 2 is preceded by an empty (0, 0) target.
        for (int i = 2; i < program->size(); i += 3) {
            if ((*program)[i].byte0 == 126)
                programs126 = true;
            if (i > 2) {
                EXPECT_EQ((*program)[i - 1], bus::Telegram::raw(0, 0)) << i;
            }
        }
        EXPECT_EQ(programs126, !c.keepsSlot126);
        // After the erase, slot 2 is set to RELTIM60 and on.
        EXPECT_EQ(idAt(*kxw, 2), QStringLiteral("RELTIM60"));
        EXPECT_TRUE(onAt(*kxw, 2));
        // onAt left the cursor on slot 2, so this derives the timer row. Its first stored telegram
        // is (60, 0).
        const ActionRow timer = derived(*currentActionRow(*kxw));
        EXPECT_EQ(
            slotsOfRow(PayloadKind::Standard, relayMember(QString::fromLatin1(c.version)), timer)
                .first()
                .stored,
            bus::Telegram::raw(60, 0));
        EXPECT_TRUE(idAt(*kxw, 14).isEmpty());
        EXPECT_FALSE(onAt(*kxw, 14));
        // Slot 126 stays on exactly where it is not programmed, so its DATAW row survives.
        EXPECT_EQ(onAt(*kxw, 126), c.keepsSlot126);
    }
}

// The relay filters match the version KXW*, and its Loop page uses Param11. Typed single quotes
// are doubled, so "'s avonds" becomes "''s avonds".
TEST(RelayFilters, EachFilterControlSetsItsMembersFilterAndPage) {
    using F = RelayMemberFilter;
    const struct {
        F filter;
        const char* typed;
        const char* expected;
        std::optional<RelayPage> page;
    } cases[] = {
        {F::And, "", "Param9=True and Version='KXW*'", RelayPage::And},
        {F::Or, "", "Param10=True and Version='KXW*'", RelayPage::Or},
        {F::Loop, "", "Param11=True and Version='KXW*'", RelayPage::Loop},
        {F::All, "", "Version='KXW*'", RelayPage::None},
        {F::EmptyAnd, "", "Param9=False and Version='KXW*'", std::nullopt},
        {F::EmptyOr, "", "Param10=False and Version='KXW*'", std::nullopt},
        {F::EmptyLoop, "", "Param11=False and Version='KXW*'", std::nullopt},
        {F::SearchAnd, "keuken", "(Param9=True) and (Version='KXW*') and (AndText Like '%keuken%')",
         RelayPage::And},
        {F::SearchOr, "'s avonds",
         "(Param10=True) and (Version='KXW*') and (OrText Like '%''s avonds%')", RelayPage::Or},
        {F::SearchLoop, "x", "(Param11=True) and (Version='KXW*') and (CyclusText Like '%x%')",
         RelayPage::Loop},
    };
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    ASSERT_TRUE(members->open().ok());
    for (const auto& c : cases) {
        const auto choice = relayMemberFilter(c.filter, QString::fromLatin1(c.typed));
        ASSERT_TRUE(choice) << c.expected;
        EXPECT_EQ(choice->filter, QString::fromLatin1(c.expected));
        EXPECT_EQ(choice->page, c.page) << c.expected;
        // The members table takes every one of them.
        EXPECT_TRUE(members->applyFilter(choice->filter).ok()) << c.expected;
    }
    // An empty search keeps the filter in force.
    EXPECT_FALSE(relayMemberFilter(F::SearchAnd, QString()));
}

// Only member 1 matches. Member 2 has Param9 off, member 3 is not a KXW version, and member 4's
// And text lacks "'s av".
TEST(RelayFilters, ADescriptionSearchFindsOnlyMembersWithTheFunctionOnAndTheText) {
    const auto member = [](const char* id, const char* version, bool param9, const char* text) {
        return test::MemberRecord{id, {}, 0, 0, version, {{"Param9", param9}, {"AndText", text}}};
    };
    const auto members = test::membersTable({member("1", "KXW_3", true, "Keuken 's avonds"),
                                             member("2", "KXW_3", false, "Keuken 's avonds"),
                                             member("3", "BTQ_1", true, "Keuken 's avonds"),
                                             member("4", "KXW_2", true, "Garage")});
    ASSERT_TRUE(
        members
            ->applyFilter(
                relayMemberFilter(RelayMemberFilter::SearchAnd, QStringLiteral("'s av"))->filter)
            .ok());
    ASSERT_EQ(members->recordCount(), 1);
    EXPECT_EQ(members->value(QStringLiteral("MemberID")).toString(), QStringLiteral("1"));
}

TEST(RelayReadBacks, ParameterResultCopyBackBitsAndLoopType) {
    // The combined result is "OK" only when both halves are "OK"; otherwise it is "Niet OK", with
    // a capital K, whatever the inputs' spelling.
    EXPECT_EQ(relayParameterResult(QStringLiteral("OK"), QStringLiteral("OK")),
              QStringLiteral("OK"));
    EXPECT_EQ(relayParameterResult(QStringLiteral("OK"), QStringLiteral("Niet Ok")),
              QStringLiteral("Niet OK"));
    EXPECT_EQ(relayParameterResult(QStringLiteral("Niet Ok"), QStringLiteral("OK")),
              QStringLiteral("Niet OK"));

    // Bit 0 of the first value is Param1, bit 7 of the second Param16.
    const QList<bool> flags = parametersFromReadBack(0b10000101, 0b10000010);
    ASSERT_EQ(flags.size(), 16);
    QList<int> ticked;
    for (int i = 0; i < flags.size(); ++i) {
        if (flags[i])
            ticked << i + 1;
    }
    EXPECT_EQ(ticked, (QList<int>{1, 3, 8, 10, 16}));
    // What was copied back compares "OK" when read again.
    project::ParameterValues params{};
    for (int i = 0; i < 16; ++i)
        params[i] = flags[i];
    // Each check reads only the bits its list covers: 0b00000101 against parameters 1..8 and
    // 0b00000010 against 9..16.
    EXPECT_EQ(parameterCheck(0b00000101, params, kRelayParameters18), QStringLiteral("OK"));
    EXPECT_EQ(parameterCheck(0b00000010, params, kRelayParameters916), QStringLiteral("OK"));

    // 48 is once and 64 continuous. Both 0 and 16 read as stop.
    EXPECT_EQ(relayLoopTypeText(48), QStringLiteral("Eenmalig"));
    EXPECT_EQ(relayLoopTypeText(64), QStringLiteral("Continu"));
    EXPECT_EQ(relayLoopTypeText(0), QStringLiteral("Stop"));
    EXPECT_EQ(relayLoopTypeText(16), QStringLiteral("Stop"));
    EXPECT_EQ(relayDescriptionField(RelayPage::Loop), QStringLiteral("CyclusText"));
    EXPECT_TRUE(relayDescriptionField(RelayPage::TimersRol).isEmpty());
}

TEST(RelayRollShutter, UnlinkingClearsBothEndsButNotAPartnerLinkedElsewhere) {
    QList<test::MemberRecord> rows;
    for (const auto& [id, screen] :
         {std::pair{"A", "B"}, {"B", "A"}, {"C", "D"}, {"D", "E"}, {"E", "D"}})
        rows.append({id, {}, 0, 0, "KXW_3", {{"ScreenID", screen}, {"Param4", true}}});
    const auto members = test::membersTable(rows);
    // The filter is lifted before each lookup, because the unlink leaves the members table
    // filtered to KXW versions.
    const auto screenOf = [&members](const char* id) {
        members->setFiltered(false);
        EXPECT_TRUE(members->locate(QStringLiteral("MemberID"), QString::fromLatin1(id)));
        return members->value(QStringLiteral("ScreenID")).toString();
    };
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("A")));
    // Unlinking A clears A and its partner B, and leaves the cursor on A with the KXW filter in
    // force.
    ASSERT_TRUE(unlinkRollShutter(*members).ok());
    EXPECT_EQ(members->value(QStringLiteral("MemberID")).toString(), QStringLiteral("A"));
    EXPECT_EQ(members->filter(), QStringLiteral("version = 'KXW*'"));
    EXPECT_TRUE(members->value(QStringLiteral("Param4")).toBool()); // parameters stay
    EXPECT_TRUE(screenOf("A").isEmpty());
    EXPECT_TRUE(screenOf("B").isEmpty());
    // C points at D, but D is paired with E: D and E keep their pair.
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("C")));
    // C points at D, but D points at E, so only C's link is cleared.
    ASSERT_TRUE(unlinkRollShutter(*members).ok());
    EXPECT_TRUE(screenOf("C").isEmpty());
    EXPECT_EQ(screenOf("D"), QStringLiteral("E"));
    EXPECT_EQ(screenOf("E"), QStringLiteral("D"));
}

TEST(RelayLoop, AnotherModulesLoopAndPauseTokenAreItsRulesNumbers) {
    // A logic module whose loop starts at 60 and ends at 70, its pauses "WAIT" + unit + count.
    const LogicModuleRules other{60, {61, 70}, QStringLiteral("WAIT"), WindowId::OldLogic};
    // With the minutes digit 2 this gives WAIT27. Without rules the relay's own numbers apply, so
    // 5 seconds gives PAUZE15.
    EXPECT_EQ(loopPauseActionId(PauseUnit::Minutes, 7, other), QStringLiteral("WAIT27"));
    EXPECT_EQ(loopPauseActionId(PauseUnit::Seconds, 5), QStringLiteral("PAUZE15"));
    auto rows = relayRows(42, 122);
    for (int slot = 60; slot <= 70; ++slot)
        setRow(*rows, slot, QStringLiteral("L%1").arg(slot), true, 16);
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 50));
    // Slot 50 lies before this loop's lines, so the insert is refused even though it is a relay
    // loop slot.
    EXPECT_FALSE(insertLoopLine(
                     *rows, [] { return true; }, other)
                     .ok());
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 65));
    // Inserting at 65 shifts 65..69 down to 66..70 and drops L70; slot 71 lies outside 61..70 and
    // keeps its empty ID.
    const auto inserted = insertLoopLine(
        *rows, [] { return true; }, other);
    ASSERT_TRUE(inserted.ok());
    EXPECT_TRUE(*inserted);
    EXPECT_TRUE(idAt(*rows, 65).isEmpty());
    EXPECT_EQ(idAt(*rows, 70), QStringLiteral("L69"));
    EXPECT_EQ(idAt(*rows, 71), QString()); // beyond this loop: untouched
}
