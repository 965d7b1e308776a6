#pragma once

#include "common/window_id.h"
#include "members/function_buttons.h"
#include "members/lookup_modes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zvr::modules {

struct ModuleMember;
struct ActionRow;
struct SlotValue;
struct SlotBatch;
struct LogicModuleRules;
enum class RowTest; // action_program.h

// The slots one action row puts into the module, from the row and the member's fields (a
// type's slot image is this, row after row: slot_image.h).
using RowSlotsRule = QList<SlotValue> (*)(const ModuleMember& member, const ActionRow& row);
// The slots a module takes from the member's fields alone (a sensor's timer and settings),
// written by the window's own buttons; a row on such a slot writes nothing.
using FieldSlotsRule = QList<SlotValue> (*)(const ModuleMember& member);

// The function chooser's modes (`TAutoProg`'s offer sets): which functions "Data invoegen..."
// offers for the current row.
using ChooserMode = members::OfferSet;
// "SelectOneLine", ...
QString chooserModeName(ChooserMode mode);

// The colours the action grids paint rows in, matching the coloured legends of the windows.
enum class RowColour { Default, MoneyGreen, Silver, SkyBlue, Red, LightGrey };
// The colour as 0xRRGGBB (the design writes them as 0xBBGGRR; this is the one conversion).
unsigned int rowColourRgb(RowColour colour);

// What one action row stores in its slot (its second program telegram).
enum class PayloadKind {
    Standard,      // (Aad, Agr + Function); (0, 0) when off
    NoFunction,    // dimmer: (Aad, Agr); (0, 0) when off
    InputEdge,     // push-button input: as Standard, then the edge byte into the next slot
    RawData,       // RGBW controller: (DataAd, DataGr) as stored
    LegacyLogic,   // conditions stored with Dimmer (0x80); the cycle start only keeps Reset
    LegacyInput,   // old push-button input: the rule of its version (current or oldest)
    WindowOwn,     // the window packs its slotRange itself (clock timers); no row rule
    OldClockTimer, // the older clock display's timer: three slots from its time fields
};

// A range of slotRange, both ends included.
struct SlotRange {
    int first = 0;
    int last = 0;
    bool contains(int slot) const { return slot >= first && slot <= last; }
    int count() const { return last - first + 1; }
};

struct ColourRule {
    SlotRange slotRange;
    RowColour colour;
};

// A chooser mode for the slotRange of a range, or for a list of slotRange.
struct ChooserRule {
    QList<int> slotList;         // these slotRange ...
    SlotRange slotRange{-1, -1}; // ... or this range
    ChooserMode mode;
    bool holdsFor(int actionNr) const;
};

// How the module sends a slot range back (the layout the interpreter's routing reads).
enum class ReadOutLayout {
    None,
    Relay, // per slot four Readout telegrams: LSB, LSB2, MSB and one unused
    Input, // per register eight: LSB (stored byte 0), MSB (byte 1), LSB1 (edge byte)
    Clock, // five slotRange: LSB and MSB, the fifth slot LSB only
};

// One slot range a window can read back from the module (`DSFunct`, `ReadDataNr`).
struct ReadOutRange {
    int code = 0;        // the data-select request code
    SlotRange slotRange; // the slotRange compared, in order
    int slotStep = 1;    // 2 where a row takes two slotRange (register and its edge byte)
    QString caption;     // the read-out panel's caption
    int readDataNr = 0;  // the count at which the read-out is complete
    int rowCount() const { return (slotRange.count() + slotStep - 1) / slotStep; }
};

// A value a window asks its module for (a single read-back): the waiting flag, whose wait is
// "<window class>.<flag>" in the interpreter's route table, the request code, and the fields
// the reply is written into. Declared once here; the window base registers the wait, sends
// the code on Ask(flag) and hands the reply to the window's decoder of the field.
struct ReadBack {
    QString flag;       // "cbAskAnd"
    int code = 0;       // the data-select request code
    QStringList fields; // {"edAskAnd"}
};

// A read-out number the window sends whose reply is not written into a field: the reply only
// reaches the bus monitor ("Parameter1-8 opvragen", the older logic module's loop requests).
struct MonitorAsk {
    int code = 0;    // the data-select request code
    QString caption; // the control that sends it: "Loop pos"
};

// How the read-out's copy button takes a slot the module holds with function Null (0): by its
// target, as every other function (the default); or, on a module that stores raw telegrams
// with it, as raw data ("DATAW"), except a loop pause (pausePrefix + group + count) in
// pauseSlots with the unit group 1 or 2, and the slots in targetSlots, which name a member.
struct NullFunctionCopy {
    bool rawData = false;
    SlotRange pauseSlots{-1, -1};
    QString pausePrefix;
    QList<int> targetSlots;
};

// The module tests of the group "Test the module": what a button sends to the member; Own: the
// window wires the button itself (a command of the module's own).
enum class ModuleTest { Version, Reboot, Set, Reset, Toggle, Status, Initialize, Timer, Own };
struct ModuleTestButton {
    QString name;    // "btnVersion"
    QString caption; // "Versie"; "Sensor continu" sends Set
    ModuleTest test;
};
// The eight of the modules that know them all (the relay module).
const QList<ModuleTestButton>& standardModuleTests();

// A parameter box's caption and hint as the module's window gives them.
struct ParameterCaption {
    int parameter = 0; // 1..16
    QString caption;
    QString hint;
};

// A parameter box that, ticked, disables others (the dimmer's "Sferen uitschakelen" disables
// "Sfeer aan/uit" and "Sfeeracties gebruiken").
struct ParameterLock {
    int parameter = 0; // 1..16
    QList<int> disables;
};

// What the choice of a chooser mode may look at besides the slot.
struct ChooserContext {
    int actionNr = 0;
    QString version;
    bool param1 = false;
    int modInfo4 = 0;
};

// One module window's type, as data. Windows add their layout and their own operations;
// everything common to a type is here.
struct ModuleType {
    WindowId window = WindowId::MainForm;
    QStringList versionPatterns; // the catalogue row's member patterns
    QString actionTable;         // "cdsKXW"; empty for windows without one
    QString defaultView;         // the action view on show; empty: the window chooses
    bool viewOff = false;        // the window shows every row (view filter off)
    // The rows are timers of two lines each (`Register` 1 and 2), line n programmed into the
    // timer's first slot + n - 1 (the clock module).
    bool twoLineTimers = false;
    // A logic output module (the relay, the older logic module): the numbers of its And, Or
    // and loop functions and its pauses; null for the other types.
    const LogicModuleRules* logicRules = nullptr;
    ChooserMode chooserDefault = ChooserMode::SelectTwoLines;
    QList<ChooserRule> chooserRules; // the first that holds wins
    // Where the mode depends on more than the slot (the push-button registers).
    ChooserMode (*chooserFor)(const ChooserContext&) = nullptr;
    QList<ColourRule> colours;
    // Columns the member grid shows after G, A and Name: (field, title).
    QList<std::pair<QString, QString>> memberGridColumns;
    // The action grid's columns (field, title); empty: Gr, Adr, Action, Function, On_Off.
    QList<std::pair<QString, QString>> actionGridColumns;
    PayloadKind payload = PayloadKind::Standard;
    ReadOutLayout readOutLayout = ReadOutLayout::None;
    QList<ReadOutRange> readOuts;
    QList<ReadBack> readBacks;
    // The read-outs whose reply only the bus monitor shows, in the window's order.
    QList<MonitorAsk> monitorAsks;
    // The window's own parameter captions and hints (set when the window is made), over the
    // members window's; and the boxes a version may change (null: the members window's rule).
    // With a rule, "Parameters" is enabled only where a box is.
    QList<ParameterCaption> parameterCaptions;
    // The buttons of "Test the module", in their order; empty: the window has none.
    QList<ModuleTestButton> moduleTests;
    // The items of the window's menus, by objectName, the window's own and the base's: the
    // base makes "mClose" ("Afsluiten"), "mOldData" (the old-data item), "mResetParams" ("Reset
    // alle parameters"), "mEmptyModule" ("Data uit module leegmaken ...") and "Help2" (with
    // the help picture) only where they are named here.
    QStringList menuItems;
    // The buttons of "Test selected action"; empty: the window has none.
    QList<RowTest> rowTests;
    // Help (F1) and the help picture open the manual; false: they do nothing.
    bool helpOpensManual = true;
    bool (*parameterEnabled)(const QString& version, int parameter) = nullptr;
    QList<ParameterLock> parameterLocks;
    // The lookup mode of the read-out's copy button when the read target is no single member.
    int readOutLookupMode = members::kLookupModeTargetOnly;
    NullFunctionCopy nullFunctionCopy;
    bool legacy = false;
    // The import window its old-data entry opens.
    WindowId oldDataWindow = WindowId::InsertOld;
    // The slots "Prog module" and the window's buttons write for a row; null while the type's
    // slot image is not built (its window programs rows by their payload kind).
    RowSlotsRule rowSlots = nullptr;
    // The slots of the image that come from the member's fields; null: none.
    FieldSlotsRule fieldSlots = nullptr;
    // Why nothing may be programmed into the member's module (a version without a programming
    // rule); empty, or null, when it may.
    QString (*programRefusal)(const ModuleMember& member) = nullptr;
    // The member fields (n of ModInfo<n>) that go into the image as a byte each: the image is
    // refused, naming member and field, when one lies outside 0 to 255.
    QList<int> byteFields;
    // Why a row cannot go into the image as it is (a field outside what its bits hold), naming
    // the row and the field; empty, or null, when it can.
    QString (*rowRefusal)(const ActionRow& row) = nullptr;
    // How the written slots of the image go out (slot_image.h, slotBatches); null: a program
    // sequence a slot.
    QList<SlotBatch> (*slotBatches)(const ModuleMember& member, const QList<SlotValue>& image,
                                    const QList<SlotValue>& written) = nullptr;

    QString windowClass() const { return windowClassName(window); }
    bool hasActionTable() const { return !actionTable.isEmpty(); }
};

// Every module window of the current and the legacy generation, in the dispatch's order.
const QList<ModuleType>& moduleTypes();
const ModuleType* moduleTypeFor(WindowId window);
// The type whose patterns the version matches (case-sensitive prefix); null when none.
const ModuleType* moduleTypeOfVersion(const QString& version);
// The type whose action table has that component name ("cdsKXW"), without regard to case.
const ModuleType* moduleTypeOfTable(const QString& componentName);

// "version = 'KXW*'"; two patterns joined as "version = 'BTQ*'or version = 'BT6*'".
QString membersFilter(const ModuleType& type);
// The name search: "Version='PXR*'and Name Like '%hal%'", every value quoted with the one
// helper. None for an empty text: the last filter stays in force.
std::optional<QString> nameFilter(const ModuleType& type, const QString& typed);

ChooserMode chooserMode(const ModuleType& type, const ChooserContext& context);
ChooserMode chooserMode(const ModuleType& type, int actionNr);
RowColour rowColour(const ModuleType& type, int actionNr);

// The read-back of a type by its flag; null when the type declares none with that flag.
const ReadBack* readBack(const ModuleType& type, const QString& flag);

// The read-out of a type by its request code; null when the type has none with that code.
const ReadOutRange* readOutRange(const ModuleType& type, int code);

} // namespace zvr::modules
