#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/slot_image.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::modules {

// The older push-button input module ("kb_"): up to eight contacts of five registers each.
// Register r of contact s lies in slot 2 (5 (s - 1) + r), its edge in the slot after it. The
// push-button module's view, switch and erase rules run with these numbers.
inline const InputModuleRules kOldInputRules{2, 8, 5, 2, {2, 4, 6, 8}, {}};

inline const QString kOldCheckPins = QStringLiteral("Check Pins");
inline const QString kCheckPressTime = QStringLiteral("Check Druktijd");

// "Check Druktijd" is shown for a short-press time (ModInfo2) of 0 or less.
bool pressTimeWarning(int modInfo2);

// The edge list: its six texts in order, and the Flank each position stores ("Uitgang", the
// sixth, stores 9).
const QList<int>& oldEdgeFlanks();

// The programming rule of the member's version; the text that refuses a version without one
// ("Geen programmeerregel voor versie kb_8: niets verzonden.").
bool hasOldInputRule(const QString& version);
QString noOldInputRuleText(const QString& version);

// "Prog schakelaar": registers 1 to 5 of a contact (1..8) by the rule of the version: two
// program sequences a register ("kb_1.2...") or the oldest three telegrams ("kb_1.1...").
// A version without a rule, a contact outside 1..8 or a missing register is refused and
// nothing is sent. `memberRows` are the member's rows (any view).
Result<bus::Sequence> programContact(const ModuleMember& member, const QList<ActionRow>& memberRows,
                                     int contact);

// The slots a register writes by the version's rule: its action and its edge; the oldest rule
// stores (128 + e + o, 16 Group + Register - 1) as the edge. None for a version without a rule.
QList<SlotValue> oldInputRowSlots(const ModuleMember& member, const ActionRow& row);
// How its slots go out: a program sequence a slot by the current rule; by the oldest, each
// register with its edge in the oldest form, (Address, 0xF0 + contact - 1), action, edge.
QList<SlotBatch> oldInputSlotBatches(const ModuleMember& member, const QList<SlotValue>& image,
                                     const QList<SlotValue>& written);
// The slot image refuses a version without a rule with noOldInputRuleText; empty otherwise.
QString oldInputProgramRefusal(const ModuleMember& member);

// The module tests: "Versie" 15, "Reboot" 16, "I" of contact s 6 + s, "O" 16 + s; each the
// Data telegram (n, 0xE0) and the select (Address, 0xD0 + Group).
enum class OldInputTest { Version, Reboot, In, Out };
int oldInputTestCode(OldInputTest test, int contact = 0);
bus::Sequence oldInputTest(const ModuleMember& member, OldInputTest test, int contact = 0);

} // namespace zvr::modules

namespace zvr::modules {

// What the module sends when a test code reaches it: "I" (7..14) closes contact code - 6, "O"
// (17..24) opens contact code - 16; register by register of that contact, the telegram stored
// in its slot whose edge code (the next slot's first byte - 128) is 2 on closing and 1 on
// opening. An output (64) never sends; a register that holds (0, 0) sends nothing. `memory`
// is the module's slots by number.
bus::Sequence oldInputPressTelegrams(const QList<bus::Telegram>& memory, int code);

// The oldest form heard on the bus: (A, 0xF0 + c), the action, then (edge, 16 G + r - 1) is
// register r of contact c + 1 of the module at A/G. The module keeps the action in the
// register's slot and the third telegram, its edge, in the slot after it. Nothing when the
// third telegram names no register.
struct OldestFormRegister {
    int group = 0;
    int slot = 0; // the action's; the edge's is the next
};
std::optional<OldestFormRegister> oldestFormRegister(int contactIndex, bus::Telegram third);

} // namespace zvr::modules

namespace zvr::data {
class TextTables;
}

namespace zvr::modules {

// The Flank an edge name stores in a row of the action table, by the edge list of its window:
// the older input module's ("Uitgang" 9) or the push-button module's (its position), without
// regard to case. None for another table or a name the list does not hold.
std::optional<int> flankOfEdgeName(const QString& actionTable, const QString& name,
                                   const data::TextTables& texts);
// The names the table's edge list holds (empty for a table without edges).
QStringList edgeNamesOf(const QString& actionTable, const data::TextTables& texts);

} // namespace zvr::modules
