#include "modules/action_program.h"

#include "bus/sequences.h"
#include "data/table.h"
#include "modules/old_clock_module.h"

#include <algorithm>

namespace zvr::modules {

namespace {

using bus::Telegram;

int intOf(const data::Table& t, int position, const QString& column) {
    const int c = t.columnIndex(column);
    return c < 0 ? 0 : t.valueAt(position, c).toInt();
}

QVariant valueOf(const data::Table& t, int position, const QString& column) {
    const int c = t.columnIndex(column);
    return c < 0 ? QVariant() : t.valueAt(position, c);
}

Telegram standardPayload(const ActionRow& row, int function) {
    return bus::seq::actionPayload(row.onOff, row.aad, row.agr, function);
}

// The old push-button module's edge code of a row.
int oldEdgeCode(const ActionRow& row) {
    if (!row.onOff)
        return 0;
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

bool oldestPushButtonRule(const ModuleMember& member) {
    return member.version().startsWith(QLatin1String("kb_1.1"));
}

} // namespace

// The light sensor keeps its set points in ModInfo1 to ModInfo16 and its interval in ModInfo17.
constexpr int kModInfoFieldsRead = 17;

std::optional<ModuleMember> currentModuleMember(const data::Table& members) {
    const auto member = project::currentMember(members);
    if (!member)
        return std::nullopt;
    ModuleMember m;
    m.member = *member;
    m.pins = members.value(QStringLiteral("Pins")).toInt();
    m.modInfo1 = members.value(QStringLiteral("ModInfo1")).toInt();
    m.modInfo2 = members.value(QStringLiteral("ModInfo2")).toInt();
    m.modInfo3 = members.value(QStringLiteral("ModInfo3")).toInt();
    m.modInfo4 = members.value(QStringLiteral("ModInfo4")).toInt();
    m.modInfo5 = members.value(QStringLiteral("ModInfo5")).toInt();
    for (int n = 1; n <= kModInfoFieldsRead; ++n)
        m.modInfos << members.value(QStringLiteral("ModInfo%1").arg(n)).toInt();
    return m;
}

ActionRow actionRowAt(const data::Table& t, int position) {
    ActionRow r;
    r.actionNr = intOf(t, position, QStringLiteral("ActionNr"));
    r.onOff = valueOf(t, position, QStringLiteral("On_Off")).toBool();
    r.actionId = valueOf(t, position, QStringLiteral("ActionID")).toString();
    r.function = intOf(t, position, QStringLiteral("Function"));
    r.aad = intOf(t, position, QStringLiteral("Aad"));
    r.agr = intOf(t, position, QStringLiteral("Agr"));
    r.dataAd = intOf(t, position, QStringLiteral("DataAd"));
    r.dataGr = intOf(t, position, QStringLiteral("DataGr"));
    r.dataName = valueOf(t, position, QStringLiteral("DataName")).toString();
    r.pushButton = intOf(t, position, QStringLiteral("Switch"));
    r.reg = intOf(t, position, QStringLiteral("Register"));
    r.flank = intOf(t, position, QStringLiteral("Flank"));
    r.minutes = intOf(t, position, QStringLiteral("Min"));
    r.hours = intOf(t, position, QStringLiteral("Hrs"));
    r.dayOfWeek = intOf(t, position, QStringLiteral("Dow"));
    r.day = intOf(t, position, QStringLiteral("Day"));
    r.month = intOf(t, position, QStringLiteral("Mon"));
    r.sec = intOf(t, position, QStringLiteral("Sec"));
    r.uur = intOf(t, position, QStringLiteral("Uur"));
    r.dag = intOf(t, position, QStringLiteral("Dag"));
    r.maand = intOf(t, position, QStringLiteral("Maand"));
    r.weekNr = intOf(t, position, QStringLiteral("WeekNr"));
    return r;
}

std::optional<ActionRow> currentActionRow(const data::Table& actions) {
    if (!actions.hasCurrentRow())
        return std::nullopt;
    return actionRowAt(actions, actions.position());
}

QList<ActionRow> rowsInView(const data::Table& actions) {
    QList<ActionRow> rows;
    const int count = actions.recordCount();
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows << actionRowAt(actions, i);
    std::stable_sort(rows.begin(), rows.end(), [](const ActionRow& a, const ActionRow& b) {
        return a.actionNr < b.actionNr;
    });
    return rows;
}

int edgeByte(int flank, const InputModuleRules& rules) {
    return flank >= 0 && flank < rules.edgeBytes.size() ? rules.edgeBytes[flank] : 0x80;
}

QList<SlotValue> slotsOfRow(PayloadKind kind, const ModuleMember& member, const ActionRow& row) {
    const int slot = row.actionNr;
    switch (kind) {
    case PayloadKind::Standard:
        return {{slot, standardPayload(row, row.function)}};
    case PayloadKind::NoFunction:
        return {{slot, standardPayload(row, 0)}};
    case PayloadKind::RawData:
        return {{slot, Telegram::raw(row.dataAd, row.dataGr)}};
    case PayloadKind::InputEdge:
        if (slot == kBlockingSlot)
            return {{slot, row.onOff ? Telegram::raw(row.aad, row.agr) : Telegram::raw(253, 15)}};
        if (slot == kPushPulseSlot)
            return {{slot, Telegram::raw(member.modInfo1, member.modInfo2)}};
        return {
            {slot, standardPayload(row, row.function)},
            {slot + 1, row.onOff ? Telegram::raw(edgeByte(row.flank), 0) : Telegram::raw(0, 0)}};
    case PayloadKind::LegacyLogic: {
        int function = row.function;
        if ((slot >= 8 && slot <= 12) || (slot >= 15 && slot <= 19))
            function = 0x80; // a condition
        if (slot == 65 && function != 16)
            function = 0; // the cycle start keeps only Reset
        return {{slot, standardPayload(row, function)}};
    }
    case PayloadKind::LegacyInput: {
        if (!member.version().startsWith(QLatin1String("kb_1.2")))
            return {};
        const int e = oldEdgeCode(row);
        const Telegram edge = (e == 4 || e == 12)
                                  ? Telegram::raw(member.modInfo1 + e + 128, member.modInfo2)
                                  : Telegram::raw(e + 128, 0);
        return {{slot, standardPayload(row, row.function)}, {slot + 1, edge}};
    }
    case PayloadKind::WindowOwn:
        return {};
    case PayloadKind::OldClockTimer:
        return oldClockTimerSlots(row);
    }
    return {};
}

bus::Sequence programRow(PayloadKind kind, const ModuleMember& member, const ActionRow& row) {
    if (kind == PayloadKind::LegacyInput && oldestPushButtonRule(member)) {
        // The contact index takes the group's place; the slot telegram carries the edge.
        const int e = row.flank == 0 ? 1 : row.flank == 1 ? 2 : 0;
        const int o = row.flank == 9 ? 64 : 0;
        return {Telegram::make(bus::Function::Program, row.pushButton - 1, member.address()),
                standardPayload(row, row.function),
                Telegram::raw(128 + e + o, 16 * member.group() + (row.reg - 1))};
    }
    bus::Sequence out;
    for (const SlotValue& s : slotsOfRow(kind, member, row))
        out += bus::seq::programSlot(member.address(), member.group(), s.stored, s.slot);
    return out;
}

bus::Sequence programRows(PayloadKind kind, const ModuleMember& member,
                          const QList<ActionRow>& rows) {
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
    return bus::seq::programSlot(member.address(), member.group(), Telegram::raw(value, second),
                                 slot);
}

bus::Sequence testRow(RowTest test, const ActionRow& row) {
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
    return {Telegram::raw(row.aad, row.agr + function)};
}

bus::Sequence readRequest(const ModuleMember& member, int code) {
    return bus::seq::dataSelect(code, member.address(), member.group());
}

} // namespace zvr::modules
