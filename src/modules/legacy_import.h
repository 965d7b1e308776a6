#pragma once

#include "common/result.h"
#include "common/window_id.h"
#include "members/lookup_modes.h"
#include "modules/action_program.h"
#include "modules/old_clock_module.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zvr::data {
class Table;
}
namespace zvr::members {
class ActionHandOver;
}

namespace zvr::modules {

// The legacy import: the lines of an older-generation installation (the conversion tables,
// data/conversion_tables.h) copied into the action row the hand-over (`SelDataSet`) points
// at. Every conversion writes through the hand-over and tells what it did, so the import
// windows, the legacy clock and infrared windows and `zvrctl import` move their lists alike.

// What one legacy line did.
struct LegacyLineResult {
    // The target row stays where it is: the lookup was opened for it or the line changed the
    // member instead of a row. Otherwise the row may move on with the line.
    bool rowKept = false;
    // The lookup is to open on the row in this mode with this filter text ("Address = '12'
    // and Group = '3'"): the line's target is several members, or none.
    bool opensLookup = false;
    int lookupMode = members::kLookupModeTargetOnly;
    QString lookupFilter;
    int membersFound = 0;       // members at the line's address and group, when it was resolved
    bool memberChanged = false; // the member's settings changed (no row)
    bool rowChanged = false;    // the target row was written or erased
    bool refused = false;       // the line was refused and wrote nothing (message says why)
    QString message;            // to tell the installer; empty when all went as planned
};

// Where a line goes: the hand-over at the target row, the member view the targets are
// resolved in (cdsLookup1) and, for the lines that change the module itself, the members
// table at the current member (null: such a line stores nothing and says in `message` what
// it would set, as a trial run does).
struct LegacyTarget {
    members::ActionHandOver& handOver;
    const data::Table& memberView;
    data::Table* members = nullptr;
    QString oldType; // "OldAnd", "OldOr", "OldCyclus", "OldDisplay", "OldDisplayM" or other
};

// --- Lines --------------------------------------------------------------------------------

// A line of cdsOutlogicDbfXml. Address and group are kept as text, as the legacy line names
// its target (empty when the field is empty).
struct OutlogicLine {
    QString moduleName; // NAAMMODULE
    QString version;    // VERSIE
    int actionNr = 0;   // ACTIENR
    QString address;    // ACTADRES
    QString group;      // ACTGROEP
    QString output;     // ACTUITGANG
    QString function;   // FUNCTIE
    int onOff = 0;      // AAN_AF
    int fctText = 0;    // FCTTEXT
    int volgnum = 0;    // VOLGNUM
};
OutlogicLine outlogicLineAt(const data::Table& lines);

// A line of cdsInputsDbfXml.
struct InputLine {
    int ioText = 0;     // I_OTEXT
    int fctText = 0;    // FCTTEXT
    int flkText = 0;    // FLKTEXT
    int address = 0;    // ADRES
    int group = 0;      // GROEP
    QString output;     // UITGANG
    int pins = 0;       // PROGF1
    int shortPress = 0; // NTIJD
    int switchNr = 0;   // SCHAKELAAR
    int reg = 0;        // REGISTER
};
InputLine inputLineAt(const data::Table& lines);

// A line of cdsKnopTouchDbFXml.
struct PanelButtonLine {
    int address = 0;    // ADRES
    int group = 0;      // GROEP
    QString output;     // UITGANG
    QString flank;      // FLANK
    int fctText = 0;    // FCTTEXT
    int flkText = 0;    // FLKTEXT
    int onOff = 0;      // AAN_AF
    int ioText = 0;     // I_OTEXT
    int progF[10] = {}; // PROGF0 .. PROGF9
    int blok[4] = {};   // BLOKW, BLOKX, BLOKY, BLOKZ
};
PanelButtonLine panelButtonLineAt(const data::Table& lines);

// --- Conversions --------------------------------------------------------------------------

// The legacy function number (FCTTEXT, one more than the function) as Function: 0 stays 0.
int legacyFunction(int fctText);
// The legacy edge number (FLKTEXT) as Flank: 1 -> 1, 3 -> 2, 12 -> 3, 13 -> 4, else 0; an
// output contact (I_OTEXT 2) has edge 9.
int legacyEdge(int flkText, int ioText);
// "<-- Gebruik deze info als kortdruktijd": NTIJD, or 2 when it is 0 or less.
int legacyShortPress(int ntijd);

// "<---Data invoegen": an output or logic line. Module settings of a dimmer, motion or voltage
// sensor line; a data value or internal pause; an empty line clears the row of the tables
// that take it; the target resolved by address and group; the state and function.
Result<LegacyLineResult> insertLogicLine(const OutlogicLine& line, LegacyTarget& target);
// "<---Data display invoegen": a display line (DATAW with the line's address and group) and,
// on the rows of the display that name a member, that member.
Result<LegacyLineResult> insertDisplayLine(const OutlogicLine& line, LegacyTarget& target);
// "btnInsertOld": a push-button line. The row is kept when the lookup opens, so the pick lands
// on the register of the line.
Result<LegacyLineResult> insertButtonLine(const InputLine& line, LegacyTarget& target);
// "Button1" of the panel button import: a panel button line.
Result<LegacyLineResult> insertPanelButtonLine(const PanelButtonLine& line, LegacyTarget& target);
// A line a window's own rule converted (the clock and infrared lines), written through the
// hand-over as the other lines are: erased with the table's erase, filled, or filled with
// the lookup to open on the row; a refused line writes nothing, keeps the row and says why.
Result<LegacyLineResult> insertConvertedLine(const LegacyLineFill& fill, LegacyTarget& target);

// The module settings of a push-button line, into the members table's current member:
// "<-- Gebruik dit aantal aansluitingen" (`Pins`) and "<-- Gebruik deze info als kortdruktijd"
// (`ModInfo2`).
Status useLegacyPins(data::Table& members, const InputLine& line);
Status useLegacyShortPress(data::Table& members, const InputLine& line);

// --- Where lines go ------------------------------------------------------------------------

// The kinds of legacy lines and the member types that take them: the logic lines the relay,
// the legacy logic module, the dimmer, the motion, voltage and light sensors and the legacy
// temperature sensor; the display lines the legacy thermostat and music displays; the
// push-button lines the push-button modules; the panel button lines the panel's buttons;
// the clock display's lines the older clock display; the infrared lines the older infrared
// receiver.
enum class LegacyImportKind { Logic, Display, Inputs, PanelButtons, Clock, Rc5 };
bool legacyImportFits(LegacyImportKind kind, WindowId window);

// The registers of a push-button member: the push-button module's or the older module's
// rules; none for any other type.
const InputModuleRules* legacyInputRules(WindowId window);
// The registers of the member whose action table is handed over; none when the table is no
// push-button module's.
const InputModuleRules* legacyInputRules(const members::ActionHandOver& handOver);
// Puts the cursor on the row a push-button line belongs in: register REGISTER of switch
// SCHAKELAAR. The push-and-pulse and blocking rows are no register, so no line reaches them.
// False, the cursor where it was, when the member has no such register.
bool gotoLegacyInputRow(data::Table& actions, const InputLine& line, const InputModuleRules& rules);
// "switch 1, register 5" for a line's report.
QString legacyInputLineText(const InputLine& line);

// --- Running over the lines -----------------------------------------------------------------

// After a line: with "Ga naar volgende lijn" the legacy line moves on and, unless the line
// kept it, the target row too. False when either list could not move on (its last row), so
// a run stops there.
bool moveOnAfterLine(data::Table& lines, members::ActionHandOver& handOver,
                     const LegacyLineResult& result, bool nextLine);

// Inserts up to `most` lines from the current one: stops at the end of either list, after a
// line that opened the lookup (handed to `lookup` first), after one line when `nextLine` is
// off, and at a refused line. Returns the lines inserted, or the refusal.
// With `registers` (a push-button member) each line goes to the row of its own register
// instead of the next row: a line whose register the member lacks, or whose row the table's
// view hides, is not taken and is named in `untaken`; the run goes on with the next line.
struct LegacyRun {
    int inserted = 0;
    LegacyLineResult last;
    QStringList untaken; // "schakelaar 1, register 5: ..."
};
Result<LegacyRun> insertLegacyLines(data::Table& lines, members::ActionHandOver& handOver, int most,
                                    bool nextLine,
                                    const std::function<Result<LegacyLineResult>()>& insertCurrent,
                                    const std::function<void(const LegacyLineResult&)>& lookup = {},
                                    const InputModuleRules* registers = nullptr);
// Puts the hand-over's table on the row of a push-button line's register among the rows it
// shows; why not when it cannot ("schakelaar 1, register 5: deze module heeft dat register
// niet").
Status gotoLegacyInputRow(members::ActionHandOver& handOver, const InputLine& line,
                          const InputModuleRules& rules);

// --- Opening -------------------------------------------------------------------------------

// Closes the conversion tables and reads them again from the conversion folder of the
// project, masters before their details. A missing or unreadable file stops there with its
// error; the tables not read stay closed, so nothing is imported from them.
Status reopenLegacyTables(const QString& projectDir, const QList<data::Table*>& tables);

// --- Filters ----------------------------------------------------------------------------------

// "Address = 'a' and Group = 'g'": the members a legacy target names.
QString legacyTargetFilter(const QString& address, const QString& group);
// "Adres = 'a' and Groep = 'g'": the legacy module at a member's address and group.
QString legacyModuleAtFilter(int address, int group);
// The line filter of a kind: the And lines "(volgnum >= 6 and volgnum <=12)", the Or lines
// (13 to 19), the cycle (20 to 64); empty for any other kind.
QString legacyLineFilter(const QString& oldType);

// One search edit of the output and logic import.
struct LegacySearchEdit {
    QString objectName; // "edZoekAnd"
    QString caption;    // "Zoek And"
    QString oldType;    // the lines it shows: "OldAnd", ...; empty: all lines
    // The function searches: the flag and the description column ("And", "Rubriek2").
    QString flag;
    QString description;
    QString versionPattern; // the type searches: the legacy type's pattern
};
// The seventeen searches in the order the window shows them.
const QList<LegacySearchEdit>& legacySearchEdits();
// The module filter of a search for a text (the text between "%" in quotes).
QString legacySearchFilter(const LegacySearchEdit& edit, const QString& typed);

// The push-button import: "NaamModule = 'name'" and the name search over the legacy input
// modules.
QString legacyInputModuleFilter(const QString& memberName);
QString legacyInputModuleSearch(const QString& typed);
inline const QString kLegacyModuleNotFound =
    QStringLiteral("Geen module gevonden, selecteer een andere");

// "Print Module": "Zelvaro_" + the module name + ".PDF", what a file name cannot hold replaced
// by "_".
QString legacyPrintFileName(const QString& moduleName);

} // namespace zvr::modules
