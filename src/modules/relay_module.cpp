#include "modules/relay_module.h"

#include "bus/sequences.h"
#include "data/table.h"
#include "modules/module_tables.h"

#include <algorithm>

namespace zvr::modules {

namespace {

using G = RelaySlotGroup;
using P = RelayPage;

const QString kActionNr = QStringLiteral("ActionNr");

// The columns a loop line carries when it moves one place down.
const QStringList kLineColumns = {QStringLiteral("MemberID"), QStringLiteral("ActionID"),
                                  QStringLiteral("Function"), QStringLiteral("On_Off"),
                                  QStringLiteral("DataAd"),   QStringLiteral("DataGr"),
                                  QStringLiteral("DataName")};

bool locateSlot(data::Table& actions, int slot) {
    return actions.locate(kActionNr, slot);
}

} // namespace

const QList<RelaySlots>& relaySlotGroups() {
    static const QList<RelaySlots> groups = {
        {G::Timer, {2, 2}, P::TimersRol},     {G::Ventilator, {3, 3}, P::TimersRol},
        {G::AndConditions, {14, 18}, P::And}, {G::AndInverse, {19, 19}, P::And},
        {G::OrConditions, {20, 24}, P::Or},   {G::OrInverse, {25, 25}, P::Or},
        {G::AndTrue, {26, 29}, P::And},       {G::AndFalse, {30, 33}, P::And},
        {G::OrTrue, {34, 37}, P::Or},         {G::OrFalse, {38, 41}, P::Or},
        {G::LoopStart, {42, 42}, P::Loop},    {G::LoopActions, kRelayLoopActions, P::Loop},
    };
    return groups;
}

std::optional<RelaySlots> relaySlotsOf(int slot) {
    for (const RelaySlots& g : relaySlotGroups()) {
        if (g.slotRange.contains(slot))
            return g;
    }
    return std::nullopt;
}

QString relayPageView(RelayPage page) {
    switch (page) {
    case P::TimersRol:
        return QStringLiteral("(ActionNr=3)");
    case P::And:
        return QStringLiteral("(ActionNr>=14 and ActionNr<=19) or (ActionNr>=26 and ActionNr<=33)");
    case P::Or:
        return QStringLiteral("(ActionNr>=20 and ActionNr<=25) or (ActionNr>=34 and ActionNr<=41)");
    case P::Loop:
        return QStringLiteral("(ActionNr>=42 and ActionNr<=122)");
    case P::None:
        break;
    }
    return {};
}

int relayPageParameter(RelayPage page) {
    switch (page) {
    case P::TimersRol:
        return 5;
    case P::And:
        return 9;
    case P::Or:
        return 10;
    case P::Loop:
        return 11;
    case P::None:
        break;
    }
    return 0;
}

QString loopPauseActionId(PauseUnit unit, int count) {
    return QStringLiteral("PAUZE%1%2").arg(static_cast<int>(unit)).arg(count);
}

Status insertLoopPause(data::Table& actions, PauseUnit unit, int count) {
    if (count < kPauseMin || count > kPauseMax)
        return makeError(QStringLiteral("De wachttijd moet tussen %1 en %2 liggen.")
                             .arg(kPauseMin)
                             .arg(kPauseMax));
    if (const Status s =
            editActionRow(actions, {{QStringLiteral("ActionID"), loopPauseActionId(unit, count)},
                                    {QStringLiteral("Function"), 0},
                                    {QStringLiteral("On_Off"), true}});
        !s)
        return s;
    actions.next();
    return {};
}

Result<bool> insertLoopLine(data::Table& actions, const std::function<bool()>& confirmLoseLast) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    const int a = actions.value(kActionNr).toInt();
    if (a < kRelayLoopStartSlot || a > kRelayLoopActions.last)
        return makeError(QStringLiteral("Een lijn kan alleen in de loop ingevoegd worden."));
    const int last = kRelayLoopActions.last;
    if (!locateSlot(actions, last))
        return makeError(QStringLiteral("De laatste lijn van de loop ontbreekt."));
    if (actions.value(QStringLiteral("On_Off")).toBool() && !confirmLoseLast()) {
        locateSlot(actions, a);
        return false;
    }
    // Every slot from the last down to a + 1 takes the line above it.
    for (int slot = last; slot > a; --slot) {
        if (!locateSlot(actions, slot - 1))
            return makeError(QStringLiteral("Lijn %1 van de loop ontbreekt.").arg(slot - 1));
        QList<std::pair<QString, QVariant>> line;
        for (const QString& column : kLineColumns) {
            if (actions.columnIndex(column) >= 0)
                line.append({column, actions.value(column)});
        }
        if (!locateSlot(actions, slot))
            return makeError(QStringLiteral("Lijn %1 van de loop ontbreekt.").arg(slot));
        if (const Status s = editActionRow(actions, line); !s)
            return s.error();
    }
    if (!locateSlot(actions, a))
        return makeError(QStringLiteral("Lijn %1 van de loop ontbreekt.").arg(a));
    if (const Status s = eraseActionRow(actions); !s)
        return s.error();
    return true;
}

Result<bus::Sequence> eraseRelayModule(const ModuleMember& member, data::Table& actions) {
    actions.setFiltered(false);
    const int parameterSlot = bus::seq::parameterLocation(member.version());
    QList<ActionRow> rows;
    for (bool more = actions.first(); more; more = actions.next()) {
        const int slot = actions.value(kActionNr).toInt();
        if (parameterSlot != 0 && slot == parameterSlot)
            continue; // the parameters stay where they are
        const Status s =
            slot == kRelayTimerSlot
                ? editActionRow(actions, {{QStringLiteral("ActionID"), QStringLiteral("RELTIM60")},
                                          {QStringLiteral("On_Off"), true},
                                          {QStringLiteral("Function"), 0}})
                : editActionRow(actions, {{QStringLiteral("ActionID"), QString()},
                                          {QStringLiteral("On_Off"), false},
                                          {QStringLiteral("Function"), 0}});
        if (!s)
            return s.error();
        if (auto row = currentActionRow(actions))
            rows.append(*row);
    }
    actions.first();
    std::sort(rows.begin(), rows.end(),
              [](const ActionRow& x, const ActionRow& y) { return x.actionNr < y.actionNr; });
    return programRows(PayloadKind::Standard, member, rows);
}

} // namespace zvr::modules
