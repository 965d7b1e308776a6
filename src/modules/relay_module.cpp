/*
 * Implements the relay module's slot table, its page views and member filters, and the row
 * operations that the relay window and the command line share. relaySlotGroups is a fixed table of
 * slot ranges that relaySlotsOf searches, and the page functions map a RelayPage to a view filter,
 * a parameter, a legacy data type or a description field. The row operations work through the
 * current-row cursor of a data::Table: they locate, edit and post rows and leave the cursor on a
 * known row. LogicModuleRules supplies the numbers, so another logic module layout can run the
 * same code. eraseLogicModule turns the emptied rows into a bus sequence.
 */
#include "modules/relay_module.h"

#include "data/column_names.h"
#include "data/module_catalogue.h"

#include "bus/sequences.h"
#include "data/filter.h"
#include "data/table.h"
#include "modules/module_tables.h"

#include <algorithm>

namespace zvr::modules {

namespace column = data::column;

namespace {

using G = RelaySlotGroup;
using P = RelayPage;

// The columns a loop line carries when it moves one place down.
const QStringList kLineColumns = {QStringLiteral("MemberID"), QStringLiteral("ActionID"),
                                  QStringLiteral("Function"), QStringLiteral("On_Off"),
                                  QStringLiteral("DataAd"),   QStringLiteral("DataGr"),
                                  QStringLiteral("DataName")};

bool locateSlot(data::Table& actions, int slot) {
    return actions.locate(column::ActionNr, slot);
}

} // namespace

// The static table is built once, on the first call, and lists the groups in slot order. Slots 0,
// 1, 4..13 and those above 122 belong to no group.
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

// A linear search that returns the first group whose range holds the slot. For example, slot 30
// gives AndFalse (30..33) on page And, and slot 10 gives none.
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
        // The And page shows its conditions and inverse (14..19) and its true and false actions
        // (26..33). The Or slots 20..25 lie between them and stay out of the view.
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
    // TimersRol is fixed to parameter 5. And, Or and Loop use the relay rules' 9, 10 and 11, and
    // None gives 0.
    return page == P::TimersRol ? 5 : logicFunctionParameter(page, kRelayLogic);
}

int logicFunctionParameter(RelayPage function, const LogicModuleRules& rules) {
    switch (function) {
    case P::And:
        return rules.andParameter;
    case P::Or:
        return rules.orParameter;
    case P::Loop:
        return rules.loopParameter;
    case P::TimersRol:
    case P::None:
        break;
    }
    return 0;
}

QString oldDataTypeOf(RelayPage function) {
    switch (function) {
    case P::And:
        return QStringLiteral("OldAnd");
    case P::Or:
        return QStringLiteral("OldOr");
    case P::Loop:
        return QStringLiteral("OldCyclus");
    case P::TimersRol:
    case P::None:
        break;
    }
    return {};
}

std::optional<RelayMemberFilterChoice>
relayMemberFilter(RelayMemberFilter filter, const QString& typed, const LogicModuleRules& rules) {
    using F = RelayMemberFilter;
    // Every filter ends with this clause, which limits the members to the family pattern of the
    // rules' window.
    const QString version =
        QStringLiteral("Version=") + data::quoteFilterValue(data::familyPattern(rules.window));
    // With andParameter 9 and on set to true, this gives "Param9=True and " followed by the
    // version clause.
    const auto flag = [&version](int parameter, bool on) {
        return QStringLiteral("Param%1=%2 and ").arg(parameter).arg(on ? "True" : "False") +
               version;
    };
    // An empty typed text gives no filter, so the caller keeps the filter in force. The typed text
    // is wrapped in % wildcards and quoted before it is matched with Like against the description
    // field.
    const auto search = [&version, &typed](int parameter,
                                           const char* field) -> std::optional<QString> {
        if (typed.isEmpty())
            return std::nullopt;
        return QStringLiteral("(Param%1=True) and (").arg(parameter) + version +
               QStringLiteral(") and (%1 Like ").arg(QLatin1String(field)) +
               data::quoteFilterValue(QLatin1Char('%') + typed + QLatin1Char('%')) +
               QLatin1Char(')');
    };
    const auto searched = [](std::optional<QString> f,
                             RelayPage page) -> std::optional<RelayMemberFilterChoice> {
        if (!f)
            return std::nullopt;
        return RelayMemberFilterChoice{*f, page};
    };
    const int andOn = rules.andParameter;
    const int orOn = rules.orParameter;
    const int loopOn = rules.loopParameter;
    switch (filter) {
    case F::And:
        return RelayMemberFilterChoice{flag(andOn, true), P::And};
    case F::Or:
        return RelayMemberFilterChoice{flag(orOn, true), P::Or};
    case F::Loop:
        return RelayMemberFilterChoice{flag(loopOn, true), P::Loop};
    case F::All:
        return RelayMemberFilterChoice{version, P::None};
    case F::SearchAnd:
        return searched(search(andOn, "AndText"), P::And);
    case F::SearchOr:
        return searched(search(orOn, "OrText"), P::Or);
    case F::SearchLoop:
        return searched(search(loopOn, "CyclusText"), P::Loop);
    case F::EmptyAnd:
        // The Empty filters select no page, so the page in view stays as it is.
        return RelayMemberFilterChoice{flag(andOn, false), std::nullopt};
    case F::EmptyOr:
        return RelayMemberFilterChoice{flag(orOn, false), std::nullopt};
    case F::EmptyLoop:
        return RelayMemberFilterChoice{flag(loopOn, false), std::nullopt};
    }
    return std::nullopt;
}

QString relayDescriptionField(RelayPage page) {
    switch (page) {
    case P::And:
        return QStringLiteral("AndText");
    case P::Or:
        return QStringLiteral("OrText");
    case P::Loop:
        return QStringLiteral("CyclusText");
    case P::TimersRol:
    case P::None:
        break;
    }
    return {};
}

RelayPage logicFunctionOfField(const QString& field) {
    // Only And, Or and Loop are tried. An empty field matches none of them and gives None.
    for (const RelayPage function : {P::And, P::Or, P::Loop}) {
        if (!field.isEmpty() && relayDescriptionField(function) == field)
            return function;
    }
    return P::None;
}

Result<QString> describeFunctionByRow(data::Table& members, const data::Table& actions,
                                      RelayPage function) {
    const QString field = relayDescriptionField(function);
    // Fails for TimersRol and None, which have no description field, and when either table has no
    // current row.
    if (field.isEmpty() || !members.hasCurrentRow() || !actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    const QString text = actions.value(QStringLiteral("AName")).toString();
    if (!members.setValue(field, text))
        return makeError(members.errorString());
    // A failed post is cancelled so the member row is not left in edit state, and the post's error
    // is returned.
    if (const Status s = members.post(); !s) {
        members.cancel();
        return s.error();
    }
    return text;
}

QString relayParameterResult(const QString& check18, const QString& check916) {
    const QString ok = QStringLiteral("OK");
    // Both checks must read exactly "OK". Any other text, such as "Niet Ok", makes the result
    // "Niet OK".
    return check18 == ok && check916 == ok ? ok : QStringLiteral("Niet OK");
}

// Bits 0..7 of value18 become flags 0..7 (Param1..8), and bits 0..7 of value916 become flags
// 8..15. For example, value18 = 5 sets flags 0 and 2. Bits above 7 are ignored.
QList<bool> parametersFromReadBack(int value18, int value916) {
    QList<bool> flags;
    for (const int value : {value18, value916}) {
        for (int bit = 0; bit < 8; ++bit)
            flags << (((value >> bit) & 1) != 0);
    }
    return flags;
}

QString relayLoopTypeText(int value) {
    // Every value other than 48 or 64, 0 included, reads as "Stop".
    if (value == 48)
        return QStringLiteral("Eenmalig");
    if (value == 64)
        return QStringLiteral("Continu");
    return QStringLiteral("Stop");
}

Status unlinkRollShutter(data::Table& members, const LogicModuleRules& rules) {
    if (!members.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen module geselecteerd."));
    const QString memberId = QStringLiteral("MemberID");
    const QString screenId = QStringLiteral("ScreenID");
    // Both IDs are read before the first post and the partner filter move the cursor.
    const QString own = members.value(memberId).toString();
    const QString partner = members.value(screenId).toString();
    const auto clearLink = [&]() -> Status {
        if (!members.setValue(screenId, QString()))
            return makeError(members.errorString());
        if (const Status s = members.post(); !s) {
            members.cancel();
            return s;
        }
        return {};
    };
    // The current member's link is cleared first. If that fails, the partner is left untouched.
    if (const Status s = clearLink(); !s)
        return s;
    Status result;
    // When the partner is empty or is the member itself, there is nothing more to clear. Otherwise
    // the partner is found by filtering on its MemberID, and it is cleared only while its ScreenID
    // still names this member. A filter failure is kept in result, so the filter below is still
    // restored.
    if (!partner.isEmpty() && partner != own) {
        if (const Status s = members.applyFilter(QStringLiteral("MemberID = ") +
                                                 data::quoteFilterValue(partner));
            !s)
            result = s;
        else if (members.first() && members.value(screenId).toString() == own)
            result = clearLink();
    }
    // Restores the relay members filter. A failure here is returned in place of any earlier
    // result.
    if (const Status s =
            members.applyFilter(QStringLiteral("version = ") +
                                data::quoteFilterValue(data::memberPattern(rules.window)));
        !s)
        return s;
    members.locate(memberId, own);
    return result;
}

QString loopPauseActionId(PauseUnit unit, int count, const LogicModuleRules& rules) {
    // For example, seconds with count 30 under the relay rules gives "PAUZE" + 1 + 30 =
    // "PAUZE130".
    const int digit = unit == PauseUnit::Seconds ? rules.secondsDigit : rules.minutesDigit;
    return QStringLiteral("%1%2%3").arg(rules.pausePrefix).arg(digit).arg(count);
}

Status insertLoopPause(data::Table& actions, PauseUnit unit, int count,
                       const LogicModuleRules& rules) {
    // Checked before any edit, so a count of 0 or 256 leaves the row unchanged.
    if (count < kPauseMin || count > kPauseMax)
        return makeError(QStringLiteral("De wachttijd moet tussen %1 en %2 liggen.")
                             .arg(kPauseMin)
                             .arg(kPauseMax));
    if (const Status s = editActionRow(
            actions, {{QStringLiteral("ActionID"), loopPauseActionId(unit, count, rules)},
                      {QStringLiteral("Function"), rules.pauseFunction},
                      {QStringLiteral("On_Off"), true}});
        !s)
        return s;
    // Moving to the next row lets repeated pauses fill consecutive loop lines.
    actions.next();
    return {};
}

Result<bool> insertLoopLine(data::Table& actions, const std::function<bool()>& confirmLoseLast,
                            const LogicModuleRules& rules) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    const int a = actions.value(column::ActionNr).toInt();
    // With the relay rules, a must lie in 42..122.
    if (a < rules.loopStart || a > rules.loopActions.last)
        return makeError(QStringLiteral("Een lijn kan alleen in de loop ingevoegd worden."));
    if (a == rules.loopStart && !rules.insertOnStart)
        return makeError(kStartLineRefused);
    const int last = rules.loopActions.last;
    if (!locateSlot(actions, last))
        return makeError(QStringLiteral("De laatste lijn van de loop ontbreekt."));
    // If the last line is in use and the user declines, the cursor goes back to a and false is
    // returned with nothing changed.
    if (actions.value(QStringLiteral("On_Off")).toBool() && !confirmLoseLast()) {
        locateSlot(actions, a);
        return false;
    }
    // Every slot from the last down to a + 1 takes the line above it.
    for (int slot = last; slot > a; --slot) {
        // The copy runs from the bottom up, so each source line is read before it is overwritten.
        // For a = 50, slot 122 takes 121, and so on, until 51 takes 50.
        if (!locateSlot(actions, slot - 1))
            return makeError(QStringLiteral("Lijn %1 van de loop ontbreekt.").arg(slot - 1));
        QList<std::pair<QString, QVariant>> line;
        for (const QString& column : kLineColumns) {
            // Columns the table lacks are skipped, not copied.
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
    // After the shift, slot a still holds its old line, which now also sits in a + 1, so it is
    // erased here.
    if (const Status s = eraseActionRow(actions); !s)
        return s.error();
    return true;
}

Result<bus::Sequence> eraseLogicModule(const ModuleMember& member, data::Table& actions,
                                       const LogicModuleRules& rules) {
    // Turning the view off makes the loop visit every row of the member, not only the page in
    // view.
    actions.setFiltered(false);
    // A result of 0 means this version keeps no parameters in a slot, so no row is skipped.
    const int parameterSlot = bus::seq::parameterLocation(member.version());
    QList<ActionRow> rows;
    for (bool more = actions.first(); more; more = actions.next()) {
        const int slot = actions.value(column::ActionNr).toInt();
        if (parameterSlot != 0 && slot == parameterSlot)
            continue; // the parameters stay where they are
        // The timer slot is kept on with "RELTIM60". Every other row loses its target and is
        // switched off.
        const Status s =
            slot == rules.timerSlot
                ? editActionRow(actions, {{QStringLiteral("ActionID"), QStringLiteral("RELTIM60")},
                                          {QStringLiteral("On_Off"), true},
                                          {QStringLiteral("Function"), 0}})
                : editActionRow(actions, {{QStringLiteral("ActionID"), QString()},
                                          {QStringLiteral("On_Off"), false},
                                          {QStringLiteral("Function"), 0}});
        if (!s)
            return s.error();
        // Each row is read after its edit, so the sequence carries the emptied values.
        if (auto row = currentActionRow(actions))
            rows.append(*row);
    }
    actions.first();
    // The rows are sorted by ActionNr because the table's order need not be slot order, while
    // programRows gets the rows in slot order.
    std::sort(rows.begin(), rows.end(),
              [](const ActionRow& x, const ActionRow& y) { return x.actionNr < y.actionNr; });
    const ModuleType* type = moduleTypeFor(rules.window);
    // A window with no module type falls back to the Standard payload.
    return programRows(type ? type->payload : PayloadKind::Standard, member, rows);
}

} // namespace zvr::modules
