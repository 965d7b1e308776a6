/*
 * Fills one action slot without windows. The function button is applied first. Its follow-up
 * decides what comes next: nothing, a free-timer data choice, or a lookup of the target. The
 * lookup may ask for a follower as a second pick and may name a data chooser request. Each step
 * writes through the same ActionHandOver, and the first error returned stops the run.
 */
#include "members/action_fill.h"

#include "members/data_values.h"

namespace zvr::members {

namespace {

Status chooseData(const ActionFill& fill, const DataChooserRequest& request,
                  const PickedMember& target, ActionHandOver& handOver,
                  const QStringList& comfortTexts) {
    switch (request.mode) {
    case kDataModeTimer:
    case kDataModeFreeTimer:
        // Both timer modes need a timer text; timerMinutes selects the default choice set.
        if (fill.timerValue.isEmpty())
            return makeError(QStringLiteral("Deze functie vraagt een timerwaarde."));
        return applyTimer(defaultTimerChoices(fill.timerMinutes), fill.timerValue, request.mode,
                          handOver);
    case kDataModePercentage:
        if (!fill.percent || *fill.percent < 0 || *fill.percent > 100 || *fill.percent % 5 != 0)
            return makeError(QStringLiteral(
                "Deze functie vraagt een percentage van 0 tot 100 in stappen van 5."));
        // The step number is passed, not the percentage: 35 becomes 7, and 100 becomes 20.
        return applyPercentage(*fill.percent / 5, target, handOver);
    case kDataModeValue: {
        QStringList captions;
        // Only boxes whose kinds contain the request's module kind are searched. The first caption
        // that matches without regard to case wins.
        for (const ValueBox& box : valueBoxes(comfortTexts)) {
            if (!box.kinds.contains(request.moduleKind))
                continue;
            for (const ValueButton& button : box.buttons) {
                if (button.caption.compare(fill.valueCaption, Qt::CaseInsensitive) == 0)
                    return applyValueButton(button, handOver);
                captions << button.caption;
            }
        }
        // No matching caption: the error names the target and lists the captions that could have
        // been chosen. If none can, it says so instead.
        if (captions.isEmpty())
            return makeError(
                QStringLiteral("Voor %1 zijn er geen waarden te kiezen.").arg(target.name));
        return makeError(QStringLiteral("Kies een waarde voor %1: %2")
                             .arg(target.name, captions.join(QStringLiteral(", "))));
    }
    default:
        // A mode with no chooser here succeeds and writes nothing.
        return {};
    }
}

} // namespace

Status fillAction(const ActionFill& fill, ActionHandOver& handOver, const LookupTables& tables,
                  const QStringList& comfortTexts) {
    const auto function = applyFunctionButton(fill.button, handOver);
    if (!function)
        return function.error();
    switch (function->followUp) {
    case FunctionFollowUp::NoMember:
        return {};
    case FunctionFollowUp::DataChooser:
        // The chooser runs with a free-timer request whose second member is empty, and with an
        // empty target.
        return chooseData(fill, {kDataModeFreeTimer, {}}, {}, handOver, comfortTexts);
    case FunctionFollowUp::Lookup:
        break;
    }
    // The target is checked only now, because the earlier follow-ups do not need one.
    if (!fill.target)
        return makeError(QStringLiteral("Deze functie vraagt een doelmember."));
    const auto picked = applyLookupSelection(function->lookupMode, *fill.target, handOver, tables);
    if (!picked)
        return picked.error();
    // A pick that names a next mode needs the follower, picked in that mode before any data
    // chooser runs.
    if (picked->nextMode) {
        if (!fill.follower)
            return makeError(QStringLiteral("Selecteer het adres dat moet volgen"));
        const auto second =
            applyLookupSelection(picked->nextMode, *fill.follower, handOver, tables);
        if (!second)
            return second.error();
    }
    if (picked->dataChooser)
        return chooseData(fill, *picked->dataChooser, *fill.target, handOver, comfortTexts);
    return {};
}

std::optional<FunctionButton> functionButtonByName(const QString& name) {
    for (const FunctionButtonDef& def : functionButtons()) {
        // Matches the whole object name or the name without its first three characters, so
        // "btnSet" also answers to "set". The first definition in functionButtons() order wins.
        if (def.objectName.compare(name, Qt::CaseInsensitive) == 0 ||
            def.objectName.mid(3).compare(name, Qt::CaseInsensitive) == 0)
            return def.button;
    }
    return std::nullopt;
}

} // namespace zvr::members
