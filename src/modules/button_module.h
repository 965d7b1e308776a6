#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/read_out.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The push-button input module (BTQ, BT6W6R): six wired switches and two software switches
// of four registers each, the push-and-pulse timers, a software timer and a blocking
// address. The rules the window, the command line and the simulator share.

constexpr int kButtonSwitches = 8;  // 1..6 wired, 7 and 8 software switches
constexpr int kButtonRegisters = 4; // per switch
constexpr int kPushPulseSwitch = 9; // the push-and-pulse row (slot 2)
constexpr int kBlockingSwitch = 10; // the blocking-address row (slot 67)
constexpr int kSoftTimerSlot = 68;  // (ModInfo5, 0)

// Slot 3 + 8 (switch - 1) + 2 (register - 1) holds the register's telegram, the slot after
// it its edge byte. Switches 1..8, registers 1..4; 0 outside.
int registerSlot(int switchNr, int reg, const InputModuleRules& rules = kPushButtonRules);

// --- The view -------------------------------------------------------------------------

inline const QString kCheckPins = QStringLiteral("Check Pins and or Module");
inline const QString kIncorrectPins = QStringLiteral("Incorrect Pins. We will adjust it for you");
inline const QString kPinsCorrect = QStringLiteral("Data is correct");

// 2, 4 or 6 wired switches (the rules' pin counts).
bool validPins(int pins, const InputModuleRules& rules = kPushButtonRules);
// The highest wired switch whose button shows: 2, 4 or 6 (the smallest count for any other
// value).
int shownSwitches(int pins, const InputModuleRules& rules = kPushButtonRules);

// `SetFilter`: the view of cdsBtq. Off with "Altijd alle lijnen laten zien"; the last
// single-switch view with "Per schakelaar"; otherwise the wired switches by Pins, with the
// pins warning for a count that is not 2, 4 or 6.
struct ButtonView {
    bool filtered = true;
    QString filter;
    bool pinsWarning = false;
};
// The pin counts are the rules': 2 shows switches 1 and 2, another count N of them 1 to N.
ButtonView buttonOverallView(bool showAllLines, bool perSwitch, const QString& filterExp, int pins,
                             const InputModuleRules& rules = kPushButtonRules);
// Sets the view on the action table: its filter, or the filter off.
Status applyButtonView(data::Table& actions, const ButtonView& view);
// "Altijd alle lijnen laten zien": ticked every row, unticked the view's filter again.
Status showAllButtonLines(data::Table& actions, bool ticked);
// A switch button: "Switch=3".
QString switchView(int switchNr);
// "Per schakelaar": "Switch = '3'" (the switch of the current row, quoted).
QString perSwitchView(int switchNr);

// --- Programming ----------------------------------------------------------------------

// "Prog schakelaar": registers 1..4 of a switch 1..8, each as two program sequences (its
// telegram and its edge byte), eight in all. `memberRows` are the member's rows (any view);
// a switch outside 1..8 or a missing register is refused and nothing is sent.
// The older input module's contacts run the same with its rules and payload.
Result<bus::Sequence> programSwitch(const ModuleMember& member, const QList<ActionRow>& memberRows,
                                    int switchNr, const InputModuleRules& rules = kPushButtonRules,
                                    PayloadKind payload = PayloadKind::InputEdge);
// "Program Timers": slot 2 with (ModInfo1, ModInfo2), slot 68 with (ModInfo5, 0).
bus::Sequence programTimers(const ModuleMember& member);
// The blocking tests "S" / "R": (Aad, Agr + 0x30) / (Aad, Agr + 0x10) to the blocking address.
bus::Sequence blockingTest(bool set, const ActionRow& blockingRow);
// "Zend ID" "On" / "Off": (20 or 21, 0xE0), then (255, 0xD0 + Group).
bus::Sequence sendId(const ModuleMember& member, bool on);
// "OC 1" .. "OC 6": pressing pin n asks code 2n + 1, releasing it 2n + 2.
int ocCode(int pin, bool pressed);

// --- Editing rows ---------------------------------------------------------------------

// "Data invoegen...": On_Off true, Flank 1 (Indrukken), posted.
Status prepareButtonInsert(data::Table& actions);
// `EraseAction`: the push-and-pulse row goes back to its preset (on, "Push - Pulse",
// "PushPulse", 3/3); any other row off, Flank 0, Function 0, no target. Nothing is sent.
Status eraseButtonRow(data::Table& actions);
// "Wis schakelaar": the four registers of the current row's switch, from register 1; the
// cursor ends on register 1.
// The older input module's five with its own erase.
Status eraseSwitch(data::Table& actions, const InputModuleRules& rules = kPushButtonRules,
                   Status (*erase)(data::Table&) = &eraseButtonRow);
// Moves the cursor to register 1 of the current row's switch; false when it is missing.
bool gotoFirstRegister(data::Table& actions, const InputModuleRules& rules = kPushButtonRules);

// --- Read-backs -----------------------------------------------------------------------

// The pins check's reply: only 2, 4 and 6 are a number of wired switches.
struct PinsReply {
    bool accepted = false; // store `pins`
    int pins = 0;
    QStringList messages; // in order: the correction, then "Data is correct"; or kCheckPins
};
// "0" (the field reset before asking) is no reply: none.
std::optional<PinsReply> pinsReply(int reply, int currentPins);

// "Check IO": all six pins read "Uitgang", each set bit 0..5 makes pin 1..6 an "Ingang".
QStringList ioLabels(int mask);
// "Check OC": bits 7 and 6 ignored; bit n set "Gesloten", clear "Open"; a pin whose IO
// label reads "Uitgang" shows "Led uit" for a set bit and "Led aan" for a clear one.
QStringList ocCaptions(int mask, const QStringList& ioLabels);
// "Active?": "16" not active, any other value active.
QString blockingActiveText(int value);
// The blocking read-back: "Ok" when the read address and group are what programming the row
// stored: its Aad and Agr, or (253, 15) for a row that is off.
bool blockingReadBackOk(int readAddress, int readGroup, const ActionRow& blockingRow);
// "Module-> PC": the lookup's filter for the read address and group.
QString addressGroupFilter(int address, int group);

// --- Old data ("Insert BTQ data") -----------------------------------------------------

// The old module's line as "<-- Gebruik deze data" reads it.
struct OldButtonRow {
    bool on = false;  // ON_OFF
    QString function; // FUNCTIE
    QString flank;    // FLANK
    int address = 0;  // ADRES
    int group = 0;    // GROEP
    QString output;   // UITGANG
};
// The old edge text as Flank: "Openen" 0 ... "Uitgang" 9 (10 with FUNCTIE "Invers volgen").
int oldButtonFlank(const QString& flank, const QString& function);
// FUNCTIE's place in the old function list times 16; none when it is not in the list.
std::optional<int> oldButtonFunction(const QString& function, const QStringList& oldFunctions);
// The old line into the current register: ON_OFF 0 erases it; a FUNCTIE the list does not
// know stores nothing and is refused (the row is left as it was); Data (224) is kept as raw
// data; any other function names its target by address and group (lookup as for read-outs).
Result<ReadOutCopy> copyOldButtonRow(const OldButtonRow& old, const QStringList& oldFunctions,
                                     data::Table& actions, const data::Table& memberView);
// "NaamModule = 'name'", and the search "Versie = 'BTQ*' and NaamModule Like '%text%'".
QString oldModuleFilter(const QString& memberName);
QString oldModuleSearch(const QString& typed);
inline const QString kOldModuleNotFound =
    QStringLiteral("Deze module niet gevonden, selecteer een andere");

} // namespace zvr::modules
