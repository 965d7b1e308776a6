#pragma once

#include "bus/telegram.h"
#include "modules/module_types.h"
#include "project/member_commands.h"

#include <QList>
#include <QString>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The member a module window serves, with the fields the slot rules read.
struct ModuleMember {
    project::CurrentMember member;
    int pins = 0;
    int modInfo1 = 0;
    int modInfo2 = 0;
    int modInfo3 = 0;
    int modInfo4 = 0;
    int modInfo5 = 0;
    // ModInfo1 to ModInfo17 (index 0 is ModInfo1): the sensors keep their settings there.
    QList<int> modInfos;

    // ModInfo<n>, 0 when not read.
    int modInfo(int n) const { return modInfos.value(n - 1); }
    int address() const { return member.address; }
    int group() const { return member.group; }
    const QString& version() const { return member.version; }
};
// The current member of the members table; none without one.
std::optional<ModuleMember> currentModuleMember(const data::Table& members);
// The member with this MemberID, through the members' MemberID index: neither the table's
// cursor nor its filter decides, and neither moves. None when there is no such member.
std::optional<ModuleMember> moduleMemberOfId(const data::Table& members, const QString& memberId);

// One action row as the slot rules read it (the derived Aad and Agr included).
struct ActionRow {
    int actionNr = 0;
    bool onOff = false;
    QString actionId;
    int function = 0; // code x 16
    int aad = 0;
    int agr = 0;
    int dataAd = 0;
    int dataGr = 0;
    QString dataName;   // a display's text ("DATAW" rows), whole in the first row of its slots
    QString aname;      // AName: the target's name (a panel timer's text)
    int pushButton = 0; // Switch, where the table has it
    int reg = 0;        // Register
    int flank = 0;
    // When a clock timer fires (line 1 of cdsAGD): Min, Hrs, Dow, Day, Mon.
    int minutes = 0;
    int hours = 0;
    int dayOfWeek = 0;
    int day = 0;
    int month = 0;
    // The older clocks' timers (cdsOldKlok, cdsGPNKlok): Sec, Uur, Dag, Maand, WeekNr (their
    // minute is Min above).
    int sec = 0;
    int uur = 0;
    int dag = 0;
    int maand = 0;
    int weekNr = 0;
};
// The row at a position of the table's view, read without moving the cursor.
ActionRow actionRowAt(const data::Table& actions, int position);
std::optional<ActionRow> currentActionRow(const data::Table& actions);
// The row with this id, whatever the view shows, read without moving the cursor.
ActionRow actionRowOfId(const data::Table& actions, quint64 rowId);
// Every row of the table's current view, in ActionNr order.
QList<ActionRow> rowsInView(const data::Table& actions);
// The same with the view filter off for the reading (the member's rows, whatever the window
// shows); the view is left as it was.
QList<ActionRow> rowsWithoutView(data::Table& actions);

// One slot and the telegram stored in it.
struct SlotValue {
    int slot = 0;
    bus::Telegram stored;
    friend bool operator==(const SlotValue&, const SlotValue&) = default;
};

// The numbers of an input module's rules, so a module with another layout (the older input
// module) runs the same code: register r of switch s lies in slot
// firstSlot + slotsPerRegister (registersPerSwitch (s - 1) + r - 1), its edge byte in the slot
// after it; the wired switch counts a module can report; the edge byte of each Flank.
struct InputModuleRules {
    int firstSlot = 0;
    int switches = 0;
    int registersPerSwitch = 0;
    int slotsPerRegister = 2;
    QList<int> pinCounts;
    QList<int> edgeBytes; // by Flank; any other Flank 0x80
};
inline const InputModuleRules kPushButtonRules{
    3, 8, 4, 2, {2, 4, 6}, {0x81, 0x82, 0x83, 0x84, 0x88, 0xA0, 0x82, 0x82, 0x81, 0xC0, 0xC4}};

// The edge byte of a register's Flank (the push-button module's: 0..10; any other 0x80).
int edgeByte(int flank, const InputModuleRules& rules = kPushButtonRules);
// The block row of the push-button module (the blocking address).
constexpr int kBlockingSlot = 67;
// The push-and-pulse row (its timers come from the member).
constexpr int kPushPulseSlot = 2;

// The programming rule of an old push-button module's version: "kb_1.2..." the current one,
// "kb_1.1..." the oldest; any other version has none.
enum class LegacyInputRule { Current, Oldest, None };
LegacyInputRule legacyInputRule(const QString& version);

// What programming the row stores in the module, slot by slot (Algorithm "ProgAction" of
// every module: the payload kind decides). Empty for a kind whose window packs its slots
// itself, and for an old push-button module whose version has no rule.
QList<SlotValue> slotsOfRow(PayloadKind kind, const ModuleMember& member, const ActionRow& row);

// Programs one row: (Address, 0xF0 + Group), the stored telegram, (slot, 0) for each slot
// the row fills. The oldest push-button modules (kb_1.1) take their own three telegrams.
bus::Sequence programRow(PayloadKind kind, const ModuleMember& member, const ActionRow& row);
// "Prog module" / "Program Functie": every row in view, in ActionNr order, no pause.
bus::Sequence programRows(PayloadKind kind, const ModuleMember& member,
                          const QList<ActionRow>& rows);

// Writes a value into a slot (timer values): (Address, 0xF0 + Group), (value, second),
// (slot, 0).
bus::Sequence writeValue(const ModuleMember& member, int value, int second, int slot);

// The "Test selected action" buttons: one telegram to the current row's target.
enum class RowTest { Set, Reset, Toggle, Misc, UsedFunction };
bus::Sequence testRow(RowTest test, const ActionRow& row);

// The data-select request of a read-back: (code, 0xE0), (Address, 0xD0 + Group).
bus::Sequence readRequest(const ModuleMember& member, int code);

} // namespace zvr::modules
