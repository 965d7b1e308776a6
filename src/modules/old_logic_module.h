#pragma once

#include "modules/action_program.h"
#include "modules/module_types.h"
#include "modules/relay_module.h"

#include <QList>
#include <QString>

namespace zvr::modules {

// The older logic output module (Q_1): an And and an Or function of five conditions with one
// action for true and one for false, and a cycle of a start address and 31 lines. It runs the
// relay module's logic rules with its own numbers (kOldLogic); what differs is data here.

// The tabs of its window; None is the state before a tab is chosen.
enum class OldLogicPage { None = -1, And = 0, Or = 1, Cycle = 2, Roll = 3 };

// The rows of each function: And 8..14 (conditions 8..12, true 13, false 14), Or 15..21, the
// cycle's start address 65 and its lines 66..96.
constexpr SlotRange kOldAndRows{8, 14};
constexpr SlotRange kOldOrRows{15, 21};
constexpr SlotRange kOldCycleRows{65, 96};
constexpr SlotRange kOldAndConditions{8, 12};
constexpr SlotRange kOldOrConditions{15, 19};
constexpr int kOldCycleStart = 65;

// Its pauses are "PAUZE8" + seconds and "PAUZE9" + minutes with function Data (224), so a
// pause line stores (count, 0xE8) or (count, 0xE9); its cycle's start line takes no inserted
// line; And, Or and the cycle are switched on by Param9, Param10 and Param12; its member
// filters cover the whole family of older outputs (the catalogue's family pattern); "Module
// leegmaken" keeps "RELTIM60" on its first row.
inline const LogicModuleRules kOldLogic{.loopStart = kOldCycleStart,
                                        .loopActions = {kOldCycleStart + 1, kOldCycleRows.last},
                                        .pausePrefix = QStringLiteral("PAUZE"),
                                        .window = WindowId::OldLogic,
                                        .secondsDigit = 8,
                                        .minutesDigit = 9,
                                        .pauseFunction = 224,
                                        .insertOnStart = false,
                                        .andParameter = 9,
                                        .orParameter = 10,
                                        .loopParameter = 12,
                                        .timerSlot = kOldAndRows.first,
                                        .andFirst = kOldAndRows.first,
                                        .orFirst = kOldOrRows.first};

// The logic function a tab shows (And, Or, Loop), None for "Rol" and no tab; and back.
RelayPage logicFunctionOf(OldLogicPage page);
OldLogicPage oldLogicPageOf(RelayPage function);
// The row view of a tab: "(ActionNr>=8 and ActionNr<=14)", ...; empty for "Rol" and no tab.
QString oldLogicPageView(OldLogicPage page);
// The tab that shows a row (the member search's jump); None outside the three functions.
OldLogicPage oldLogicPageOfRow(int actionNr);

// The And and Or input markers ("ACTIEF" 1 to 4): bits 0 to 3 of the value read back.
constexpr int kOldLogicInputs = 4;
QList<bool> oldLogicInputMarkers(int value);

// The twelve parameters its window shows, with their captions and hints; the others (6, 13,
// 14, 16) are sent with them but have no box.
const QList<ParameterCaption>& oldLogicParameterCaptions();
bool oldLogicParameterShown(const QString& version, int parameter);

// The slot image of a row: conditions stored with Dimmer (0x80), the cycle start with Reset
// or without a function, the rest as the row says; (0, 0) when off.
QList<SlotValue> oldLogicRowSlots(const ModuleMember& member, const ActionRow& row);

} // namespace zvr::modules
