#pragma once

// What the configuration windows of a touch panel do to its tables: the button
// configurator (an action row's edge and state, clearing it, the member a button stands
// for, saving the button), the ordering window (moving and renumbering rows) and the
// reaction window (new and deleted reactions). The PC touch panel and the phone app work
// on tables of the same shape, so everything here takes the tables as a parameter.

#include "common/result.h"
#include "data/table.h"
#include "pctouch/touch_rows.h"

#include <QString>

#include <optional>

namespace zvr::pctouch {

class PCTouchTables;

// The tables of one touch design: screens, their buttons, the buttons' four action rows,
// the members view the calculated columns look in, and (PC touch only) the reactions.
struct TouchTables {
    data::Table* navigation = nullptr;
    data::Table* buttons = nullptr;
    data::Table* actions = nullptr;
    data::Table* members = nullptr;
    data::Table* reactions = nullptr;
};

TouchTables touchTables(const PCTouchTables& tables);

// The panel the configuration windows call back into (the PC touch panel, the phone
// designer). The windows work without one: then these calls are simply not made.
class TouchPanel {
public:
    virtual ~TouchPanel();
    // Rebuilds the button area of the screen on display (`SetButtons`).
    virtual void SetButtons() = 0;
    // Ends button change mode (the configurator saved).
    virtual void leaveChangeMode() = 0;
    // Makes the next button of the screen with its four action rows and opens the
    // configurator on it (`CreateNewButton`).
    virtual void CreateNewButton() = 0;
    // The ordering or the reaction window closed: discard the button area, react to the
    // bus again and rebuild the navigation.
    virtual void editingWindowClosed() = 0;
};

// The form in which the function chooser opens on a row.
enum class ChooserForm {
    TwoLine, // action rows 1 to 3
    OneLine, // action row 4
    SetReset // a reaction
};

// The chooser form for the current action row (its Register).
ChooserForm chooserFormFor(const data::Table& actions);

// --- Action rows of a button -------------------------------------------------------------

// The edge after this one when the "Flank" cell is double-clicked: 0 -> 1 -> 2 -> 0 (any
// other value -> 0).
int nextFlank(int flank);

// Each works on the current row and stores it; without a current row nothing happens and
// the result is ok. A refused store is cancelled and returned.
Status cycleFlank(data::Table& actions);
Status toggleOnOff(data::Table& actions);
// "Data invoegen...": Flank 1, On_Off true, before the choosers fill ActionID and Function.
Status prepareDataInsert(data::Table& actions);
// "Wis actie": Function 0, On_Off false, Flank 0, ActionID empty.
Status clearAction(data::Table& actions);

// The member a button stands for, as one of the four "<-" buttons takes it from an action
// row: its ActionID ("NoAction" when empty) and AName.
struct ButtonMember {
    QString actionId;
    QString name;
};
// Makes action row `registerNr` (1 to 4) of those in view current and returns its member;
// nothing when there is no such row.
std::optional<ButtonMember> takeMemberOfRow(data::Table& actions, int registerNr);

// --- Saving a button ---------------------------------------------------------------------

// Shown when a button is saved with neither caption nor member (five lines).
extern const QString kNoIdentityMessage;

// The configurator's fields of a PC touch button.
struct ButtonFields {
    QString caption;  // ButCap
    QString picture;  // GlyphOn
    QString actionId; // ActionID ("NoAction" when empty)
    QString startIt;  // StartIt
};

// The ActionID a button is saved with: "NoAction" for an empty one; nothing when both the
// caption and the ActionID are empty (the button has no identity and is not saved).
std::optional<QString> savedActionId(const QString& caption, const QString& actionId);

enum class ButtonSave { Saved, NoIdentity };

// Stores ButCap, GlyphOn, ActionID and StartIt in the current button row. NoIdentity (and
// nothing stored) when caption and ActionID are both empty; an error when there is no
// current button or the store is refused (then nothing is stored either).
Result<ButtonSave> saveButton(data::Table& buttons, const ButtonFields& fields);

// Stores these values in the current button row (an error without one).
Status storeButton(data::Table& buttons, const ColumnValues& values);

// "Lege positie": ButCap and ActionID "EmptyButton".
Status markEmptyPosition(data::Table& buttons);

// --- Screens -----------------------------------------------------------------------------

// The buttons and the action rows are details of the navigation table: its current row is
// the screen they show. Makes `screen` the current navigation row and leaves no filter on
// the buttons, so that the next screen chosen shows its own buttons, a new button stays in
// view and removing a screen reaches all of its rows. An error (and nothing changes) when
// no navigation row has that Screen.
Status showScreen(const TouchTables& tables, const QString& screen);

// Deletes the current screen: its action rows and button rows (all of them, whatever the
// filters on those tables; kept when keepButtons, as a PC with its own navigation hides a
// shared screen) and then its navigation row. Nothing without a current screen.
Status removeCurrentScreen(const TouchTables& tables, bool keepButtons);

// --- Ordering ----------------------------------------------------------------------------

// The selected row and the row above (below) it exchange their Indexer values; the
// selected row stays current. Nothing happens at the top (bottom) or in an empty table.
Status moveRowUp(data::Table& table);
Status moveRowDown(data::Table& table);
// Renumbers the rows in view 0, 1, 2, ... in their present order; the current row stays
// current.
Status renumberRows(data::Table& table);

// --- Reactions ---------------------------------------------------------------------------

// "Data invoegen..." of the reaction window: a new row, stored, then Flank 1 and On_Off
// true, stored; it is the current row afterwards.
Status appendReaction(data::Table& reactions);
// "Wis actie": deletes the current row (nothing without one); the row that becomes current
// is stored again unchanged.
Status deleteReaction(data::Table& reactions);

// The four choices of the reaction window's "Directe actie naar de PC".
const QStringList& pcFunctions();

} // namespace zvr::pctouch
