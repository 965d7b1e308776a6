// The older logic module's rules: its slot rule byte for byte, pauses, line insertion,
// erasing, the input markers, the member filters and the roll-shutter unlink, all run by the
// relay module's logic rules with the older module's numbers.
#include "bus/telegram.h"
#include "data/derived_columns.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/old_logic_module.h"
#include "modules/slot_image.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zvr;
using namespace zvr::modules;

namespace {

// The MemberID given to every fixture row and to logicMember, so the helpers and the module
// functions all address the same member.
const QString kMember = QStringLiteral("7002Ou");

// The member's 46 rows (8..21, 65..96), each off without target.
struct LogicRows {
    // The table is owned here, so it outlives the raw pointer that make returns; each LogicRows
    // starts from a fresh table definition and has no rows until make runs.
    std::unique_ptr<data::Table> table =
        data::createProjectTableDefinition(QStringLiteral("cdsOldLogic"));

    // Opens the table and appends one off row per slot. It jumps from 22 to 65, so slots 8..21
    // give 14 rows and 65..96 give 32, 46 in all. It returns with the cursor on the first record.
    data::Table* make() {
        data::Table* rows = table.get();
        EXPECT_TRUE(rows->open().ok());
        for (int slot = 8; slot <= 96; ++slot) {
            // After slot 21 the increment yields 22, which is reset to 65 before appending, so no
            // slot from 22 to 64 ever gets a row.
            if (slot == 22)
                slot = 65;
            EXPECT_TRUE(rows->append());
            rows->setValue(QStringLiteral("MemberID"), kMember);
            rows->setValue(QStringLiteral("ActionNr"), slot);
            rows->setValue(QStringLiteral("On_Off"), false);
            rows->setValue(QStringLiteral("Function"), 0);
            EXPECT_TRUE(rows->post().ok());
        }
        // Leaves the cursor on the first record, so tests that start by locating a slot do not
        // depend on where appending ended.
        rows->first();
        return rows;
    }
};

// Locates the slot and overwrites its ActionID, On_Off and Function (48 unless given), then posts.
// A failed ASSERT returns only from this helper, so a missing slot is reported while the caller
// goes on.
void setRow(data::Table& rows, int slot, const QString& actionId, bool on, int function = 48) {
    ASSERT_TRUE(rows.locate(QStringLiteral("ActionNr"), slot));
    rows.setValue(QStringLiteral("ActionID"), actionId);
    rows.setValue(QStringLiteral("On_Off"), on);
    rows.setValue(QStringLiteral("Function"), function);
    ASSERT_TRUE(rows.post().ok());
}

// Moves the cursor to the slot as a side effect, so any later read of the current row sees this
// slot.
QString idAt(data::Table& rows, int slot) {
    EXPECT_TRUE(rows.locate(QStringLiteral("ActionNr"), slot));
    return rows.value(QStringLiteral("ActionID")).toString();
}

// Like idAt, this leaves the cursor on the slot it checked.
bool onAt(data::Table& rows, int slot) {
    EXPECT_TRUE(rows.locate(QStringLiteral("ActionNr"), slot));
    return rows.value(QStringLiteral("On_Off")).toBool();
}

// The module at group 7, address 2.
ModuleMember logicMember() {
    // Only the identity, version and bus position are set; every other member field keeps its
    // default.
    ModuleMember m;
    m.member.memberId = kMember;
    m.member.version = QStringLiteral("Q_1_5");
    m.member.group = 7;
    m.member.address = 2;
    return m;
}

// The row as the older logic table derives its target (its pauses, the relay timer, data).
ActionRow derived(ActionRow row, int dataAd = 0, int dataGr = 0) {
    // The older logic table's derivation rules: pause tokens carry the digit 8 for seconds and the
    // relay timer token is recognised. The ActionNr offset is left at its default, unlike the
    // relay test's rules.
    data::ActionTableRules oldLogic;
    oldLogic.pauseSecondsDigit = QLatin1Char('8');
    oldLogic.hasRelayTimer = true;
    data::ActionRowValues values;
    values.actionId = row.actionId;
    values.function = row.function;
    values.actionNr = row.actionNr;
    values.dataAd = dataAd;
    values.dataGr = dataGr;
    // The member lookup always answers empty, so no ActionID is resolved through the members table
    // here; the text tables are empty as well.
    const data::ActionRowDerived d = data::deriveActionRow(
        oldLogic, values, [](const QString&) { return std::optional<data::MemberRef>(); },
        data::TextTables());
    // Only the derived target address and group are copied back; the caller's slot, on flag and
    // function are kept.
    row.aad = d.aad;
    row.agr = d.agr;
    return row;
}

// Builds an on or off row with its target set directly, with no ActionID and no derivation.
ActionRow target(int slot, bool on, int aad, int agr, int function) {
    ActionRow r;
    r.actionNr = slot;
    r.onOff = on;
    r.aad = aad;
    r.agr = agr;
    r.function = function;
    return r;
}

// A switched-on token row whose target comes from derived. dataAd and dataGr matter only for the
// DATAW case, where 9 in group 32 programs the target bytes "09 00".
ActionRow token(int slot, const char* actionId, int function, int dataAd = 0, int dataGr = 0) {
    ActionRow r;
    r.actionNr = slot;
    r.onOff = true;
    r.actionId = QString::fromLatin1(actionId);
    r.function = function;
    return derived(r, dataAd, dataGr);
}

// Space-separated hex of the sequence's bytes, for example "02 f7 05 82 08 00", so a failure shows
// every byte.
QByteArray hex(const bus::Sequence& s) {
    return bus::toBytes(s).toHex(' ');
}

} // namespace

// The slot byte is the slot in hex (08, 13 for 19, 41 for 65), followed by 00. Conditions store
// 0x82 with Function 48 and with 16, while the cycle start stores 0x02 for Set and 0x12 for Reset.
// An off row sends 00 00 as its target but still names its slot.
TEST(OldLogicSlots, EachRowIsProgrammedByTheOlderLogicRule) {
    const ModuleType& type = *moduleTypeFor(WindowId::OldLogic);
    const struct {
        const char* what;
        ActionRow row;
        const char* bytes;
    } cases[] = {
        {"condition Set 5/2", target(8, true, 5, 2, 48), "02 f7 05 82 08 00"},
        {"condition Reset", target(19, true, 5, 2, 16), "02 f7 05 82 13 00"},
        {"true action Set", target(13, true, 5, 2, 48), "02 f7 05 32 0d 00"},
        {"cycle start Set", target(65, true, 5, 2, 48), "02 f7 05 02 41 00"},
        {"cycle start Reset", target(65, true, 5, 2, 16), "02 f7 05 12 41 00"},
        {"off", target(14, false, 5, 2, 48), "02 f7 00 00 0e 00"},
        {"pause 5 s", token(70, "PAUZE85", 224), "02 f7 05 e8 46 00"},
        {"pause 3 min", token(71, "PAUZE93", 224), "02 f7 03 e9 47 00"},
        {"data in group 32", token(72, "DATAW", 224, 9, 32), "02 f7 09 00 48 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hex(programRows(type, logicMember(), {c.row})), QByteArray(c.bytes));
    }
    // The script's image is the same rule.
    const auto image = slotImage(type, logicMember(), {target(8, true, 5, 2, 48)});
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image->size(), 1);
    EXPECT_EQ((*image)[0].stored, bus::Telegram::raw(5, 0x82));
}

TEST(OldLogicSlots, ConditionsAndTheCycleStartOfferOnlySet) {
    const ModuleType& type = *moduleTypeFor(WindowId::OldLogic);
    for (int slot : {8, 12, 15, 19, 65})
        EXPECT_EQ(chooserMode(type, slot), ChooserMode::SelectSet) << slot;
    for (int slot : {13, 14, 20, 21, 66, 96})
        EXPECT_EQ(chooserMode(type, slot), ChooserMode::SelectTwoLines) << slot;
}

// Each tab maps to a row filter, a member parameter (9, 10, 12) and an old data type name. Roll
// and None have none of the three: an empty view, parameter 0 and an empty type.
TEST(OldLogicPages, EachTabViewsItsRowsAndNeedsItsParameter) {
    const struct {
        OldLogicPage page;
        const char* view;
        int parameter;
        const char* oldType;
    } cases[] = {
        {OldLogicPage::And, "(ActionNr>=8 and ActionNr<=14)", 9, "OldAnd"},
        {OldLogicPage::Or, "(ActionNr>=15 and ActionNr<=21)", 10, "OldOr"},
        {OldLogicPage::Cycle, "(ActionNr>=65 and ActionNr<=96)", 12, "OldCyclus"},
        {OldLogicPage::Roll, "", 0, ""},
        {OldLogicPage::None, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        EXPECT_EQ(oldLogicPageView(c.page), QString::fromLatin1(c.view));
        EXPECT_EQ(logicFunctionParameter(logicFunctionOf(c.page), kOldLogic), c.parameter);
        EXPECT_EQ(oldDataTypeOf(logicFunctionOf(c.page)), QString::fromLatin1(c.oldType));
    }
    // These are the edges of the pages: 14 is the last And row, 15 the first Or row, 65 the start
    // of the cycle, and 22 lies in the gap with no page.
    EXPECT_EQ(oldLogicPageOfRow(14), OldLogicPage::And);
    EXPECT_EQ(oldLogicPageOfRow(15), OldLogicPage::Or);
    EXPECT_EQ(oldLogicPageOfRow(65), OldLogicPage::Cycle);
    EXPECT_EQ(oldLogicPageOfRow(22), OldLogicPage::None);
}

TEST(OldLogicLoop, APauseIsAnInternalDataLineAndMovesOn) {
    LogicRows logic;
    data::Table* rows = logic.make();
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 70));
    // A 5-second pause is written at the cursor's slot, and the cursor then moves to the next
    // slot, 71.
    ASSERT_TRUE(insertLoopPause(*rows, PauseUnit::Seconds, 5, kOldLogic).ok());
    EXPECT_EQ(rows->value(QStringLiteral("ActionNr")).toInt(), 71);
    EXPECT_EQ(idAt(*rows, 70), QStringLiteral("PAUZE85"));
    EXPECT_TRUE(onAt(*rows, 70));
    // idAt and onAt have moved the cursor back to slot 70, so this reads the pause row's Function
    // and not slot 71's.
    EXPECT_EQ(rows->value(QStringLiteral("Function")).toInt(), 224);
    // Derived as the table derives it, it is programmed as (5, 0xE8).
    EXPECT_EQ(hex(programRows(*moduleTypeFor(WindowId::OldLogic), logicMember(),
                              {derived(*currentActionRow(*rows))})),
              QByteArray("02 f7 05 e8 46 00"));
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 71));
    // In minutes the token takes the digit 9, so 3 minutes becomes PAUZE93.
    ASSERT_TRUE(insertLoopPause(*rows, PauseUnit::Minutes, 3, kOldLogic).ok());
    EXPECT_EQ(idAt(*rows, 71), QStringLiteral("PAUZE93"));
}

TEST(OldLogicLoop, InsertingALineShiftsTheCycleDownAndRefusesTheStartLine) {
    const struct {
        const char* what;
        int at;
        bool lastOn;
        bool answer;
        bool ok;
        bool inserted;
    } cases[] = {
        {"a = 70, last off", 70, false, true, true, true},
        {"a = 96", 96, false, true, true, true},
        {"last on, answered No", 70, true, false, true, false},
        {"the start line", 65, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogicRows logic;
        data::Table* rows = logic.make();
        // Each cycle slot gets the ID "L<slot>" and is on, except slot 96, which is on only when
        // the case sets lastOn.
        for (int slot = 65; slot <= 96; ++slot)
            setRow(*rows, slot, QStringLiteral("L%1").arg(slot), slot != 96 || c.lastOn);
        ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), c.at));
        // Counts the prompts. Only an occupied last line (96) should ask, because inserting pushes
        // that line out.
        int asked = 0;
        const auto result = insertLoopLine(
            *rows,
            [&] {
                ++asked;
                return c.answer;
            },
            kOldLogic);
        EXPECT_EQ(asked, c.lastOn ? 1 : 0);
        ASSERT_EQ(result.ok(), c.ok);
        // Inserting at the start line is refused with the module's error text, and no row moves.
        if (!c.ok) {
            EXPECT_EQ(result.errorText(),
                      QStringLiteral("Op de startlijn kan geen lijn ingevoegd worden."));
            EXPECT_EQ(idAt(*rows, 66), QStringLiteral("L66")); // nothing moved
            continue;
        }
        EXPECT_EQ(*result, c.inserted);
        // After an insert, or after a No answer, the cursor is back on the slot where the insert
        // was asked for.
        EXPECT_EQ(rows->value(QStringLiteral("ActionNr")).toInt(), c.at);
        if (!c.inserted) {
            EXPECT_EQ(idAt(*rows, 71), QStringLiteral("L71"));
            EXPECT_EQ(idAt(*rows, 96), QStringLiteral("L96"));
            continue;
        }
        // The inserted line is empty and off.
        EXPECT_TRUE(idAt(*rows, c.at).isEmpty());
        EXPECT_FALSE(onAt(*rows, c.at));
        // At 96 there is no row below to check: the new empty line takes the place of L96.
        if (c.at < 96) {
            // For example, at 70: L70 moves to 71, each row below moves one down, L95 ends in 96
            // and L96 is lost.
            EXPECT_EQ(idAt(*rows, c.at + 1), QStringLiteral("L%1").arg(c.at));
            EXPECT_EQ(idAt(*rows, 96), QStringLiteral("L95"));
        }
        EXPECT_EQ(idAt(*rows, 65), QStringLiteral("L65")); // the start stays
        EXPECT_EQ(idAt(*rows, 21), QString());             // the Or rows are not the cycle's
    }
}

// Slot 9 and a pause at 70 are set on first, so the erase has rows to empty.
TEST(OldLogicErase, EveryRowIsEmptiedAndAll46SlotsAreProgrammed) {
    LogicRows logic;
    data::Table* rows = logic.make();
    setRow(*rows, 9, QStringLiteral("X"), true);
    setRow(*rows, 70, QStringLiteral("PAUZE85"), true, 224);
    // A view on one function does not limit the erase.
    ASSERT_TRUE(rows->applyFilter(oldLogicPageView(OldLogicPage::Or)).ok());
    // The erase lifts the Or filter and works on all 46 rows.
    const auto program = eraseLogicModule(logicMember(), *rows, kOldLogic);
    ASSERT_TRUE(program.ok()) << program.errorText().toStdString();
    EXPECT_FALSE(rows->isFiltered());
    // Slot 8 is not left empty: it gets the relay timer token RELTIM60 and is on.
    EXPECT_EQ(idAt(*rows, 8), QStringLiteral("RELTIM60"));
    EXPECT_TRUE(onAt(*rows, 8));
    EXPECT_TRUE(idAt(*rows, 9).isEmpty());
    EXPECT_FALSE(onAt(*rows, 70));
    // Three telegrams per slot: 46 × 3 = 138.
    ASSERT_EQ(program->size(), 138);
    // Each slot's triplet starts with the "02 f7" header. Telegrams 3..5 are slot 9's: a 00 00
    // target and the slot byte 09.
    EXPECT_EQ(hex(program->mid(0, 1)), QByteArray("02 f7"));
    EXPECT_EQ(hex(program->mid(3, 3)), QByteArray("02 f7 00 00 09 00"));
    // The last telegram carries the last slot, 96.
    EXPECT_EQ((*program)[137].byte0, 96);
    // Slot 8 is a condition: the relay timer's address 60 in group 0 is stored with Dimmer.
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 8));
    // 0x3c is 60, the target the test comment names; 08 is the slot.
    EXPECT_EQ(hex(programRows(*moduleTypeFor(WindowId::OldLogic), logicMember(),
                              {derived(*currentActionRow(*rows))})),
              QByteArray("02 f7 3c 80 08 00"));
}

// Only bits 0..3 count, bit i lighting marker i. 5 (0101) lights the first and third marker, and
// 16 has only bit 4 set, so it lights none.
TEST(OldLogicInputs, OnlyTheFourInputBitsLightTheirMarkers) {
    const struct {
        int value;
        QList<bool> lit;
    } cases[] = {{0, {false, false, false, false}},
                 {5, {true, false, true, false}},
                 {8, {false, false, false, true}},
                 {15, {true, true, true, true}},
                 {16, {false, false, false, false}}};
    for (const auto& c : cases)
        EXPECT_EQ(oldLogicInputMarkers(c.value), c.lit) << c.value;
}

// The Search filters double a typed single quote ("Keuken''s") inside the Like pattern. The Empty
// filters pick members with the parameter off and give no page.
TEST(OldLogicFilters, EachFilterControlSetsItsMembersFilterAndTab) {
    using F = RelayMemberFilter;
    const struct {
        F filter;
        const char* typed;
        const char* expected;
        std::optional<OldLogicPage> page;
    } cases[] = {
        {F::All, "", "Version='Q_*'", OldLogicPage::None},
        {F::And, "", "Param9=True and Version='Q_*'", OldLogicPage::And},
        {F::Or, "", "Param10=True and Version='Q_*'", OldLogicPage::Or},
        {F::Loop, "", "Param12=True and Version='Q_*'", OldLogicPage::Cycle},
        {F::SearchAnd, "Keuken's",
         "(Param9=True) and (Version='Q_*') and (AndText Like '%Keuken''s%')", OldLogicPage::And},
        {F::SearchOr, "Keuken's",
         "(Param10=True) and (Version='Q_*') and (OrText Like '%Keuken''s%')", OldLogicPage::Or},
        {F::SearchLoop, "Keuken's",
         "(Param12=True) and (Version='Q_*') and (CyclusText Like '%Keuken''s%')",
         OldLogicPage::Cycle},
        {F::EmptyAnd, "", "Param9=False and Version='Q_*'", std::nullopt},
        {F::EmptyOr, "", "Param10=False and Version='Q_*'", std::nullopt},
        {F::EmptyLoop, "", "Param12=False and Version='Q_*'", std::nullopt},
    };
    // The members table is opened empty; applying each filter checks only that the table accepts
    // the filter string.
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    ASSERT_TRUE(members->open().ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto choice = relayMemberFilter(c.filter, QString::fromLatin1(c.typed), kOldLogic);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->filter, QString::fromLatin1(c.expected));
        EXPECT_TRUE(members->applyFilter(choice->filter).ok());
        EXPECT_EQ(choice->page.has_value(), c.page.has_value());
        // The returned page is mapped with oldLogicPageOf before it is compared with the tab.
        if (choice->page && c.page) {
            EXPECT_EQ(oldLogicPageOf(*choice->page), *c.page);
        }
    }
    // A search with no text gives no choice at all.
    EXPECT_FALSE(relayMemberFilter(F::SearchOr, QString(), kOldLogic));
}

TEST(OldLogicRollShutter, UnlinkFindsTheModuleByItsIdWhereverTheCursorWas) {
    // "L" (the logic module) comes before "R" (its relay) and "Z" (another logic module).
    const auto members = test::membersTable({{"L", "L", 0, 0, "Q_1_5", {{"ScreenID", "R"}}},
                                             {"R", "R", 0, 0, "KXW_3", {{"ScreenID", "L"}}},
                                             {"Z", "Z", 0, 0, "Q_1_5", {{"ScreenID", ""}}}});
    // The Q_1* filter hides R, which is KXW_3, yet its link is still cleared below, because the
    // partner is found by its ID.
    ASSERT_TRUE(members->applyFilter(QStringLiteral("version = 'Q_1*'")).ok());
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("L")));
    ASSERT_TRUE(unlinkRollShutter(*members, kOldLogic).ok());
    // The unlink puts back the filter and the cursor it started with.
    EXPECT_EQ(members->filter(), QStringLiteral("version = 'Q_1*'"));
    EXPECT_EQ(members->value(QStringLiteral("MemberID")).toString(), QStringLiteral("L"));
    // The filter is dropped so that locate can reach R.
    members->setFiltered(false);
    for (const char* id : {"L", "R"}) {
        ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QString::fromLatin1(id)));
        EXPECT_TRUE(members->value(QStringLiteral("ScreenID")).toString().isEmpty()) << id;
    }
}
