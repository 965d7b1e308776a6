/*
 * Turns member rows and action rows into bus telegram sequences that program a module's slots.
 * Member fields are read into ModuleMember, and action rows into ActionRow through column indexes,
 * so a read never moves the table's cursor; rowsInView looks these indexes up once for all its
 * rows. slotsOfRow uses the PayloadKind to choose which slots a row fills and what each one
 * stores. programRow wraps each of those slots in bus::seq::programSlot, except under the oldest
 * push-button rule, and programRows does this for all rows in ActionNr order. The remaining
 * functions build single test, write and read-request sequences.
 */
#include "modules/action_program.h"

#include "bus/sequences.h"
#include "data/column_names.h"
#include "data/table.h"
#include "modules/old_clock_module.h"

#include <algorithm>
#include <array>

namespace zvr::modules {

namespace {

using bus::Telegram;

// Each payload that stores the row's own target is built here. The function is a parameter so
// callers can replace the row's function, for example with 0 for NoFunction or 0x80 for the
// condition slots of LegacyLogic.
Telegram standardPayload(const ActionRow& row, int function) {
    return bus::seq::actionPayload(row.onOff, row.aad, row.agr, function);
}

// The old push-button module's edge code of a row.
int oldEdgeCode(const ActionRow& row) {
    // A row that is off gets edge code 0, whatever its Flank.
    if (!row.onOff)
        return 0;
    // Only Flanks 0, 1, 3, 4 and 9 have a code. Flank 4 gives 12, which slotsOfRow treats like 4
    // and adds ModInfo1 to. Flank 2, and any other value, gives 0.
    switch (row.flank) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 3:
        return 4;
    case 4:
        return 12;
    case 9:
        return 64;
    default:
        return 0;
    }
}

// True for a kb_1.1 version. programRow then sends three telegrams of its own instead of slot
// programming.
bool oldestPushButtonRule(const ModuleMember& member) {
    return legacyInputRule(member.version()) == LegacyInputRule::Oldest;
}

} // namespace

// Only the prefix decides, and the prefixes are checked in this order. An empty version, or any
// other one, gives None.
LegacyInputRule legacyInputRule(const QString& version) {
    if (version.startsWith(QLatin1String("kb_1.2")))
        return LegacyInputRule::Current;
    if (version.startsWith(QLatin1String("kb_1.1")))
        return LegacyInputRule::Oldest;
    return LegacyInputRule::None;
}

// The light sensor keeps its set points in ModInfo1 to ModInfo16 and its interval in ModInfo17.
constexpr int kModInfoFieldsRead = 17;

namespace {

// The slot rules' fields of a member, read through `value` (a column name to its value).
template <class Value>
ModuleMember moduleMemberFrom(const project::CurrentMember& member, const Value& value) {
    ModuleMember m;
    m.member = member;
    m.pins = value(QStringLiteral("Pins")).toInt();
    m.modInfo1 = value(QStringLiteral("ModInfo1")).toInt();
    m.modInfo2 = value(QStringLiteral("ModInfo2")).toInt();
    m.modInfo3 = value(QStringLiteral("ModInfo3")).toInt();
    m.modInfo4 = value(QStringLiteral("ModInfo4")).toInt();
    m.modInfo5 = value(QStringLiteral("ModInfo5")).toInt();
    // ModInfo1 to ModInfo5 are kept both as fields and as the first five entries of modInfos.
    // After this loop, modInfo(n) answers for n from 1 to 17 and gives 0 beyond that.
    for (int n = 1; n <= kModInfoFieldsRead; ++n)
        m.modInfos << value(QStringLiteral("ModInfo%1").arg(n)).toInt();
    return m;
}

} // namespace

std::optional<ModuleMember> currentModuleMember(const data::Table& members) {
    const auto member = project::currentMember(members);
    if (!member)
        return std::nullopt;
    // The fields come from the table's current row. Without a current member, nothing is read.
    return moduleMemberFrom(*member, [&](const QString& column) { return members.value(column); });
}

std::optional<ModuleMember> moduleMemberOfId(const data::Table& members, const QString& memberId) {
    const auto member = project::memberOfId(members, memberId);
    if (!member)
        return std::nullopt;
    // The row id is looked up once, and every field is then read by that id. The value lambda
    // captures it by reference.
    const data::RowId row = project::memberRowOfId(members, memberId);
    return moduleMemberFrom(*member,
                            [&](const QString& column) { return members.rowValue(row, column); });
}

namespace {

// The columns an action row is read from, in the order of RowColumn; looked up once per
// table and read, for every row, by number (a house of thousands of modules reads hundreds
// of thousands of rows).
enum RowColumn {
    cActionNr,
    cOnOff,
    cActionId,
    cFunction,
    cAad,
    cAgr,
    cDataAd,
    cDataGr,
    cDataName,
    cSwitch,
    cRegister,
    cFlank,
    cMin,
    cHrs,
    cDow,
    cDay,
    cMon,
    cSec,
    cUur,
    cDag,
    cMaand,
    cWeekNr,
    cAName,
    // This is not a column but the count of the enumerators above it, and it sizes the index
    // arrays. A new column needs an enumerator before it and a name at the same position in
    // rowColumnsOf.
    cRowColumns
};

std::array<int, cRowColumns> rowColumnsOf(const data::Table& t) {
    namespace column = data::column;
    // Built once per run. Position i must hold the column name of enumerator i, or every field
    // after a mismatch is read from the wrong column.
    static const std::array<QString, cRowColumns> names = {
        column::ActionNr,         column::On_Off,         column::ActionID,
        column::Function,         QStringLiteral("Aad"),  QStringLiteral("Agr"),
        column::DataAd,           column::DataGr,         column::DataName,
        column::Switch,           column::Register,       column::Flank,
        QStringLiteral("Min"),    QStringLiteral("Hrs"),  QStringLiteral("Dow"),
        QStringLiteral("Day"),    QStringLiteral("Mon"),  QStringLiteral("Sec"),
        QStringLiteral("Uur"),    QStringLiteral("Dag"),  QStringLiteral("Maand"),
        QStringLiteral("WeekNr"), QStringLiteral("AName")};
    std::array<int, cRowColumns> columns{};
    for (int i = 0; i < cRowColumns; ++i)
        columns[size_t(i)] = t.columnIndex(names[size_t(i)]);
    return columns;
}

// `cell(column)` reads a column of the row.
template <class Cell>
ActionRow readActionRow(const std::array<int, cRowColumns>& columns, const Cell& cell) {
    const auto value = [&](RowColumn c) {
        const int column = columns[size_t(c)];
        // A column the table lacks gives an empty QVariant, which toInt turns into 0, toBool into
        // false and toString into an empty string. A table without Switch, for example, reads
        // pushButton as 0.
        return column < 0 ? QVariant() : cell(column);
    };
    const auto number = [&](RowColumn c) { return value(c).toInt(); };
    ActionRow r;
    r.actionNr = number(cActionNr);
    r.onOff = value(cOnOff).toBool();
    r.actionId = value(cActionId).toString();
    r.function = number(cFunction);
    r.aad = number(cAad);
    r.agr = number(cAgr);
    r.dataAd = number(cDataAd);
    r.dataGr = number(cDataGr);
    r.dataName = value(cDataName).toString();
    r.pushButton = number(cSwitch);
    r.reg = number(cRegister);
    r.flank = number(cFlank);
    r.minutes = number(cMin);
    r.hours = number(cHrs);
    r.dayOfWeek = number(cDow);
    r.day = number(cDay);
    r.month = number(cMon);
    r.sec = number(cSec);
    r.uur = number(cUur);
    r.dag = number(cDag);
    r.maand = number(cMaand);
    r.weekNr = number(cWeekNr);
    r.aname = value(cAName).toString();
    return r;
}

} // namespace

ActionRow actionRowAt(const data::Table& t, int position) {
    // Each call looks the column indexes up again. To read many rows, rowsInView reads the indexes
    // once and reuses them.
    return readActionRow(rowColumnsOf(t), [&](int column) { return t.valueAt(position, column); });
}

ActionRow actionRowOfId(const data::Table& t, quint64 rowId) {
    return readActionRow(rowColumnsOf(t), [&](int column) { return t.rowValue(rowId, column); });
}

std::optional<ActionRow> currentActionRow(const data::Table& actions) {
    if (!actions.hasCurrentRow())
        return std::nullopt;
    // position() is the cursor's position in the view, the same kind of index that actionRowAt
    // expects.
    return actionRowAt(actions, actions.position());
}

QList<ActionRow> rowsInView(const data::Table& actions) {
    QList<ActionRow> rows;
    const int count = actions.recordCount();
    rows.reserve(count);
    const auto columns = rowColumnsOf(actions);
    for (int i = 0; i < count; ++i)
        rows << readActionRow(columns, [&](int column) { return actions.valueAt(i, column); });
    // The sort is stable, so rows with the same ActionNr keep the order the view gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const ActionRow& a, const ActionRow& b) {
        return a.actionNr < b.actionNr;
    });
    return rows;
}

QList<ActionRow> rowsWithoutView(data::Table& actions) {
    const bool filtered = actions.isFiltered();
    // The filter is off only while the rows are read, and is then set back to its earlier state,
    // whether that was on or off.
    actions.setFiltered(false);
    const QList<ActionRow> rows = rowsInView(actions);
    actions.setFiltered(filtered);
    return rows;
}

int edgeByte(int flank, const InputModuleRules& rules) {
    // A Flank outside the list, negative ones included, gives 0x80. With kPushButtonRules, Flank 2
    // gives 0x83 and Flank 11 gives 0x80.
    return flank >= 0 && flank < rules.edgeBytes.size() ? rules.edgeBytes[flank] : 0x80;
}

QList<SlotValue> slotsOfRow(PayloadKind kind, const ModuleMember& member, const ActionRow& row) {
    // The row's ActionNr is the first slot it fills.
    const int slot = row.actionNr;
    switch (kind) {
    case PayloadKind::Standard:
        return {{slot, standardPayload(row, row.function)}};
    case PayloadKind::NoFunction:
        return {{slot, standardPayload(row, 0)}};
    case PayloadKind::RawData:
        // DataAd and DataGr are stored exactly as typed, with no function added.
        return {{slot, Telegram::raw(row.dataAd, row.dataGr)}};
    case PayloadKind::InputEdge:
        // The blocking slot stores the blocking address when the row is on, and a fixed pair when
        // it is off.
        if (slot == kBlockingSlot)
            return {{slot, row.onOff ? Telegram::raw(row.aad, row.agr) : Telegram::raw(253, 15)}};
        // The push-and-pulse slot takes its two bytes from the member's ModInfo1 and ModInfo2, not
        // from the row.
        if (slot == kPushPulseSlot)
            return {{slot, Telegram::raw(member.modInfo1, member.modInfo2)}};
        // Every other row fills two slots: the target in its own slot and the edge byte in the
        // next one. An off row stores (0, 0) there. For example, row 3 with Flank 1 and on gives
        // slot 3 the target and slot 4 the pair (0x82, 0).
        return {
            {slot, standardPayload(row, row.function)},
            {slot + 1, row.onOff ? Telegram::raw(edgeByte(row.flank), 0) : Telegram::raw(0, 0)}};
    case PayloadKind::LegacyLogic: {
        int function = row.function;
        // Slots 8 to 12 and 15 to 19 store 0x80, whatever function the row holds.
        if ((slot >= 8 && slot <= 12) || (slot >= 15 && slot <= 19))
            function = 0x80; // a condition
        // In slot 65 a function of 16 stays, and any other, such as 32, is sent as 0.
        if (slot == 65 && function != 16)
            function = 0; // the cycle start keeps only Reset
        return {{slot, standardPayload(row, function)}};
    }
    case PayloadKind::LegacyInput: {
        // Only the kb_1.2 rule is built here. kb_1.1 rows are built in programRow, and any other
        // version stores nothing.
        if (legacyInputRule(member.version()) != LegacyInputRule::Current)
            return {};
        const int e = oldEdgeCode(row);
        // Codes 4 and 12 add the member's ModInfo1 and take ModInfo2 as the second byte: code 12
        // with ModInfo1 3 gives (143, ModInfo2). Any other code gives (code + 128, 0), so an off
        // row gives (128, 0).
        const Telegram edge = (e == 4 || e == 12)
                                  ? Telegram::raw(member.modInfo1 + e + 128, member.modInfo2)
                                  : Telegram::raw(e + 128, 0);
        return {{slot, standardPayload(row, row.function)}, {slot + 1, edge}};
    }
    case PayloadKind::WindowOwn:
        return {};
    case PayloadKind::OldClockTimer:
        // oldClockTimerSlots alone decides which slots these rows fill.
        return oldClockTimerSlots(row);
    }
    // Reached only for a value outside the enumerators, and then nothing is stored.
    return {};
}

bus::Sequence programRow(PayloadKind kind, const ModuleMember& member, const ActionRow& row) {
    if (kind == PayloadKind::LegacyInput && oldestPushButtonRule(member)) {
        // The contact index takes the group's place; the slot telegram carries the edge.
        const int e = row.flank == 0 ? 1 : row.flank == 1 ? 2 : 0;
        const int o = row.flank == 9 ? 64 : 0;
        // Switch n is sent as contact n - 1 at the member's address, so Switch 1 becomes contact
        // 0.
        return {Telegram::make(bus::Function::Program, row.pushButton - 1, member.address()),
                standardPayload(row, row.function),
                Telegram::raw(128 + e + o, 16 * member.group() + (row.reg - 1))};
    }
    bus::Sequence out;
    // Each slot gets its own program sequence, in the order slotsOfRow lists the slots. An empty
    // list gives an empty sequence.
    for (const SlotValue& s : slotsOfRow(kind, member, row))
        out += bus::seq::programSlot(member.address(), member.group(), s.stored, s.slot);
    return out;
}

bus::Sequence programRows(PayloadKind kind, const ModuleMember& member,
                          const QList<ActionRow>& rows) {
    // The rows are sorted on a copy, so the caller's list keeps its order. The sort is stable, so
    // rows with equal ActionNr keep their relative order.
    QList<ActionRow> ordered = rows;
    std::stable_sort(ordered.begin(), ordered.end(), [](const ActionRow& a, const ActionRow& b) {
        return a.actionNr < b.actionNr;
    });
    bus::Sequence out;
    for (const ActionRow& row : ordered)
        out += programRow(kind, member, row);
    return out;
}

bus::Sequence writeValue(const ModuleMember& member, int value, int second, int slot) {
    // The value pair is stored as given, with no range check.
    return bus::seq::programSlot(member.address(), member.group(), Telegram::raw(value, second),
                                 slot);
}

bus::Sequence testRow(RowTest test, const ActionRow& row) {
    // Each test adds a fixed function to the target's group byte, and UsedFunction adds the row's
    // own. For example, Toggle on Agr 3 gives a second byte of 0x23.
    int function = 0;
    switch (test) {
    case RowTest::Set:
        function = 0x30;
        break;
    case RowTest::Reset:
        function = 0x10;
        break;
    case RowTest::Toggle:
        function = 0x20;
        break;
    case RowTest::Misc:
        function = 0x40;
        break;
    case RowTest::UsedFunction:
        function = row.function;
        break;
    }
    // This is one telegram straight to the target, with no slot programming.
    return {Telegram::raw(row.aad, row.agr + function)};
}

bus::Sequence readRequest(const ModuleMember& member, int code) {
    // The code is passed through unchecked.
    return bus::seq::dataSelect(code, member.address(), member.group());
}

} // namespace zvr::modules
