#pragma once

#include "common/result.h"
#include "members/action_handover.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"

#include <QList>
#include <QString>

#include <optional>

namespace zvr::members {

// The buttons of the function chooser (`TAutoProg`).
enum class FunctionButton {
    Toggle,
    Set,
    Reset,
    Switch,
    Timer,
    DataTimer,
    Dim,
    Mood,
    DataMood,
    DimPct,
    Dimfct,
    Rol,
    RolDown,
    RolUp,
    TempDisp,
    MusDisp,
    Music,
    HVQ,
    CQW,
    Led,
    MasterSlave,
    Follow,
    Misc,
    Select,
    Data,
    DataSelect,
    Pulse,
};

// One row a button writes: rows away from the row the cursor stood on (R0), and the fields.
struct RowWrite {
    int offset = 0;
    FieldValues fields;
};

// What happens after the rows are written.
enum class FunctionFollowUp {
    Lookup,      // the lookup, filtered when "AutoFilter" is ticked, in lookupMode
    DataChooser, // no lookup: the data chooser in its mode 5 ("Data")
    NoMember,    // no lookup: "Voor deze functie is geen member vereist." ("Pulse")
};

// A button as data: the window is built from these.
struct FunctionButtonDef {
    FunctionButton button;
    QString objectName; // "btnToggle"
    QString caption;    // the text on the button
    QString hint;
    QList<RowWrite> rows; // in the order they are written
    int cursorEnd = 0;    // the row the cursor ends on
    std::optional<LookupCategory> filter;
    int lookupMode = 0; // on the relay table, Set and Reset open mode 1 instead
    FunctionFollowUp followUp = FunctionFollowUp::Lookup;
    bool extra = false; // in the box "Extra functions" (gbMore)
};

const QList<FunctionButtonDef>& functionButtons();
const FunctionButtonDef& functionButton(FunctionButton button);

// The offer sets the calling windows choose by slot.
enum class OfferSet {
    SelectOneLine,
    SelectTwoLines,
    SelectAGD,
    SelectBtqIn,
    SelectTwoBtqLines,
    SelectBtqInFirst,
    SelectLed,
    SelectTO8,
    SelectBtqOut,
    SelectSetReset,
    SelectSet,
};
// The buttons an offer set shows; every other button but btnHVQ and btnCQW is hidden.
QList<FunctionButton> offeredButtons(OfferSet set);
// "Laat alle functies zien": the buttons it adds to those shown.
QList<FunctionButton> allFunctionButtons();
// Whether an offer operation hides the button (btnHVQ and btnCQW stay).
bool isHiddenByOffers(FunctionButton button);

// What a pressed button asks of the windows.
struct FunctionOutcome {
    FunctionFollowUp followUp = FunctionFollowUp::Lookup;
    int lookupMode = 0;
    std::optional<LookupCategory> filter;
    QString message;
};

// The rows a button needs from R0 on: its own writes, its cursor and the lookup mode that
// follows it.
LookupRowSpan functionButtonRows(FunctionButton button, bool relayTable);

// Writes the button's rows into the hand-over (each row edited and posted, the cursor moved
// between rows), leaves the cursor where the button says and returns what follows. A
// button whose rows do not all belong to the current row's member is refused with a
// message and writes nothing. Set and Reset also store their function as the relay
// window's series function when its series box is ticked.
Result<FunctionOutcome> applyFunctionButton(FunctionButton button, ActionHandOver& handOver);

} // namespace zvr::members
