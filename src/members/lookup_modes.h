#pragma once

#include "common/result.h"
#include "members/action_handover.h"

#include <QString>

#include <functional>
#include <optional>

namespace zvr::data {
class Table;
}
namespace zvr::bus {
class Sender;
}

namespace zvr::members {

// The modes of the target lookup (`TLookup.RetVal`): what a click on a member does.
enum LookupMode : int {
    kLookupModeTarget = 1,            // set, reset, select; ventilation target
    kLookupModeDataTimer = 2,         // then the data chooser's timer
    kLookupModeDataValue = 3,         // then the data chooser's box of the target's kind
    kLookupModePlainTarget = 4,       // the target, next row
    kLookupModeDimmer = 5,            // target and a "Stop Dimmer" data row
    kLookupModeRollDown = 6,          // target and, before it, Reset to the partner
    kLookupModeRollUp = 7,            // target and, before it, Set to the partner
    kLookupModeTargetOnly = 8,        // the target, the cursor stays
    kLookupModeSwitch = 9,            // target, and Reset to it on the next row
    kLookupModeMasterSlave = 10,      // the target on three rows
    kLookupModeFollowFirst = 11,      // the first pick of "follow"
    kLookupModeFollowSecond = 12,     // its second pick
    kLookupModeRollLinkRelay = 13,    // a relay member's roll-shutter partner
    kLookupModeDimPercentage = 14,    // then the data chooser's percentage
    kLookupModeOldThermostat = 15,    // legacy thermostat display (TOldDisplay)
    kLookupModeOldMusicDisplay = 16,  // legacy music display (TOldDisplayM)
    kLookupModeRollLinkLegacy = 17,   // a legacy logic member's roll-shutter partner
    kLookupModeScene = 18,            // scene data row and the scene member
    kLookupModePanelButton = 19,      // a panel button's target
    kLookupModeMemberSearch = 20,     // the member search window (TSearchMember)
    kLookupModeBusMonitor = 21,       // the bus monitor's member filter
    kLookupModeAmplifier = 22,        // TAVQ's amplifier
    kLookupModeThermostatSensor = 23, // THVW's sensor
    kLookupModeThermostatRelay = 24,  // THVW's relay
    kLookupModeRgbwRelay = 25,        // TCQW's relay
};
constexpr int kLookupModeCount = 25;

// The member at the cursor of a member table or view (cdsLookup, cdsMembers); none without
// a current row.
std::optional<PickedMember> pickedMember(const data::Table& members);

// What the lookup needs besides the hand-over for the modes that change members (13, 17):
// the members table, the sender for their parameters, and a Yes/No question.
struct LookupTables {
    data::Table* members = nullptr; // cdsMembers
    bus::Sender* sender = nullptr;
    std::function<bool(const QString& question)> askYesNo;
};

// The data chooser the lookup opens after some modes: its mode and module kind.
struct DataChooserRequest {
    int mode = 0;
    QString moduleKind; // "Timer", or the first three characters of the target's Version
};

// What a pick did, for the window to show.
struct LookupOutcome {
    bool close = true; // the lookup closes; false keeps it open for the next pick
    int nextMode = 0;  // the mode for the next click (11 turns into 12)
    QString message;   // shown as information ("Selecteer het adres dat moet volgen")
    std::optional<DataChooserRequest> dataChooser;
};

// Applies a pick in a mode (`RetVal`), then the common tail: the clock window's redraw when
// the hand-over is its table, and the relay window's series rule. A refused pick writes
// nothing and returns the reason (Dutch, for the installer); a question answered No
// refuses with an empty reason.
Result<LookupOutcome> applyLookupSelection(int mode, const PickedMember& picked,
                                           ActionHandOver& handOver, const LookupTables& tables);

// The rows a mode writes, relative to the current row of the hand-over (none for the modes
// that copy the member into a window or change members): a pick is refused unless all of
// them belong to the current row's member.
struct LookupRowSpan {
    int from = 0;
    int to = 0;
};
std::optional<LookupRowSpan> lookupModeRows(int mode);

} // namespace zvr::members
