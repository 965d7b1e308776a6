#pragma once

#include "common/result.h"
#include "members/action_handover.h"
#include "members/function_buttons.h"
#include "members/lookup_modes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::members {

// One action slot filled the way the windows fill it: a function button on the hand-over's
// current row, the lookup's pick in the mode the button opens, and the data chooser's
// value where the mode asks for one. For scripts (`zvrctl action`).
struct ActionFill {
    FunctionButton button = FunctionButton::Set;
    std::optional<PickedMember> target;
    // "Follow": the member that follows (the lookup's second pick).
    std::optional<PickedMember> follower;
    // Data chooser: a value button's caption (mode 3), the timer (modes 2 and 5), the
    // percentage 0..100 in steps of 5 (mode 14).
    QString valueCaption;
    bool timerMinutes = false;
    QString timerValue;
    std::optional<int> percent;
};

// Fills the action; the first refusal ends it with its reason (rows written before it stay,
// as they would in the windows).
Status fillAction(const ActionFill& fill, ActionHandOver& handOver, const LookupTables& tables,
                  const QStringList& comfortTexts = {});

// A function button by its name ("btnSet", "Set", "dataTimer"), without regard to case.
std::optional<FunctionButton> functionButtonByName(const QString& name);

} // namespace zvr::members
