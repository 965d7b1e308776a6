#pragma once

#include "common/result.h"
#include "members/action_handover.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zvr::members {

// The data chooser (`TDataBox`): the value boxes, the timer options and the dimming
// percentage, and what each writes into the hand-over's current row (a "DATAW" row).

// The modes the data chooser is shown in (`RetVal`).
constexpr int kDataModeTimer = 2;       // from lookup mode 2
constexpr int kDataModeValue = 3;       // from lookup mode 3
constexpr int kDataModeFreeTimer = 5;   // from the function chooser's "Data"
constexpr int kDataModePercentage = 14; // from lookup mode 14

// One value button: caption -> DataGr, DataAd, DataName.
struct ValueButton {
    QString caption;
    int dataGr = 0;
    int dataAd = 0;
    QString dataName;
};

// A box of value buttons and the module kinds (`ModVer`) it is shown for in mode 3.
struct ValueBox {
    QString objectName; // "gbGWM"
    QString caption;    // "Multiroom"
    QStringList kinds;  // "GWM", "GWR"
    QList<ValueButton> buttons;
};

// The ten value boxes, in order. The HVQ box's captions and names follow the comfort names:
// valueBoxes(comforts) gives "HVQ Comfort 1 -  " + the first name, and so on.
QList<ValueBox> valueBoxes(const QStringList& comfortTexts = {});
// The boxes shown in a mode for a module kind: value boxes by kind in mode 3, "gbTimer" in
// mode 2 (kind "Timer") and 5, "gbPCT" in mode 14.
QStringList shownBoxes(int mode, const QString& moduleKind);

// A value button in mode 3: the current row (the pair's first row) becomes the data row,
// then the cursor moves two rows on. Refused unless the pair's second row belongs to the
// member.
Status applyValueButton(const ValueButton& button, ActionHandOver& handOver);

// --- Timer box ----------------------------------------------------------------------------

// The four pairs of the timer box: none chosen, the first choice or the second.
enum class PairChoice { None, First, Second };
struct TimerChoices {
    PairChoice unit = PairChoice::None;     // "Seconden" / "Minuten"
    PairChoice priority = PairChoice::None; // Set and Reset first / timer first
    PairChoice contact = PairChoice::None;  // NO / NC
    PairChoice reload = PairChoice::None;   // not reloadable / reloadable
};
// "Gebruik standaard timer instellingen (seconden)" and "(minuten)".
TimerChoices defaultTimerChoices(bool minutes);
// The options value: bit 1, 2, 4, 8 set for every pair whose first choice is not chosen.
int timerOptions(const TimerChoices& choices);
// The typed timer value: a whole number 1 to 255, or a Dutch message.
Result<int> parseTimerValue(const QString& text);
// "OK": the current row becomes the timer's data row; mode 2 moves two rows on, mode 5 one.
Status applyTimer(const TimerChoices& choices, const QString& valueText, int mode,
                  ActionHandOver& handOver);

// --- Percentage box -----------------------------------------------------------------------

// The level 0..63 of the older dimmers for slider position 0..20.
int oldDimValue(int position);
// "ok" with the slider at `position` for the picked dimmer S: a GLO2P gets the percentage on
// the current row (cursor two rows on); an older dimmer channel (address 14 to 18) gets the
// level on the current row and a dimmer data row on the next, where the cursor stays.
Status applyPercentage(int position, const PickedMember& dimmer, ActionHandOver& handOver);

} // namespace zvr::members
