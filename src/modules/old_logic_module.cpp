/*
 * Maps the older logic module's window tabs to the relay logic functions and their action-row
 * ranges, builds its parameter captions, and filters its rows into slot images. The table kPages
 * links each tab to a function and a SlotRange. The lookups scan that table, so "Rol" and None,
 * which are absent from it, fall through to None or an empty result. The row slot image uses the
 * shared LegacyLogic payload rules, minus the member's reserved slots.
 */
#include "modules/old_logic_module.h"

#include "modules/read_out.h"
#include "modules/slot_image.h"

namespace zvr::modules {

namespace {

using P = OldLogicPage;

// One entry of kPages: a tab, the relay function it shows and the action numbers it covers.
struct PageRows {
    OldLogicPage page;
    RelayPage function;
    SlotRange rows;
};

// The three function tabs, their logic function and their rows.
constexpr PageRows kPages[] = {
    {P::And, RelayPage::And, kOldAndRows},
    {P::Or, RelayPage::Or, kOldOrRows},
    {P::Cycle, RelayPage::Loop, kOldCycleRows},
};

// Linear search of the three entries. Null for Roll and None.
const PageRows* pageRows(OldLogicPage page) {
    for (const PageRows& p : kPages) {
        if (p.page == page)
            return &p;
    }
    return nullptr;
}

} // namespace

RelayPage logicFunctionOf(OldLogicPage page) {
    const PageRows* p = pageRows(page);
    return p ? p->function : RelayPage::None;
}

// The first entry with that function gives the tab. Functions outside the table give None.
OldLogicPage oldLogicPageOf(RelayPage function) {
    for (const PageRows& p : kPages) {
        if (p.function == function)
            return p.page;
    }
    return P::None;
}

QString oldLogicPageView(OldLogicPage page) {
    const PageRows* p = pageRows(page);
    if (!p)
        return {};
    // The cycle tab gives "(ActionNr>=65 and ActionNr<=96)".
    return QStringLiteral("(ActionNr>=%1 and ActionNr<=%2)").arg(p->rows.first).arg(p->rows.last);
}

// Rows 1..7 and 22..64 fall between the ranges and give None.
OldLogicPage oldLogicPageOfRow(int actionNr) {
    for (const PageRows& p : kPages) {
        if (p.rows.contains(actionNr))
            return p.page;
    }
    return P::None;
}

QList<bool> oldLogicInputMarkers(int value) {
    // Only the four input bits: a value above 15 lights no input that is off.
    return logicInputs(value, kOldLogicInputs);
}

const QList<ParameterCaption>& oldLogicParameterCaptions() {
    // Parameter 11 has no hint text.
    static const QList<ParameterCaption> captions = {
        {1, QStringLiteral("Uit bij opstart"),
         QStringLiteral("Aan: module is uitgeschakeld bij opstart")},
        {2, QStringLiteral("M/S_S/R"),
         QStringLiteral("Aan: zendt de toestand 2x uit als master/slave")},
        {3, QStringLiteral("Refresh aan"),
         QStringLiteral("Aan: module zendt iedere 9 min zijn eigen toestand uit")},
        {4, QStringLiteral("Niet invers"),
         QStringLiteral("Aan: toestand wordt niet invers weergegeven")},
        {5, QStringLiteral("M/S_T off"),
         QStringLiteral("Aan: module geeft zijn toestand niet meer weer")},
        {7, QStringLiteral("GroepsSet"), QStringLiteral("Aan: module reageert op een groepsSet")},
        {8, QStringLiteral("GroepsReset"),
         QStringLiteral("Aan: module reageert op een groepsReset")},
        {9, QStringLiteral("And actief"), QStringLiteral("Aan: de And functie wordt geactiveerd")},
        {10, QStringLiteral("Or actief"), QStringLiteral("Aan: de Or functie wordt geactiveerd")},
        {11, QStringLiteral("Inp actief"), QString()},
        {12, QStringLiteral("Cyclus actief"),
         QStringLiteral("Aan: de cyclus functie wordt geactiveerd")},
        {15, QStringLiteral("Input af"),
         QStringLiteral("Aan: input functie wordt uitgeschakeld. Deze cbParameter moet altijd "
                        "aan staan")},
    };
    return captions;
}

// The version is ignored. A parameter is shown only if it has a caption in the list.
bool oldLogicParameterShown(const QString&, int parameter) {
    for (const ParameterCaption& c : oldLogicParameterCaptions()) {
        if (c.parameter == parameter)
            return true;
    }
    return false;
}

QList<SlotValue> oldLogicRowSlots(const ModuleMember& member, const ActionRow& row) {
    QList<SlotValue> written = slotsOfRow(PayloadKind::LegacyLogic, member, row);
    // Reserved slots of the member are dropped after the payload rules build the image, so they
    // are never written.
    written.removeIf([&member](const SlotValue& s) { return isReservedSlot(member, s.slot); });
    return written;
}

} // namespace zvr::modules
