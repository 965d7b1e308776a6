#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The relay output module (KXW): its slots, pages and the operations on its rows that the
// window and the command line share.

// The pages of the relay window's tab set; None is the state before a tab is chosen.
enum class RelayPage { None = -1, TimersRol = 0, And = 1, Or = 2, Loop = 3 };

// What a group of slots holds.
enum class RelaySlotGroup {
    Timer,         // 2: the relay timer value (value, 0)
    Ventilator,    // 3: the member switched as ventilator, function 0
    AndConditions, // 14..18
    AndInverse,    // 19
    OrConditions,  // 20..24
    OrInverse,     // 25
    AndTrue,       // 26..29
    AndFalse,      // 30..33
    OrTrue,        // 34..37
    OrFalse,       // 38..41
    LoopStart,     // 42 (number 0 in the loop grid)
    LoopActions,   // 43..122 (numbers 1 to 80)
};

struct RelaySlots {
    RelaySlotGroup group;
    SlotRange slotRange;
    RelayPage page;
};

// Every group, in slot order.
const QList<RelaySlots>& relaySlotGroups();
// The group a slot belongs to; none for the slots outside every group.
std::optional<RelaySlots> relaySlotsOf(int slot);

constexpr int kRelayTimerSlot = 2;
constexpr int kRelayVentilatorSlot = 3;
constexpr int kRelayLoopStartSlot = 42;
constexpr SlotRange kRelayLoopActions{43, 122};

// The numbers of a logic output module's rules, so a module with another layout (the older
// logic module) runs the same code: where its loop starts and which slots the loop's actions
// take, its pause tokens, the members filter pattern its window shows, the parameters that
// switch its functions on, the row "RELTIM60" stays on when the module is emptied and where
// each function's rows begin.
struct LogicModuleRules {
    int loopStart = 0;
    SlotRange loopActions;
    QString pausePrefix; // + unit digit + count: "PAUZE1" + seconds, "PAUZE2" + minutes
    WindowId window;     // its members filter is the catalogue's pattern of this window
    int secondsDigit = 1;
    int minutesDigit = 2;
    int pauseFunction = 0; // the Function a pause line keeps (code x 16)
    // "Lijn invoegen" on the loop's start line: the start moves into the loop, or (false) the
    // insertion is refused, the start being no loop line.
    bool insertOnStart = true;
    int andParameter = 9;
    int orParameter = 10;
    int loopParameter = 11;
    int timerSlot = kRelayTimerSlot;
    // The first row of the And and the Or function (the loop's is loopStart).
    int andFirst = 14;
    int orFirst = 20;
};
inline const LogicModuleRules kRelayLogic{kRelayLoopStartSlot, kRelayLoopActions,
                                          QStringLiteral("PAUZE"), WindowId::KXW};

// The view filter of a page ("(ActionNr=3)", ...); empty for None (the view is off).
QString relayPageView(RelayPage page);
// The parameter (1-based) that enables the page's function: 5, 9, 10, 11; 0 for None.
int relayPageParameter(RelayPage page);
// The parameter that switches a logic function (And, Or, Loop) on; 0 for the other pages.
int logicFunctionParameter(RelayPage function, const LogicModuleRules& rules);
// What "Oude data invoegen" tells the legacy import for a function: "OldAnd", "OldOr",
// "OldCyclus"; empty for the other pages.
QString oldDataTypeOf(RelayPage function);

inline const QString kFunctionParameterMissing =
    QStringLiteral("The parameter for this function is not set.\rThe programming will be "
                   "cancelled.");

// --- Member filters ("Zoek een functie", "Filters") ---------------------------------------

enum class RelayMemberFilter {
    And,        // "And": the members whose And function is on
    Or,         // "Or"
    Loop,       // "Loop"
    All,        // "Alle": every relay member; the three search edits are emptied
    SearchAnd,  // edit "Zoek And": the And description holds the typed text
    SearchOr,   // edit "Zoek Or"
    SearchLoop, // edit "Zoek Loop"
    EmptyAnd,   // "Zoek een lege And": the And function is off
    EmptyOr,    // "Zoek een lege Or"
    EmptyLoop,  // "Zoek een lege Loop"
};

struct RelayMemberFilterChoice {
    QString filter;                // the members filter, every value quoted
    std::optional<RelayPage> page; // the page it selects; none keeps the page
};

// The members filter of a filter control. The searches need a text: an empty one gives
// none (the filter in force stays).
std::optional<RelayMemberFilterChoice>
relayMemberFilter(RelayMemberFilter filter, const QString& typed = QString(),
                  const LogicModuleRules& rules = kRelayLogic);

// The member field that describes a page's function ("AndText", "OrText", "CyclusText");
// empty for the other pages.
QString relayDescriptionField(RelayPage page);
// The function a member field describes (the member grid's column clicked); None for others.
RelayPage logicFunctionOfField(const QString& field);
// "Gebruik deze lijn als omschrijving voor ...": the current action row's AName into the
// current member's description of the function, posted; the text written.
Result<QString> describeFunctionByRow(data::Table& members, const data::Table& actions,
                                      RelayPage function);

// --- Read-backs -----------------------------------------------------------------------

// The parameters the two parameter read-backs compare: 1..6 in the first byte, 9..11 in the
// second.
inline const QList<int> kRelayParameters18 = {1, 2, 3, 4, 5, 6};
inline const QList<int> kRelayParameters916 = {9, 10, 11};
// The overall result once both bytes are compared: "OK" when both read "OK", else "Niet OK".
QString relayParameterResult(const QString& check18, const QString& check916);
// "<-- ModuleParams in dataset zetten": the sixteen flags the two read values hold, bit 0 of
// the first value Param1 up to bit 7 of the second value Param16.
QList<bool> parametersFromReadBack(int value18, int value916);

// "Loop type": 48 "Eenmalig", 64 "Continu", anything else "Stop".
QString relayLoopTypeText(int value);

// --- Roll-shutter pair -----------------------------------------------------------------

inline const QString kRollLinkPresentQuestion =
    QStringLiteral("Er is reeds een verbinding aanwezig.\rWil je deze eerst verwijderen?");
inline const QString kRollUnlinkQuestion =
    QStringLiteral("Wil je de software rolluikverbinding verwijderen?\rDe geselecteerde module "
                   "wordt dan gebruikt als standaard module..");

// "Rolluikdata verwijderen" on the current member of the members table: its ScreenID is
// cleared, and so is its partner's when the partner still points back at it (a partner that
// was linked to another member since keeps that link). The members are filtered to the relay
// members again and the member is current again. Parameters and member type stay as they
// are.
Status unlinkRollShutter(data::Table& members, const LogicModuleRules& rules = kRelayLogic);

// --- Loop pauses ----------------------------------------------------------------------

enum class PauseUnit { Seconds = 1, Minutes = 2 };
constexpr int kPauseMin = 1;
constexpr int kPauseMax = 255;
// "PAUZE1" + seconds, "PAUZE2" + minutes (the rules' prefix and unit digits).
QString loopPauseActionId(PauseUnit unit, int count, const LogicModuleRules& rules = kRelayLogic);
// "Pauze (s) invoegen" / "Pauze (m) invoegen": the current row becomes the pause (on, the
// rules' pause function), posted, and the cursor moves to the next row. Programmed, the
// relay's row stores (count, 1) for seconds and (count, 2) for minutes. A count outside
// 1..255 changes nothing.
Status insertLoopPause(data::Table& actions, PauseUnit unit, int count,
                       const LogicModuleRules& rules = kRelayLogic);

// --- "Lijn invoegen" ------------------------------------------------------------------

inline const QString kLastLoopLineQuestion =
    QStringLiteral("de laatste lijn is niet leeg, wenst u deze te wissen??");

inline const QString kStartLineRefused =
    QStringLiteral("Op de startlijn kan geen lijn ingevoegd worden.");

// Inserts an empty loop line at the current row (slot a, 43..122 or the start 42): rows a to
// 121 move one place down, the old slot 122 is lost, slot a is erased. When slot 122 is on,
// `confirmLoseLast` is asked first; its No changes nothing (false returned). The cursor ends
// on slot a. Where the rules keep the start line out (insertOnStart false), the start line
// is refused with kStartLineRefused.
Result<bool> insertLoopLine(data::Table& actions, const std::function<bool()>& confirmLoseLast,
                            const LogicModuleRules& rules = kRelayLogic);

// --- "Data wissen module + dataset (geen parameters)" ---------------------------------

inline const QString kEraseModuleQuestion =
    QStringLiteral("This action wil erase the module!\rAre you sure?.");

// Empties the member's rows (view off): the rules' timer row (the relay's slot 2) becomes
// "RELTIM60" (on, function 0), every other row off without target. The parameter slot of the
// versions that keep their parameters in slot 126 is left as it is, and so are the parameters
// in the module: the returned sequence programs every other row by the payload of the rules'
// module type, in slot order.
Result<bus::Sequence> eraseLogicModule(const ModuleMember& member, data::Table& actions,
                                       const LogicModuleRules& rules = kRelayLogic);

} // namespace zvr::modules
