/*
 * Steps the two logic output windows share, each working on the window's tables with the module's
 * rules and asking the installer through the platform where a choice is needed. Each step returns
 * its outcome as a Result or Status and shows no error itself, so the calling window decides how a
 * refused filter or a failed unlink is reported. askedYes is the one way these steps ask a
 * question.
 */
#include "modules/ui/logic_window_steps.h"

#include "data/table.h"
#include "platform/platform.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace zvr::modules {

namespace {

// Only an explicit Yes counts; No, or a message closed any other way, reads as false.
bool askedYes(Platform& platform, const QString& question) {
    return platform.showMessage(MessageKind::Warning, question, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

} // namespace

QLineEdit* DescriptionSearches::of(RelayPage function) const {
    switch (function) {
    case RelayPage::And:
        return andText;
    case RelayPage::Or:
        return orText;
    case RelayPage::Loop:
        return loopText;
    case RelayPage::TimersRol:
    case RelayPage::None:
        break;
    }
    return nullptr;
}

Result<std::optional<RelayPage>> applyLogicMemberFilter(data::Table& members,
                                                        RelayMemberFilter filter,
                                                        const DescriptionSearches& searches,
                                                        const LogicModuleRules& rules) {
    using F = RelayMemberFilter;
    // Only the three search filters take typed text; every other filter gets an empty string.
    const QLineEdit* search = filter == F::SearchAnd    ? searches.andText
                              : filter == F::SearchOr   ? searches.orText
                              : filter == F::SearchLoop ? searches.loopText
                                                        : nullptr;
    const auto choice = relayMemberFilter(filter, search ? search->text() : QString(), rules);
    // No choice leaves the table's filter and all three searches as they were.
    if (!choice)
        return std::optional<RelayPage>();
    // For "Alle" all three edits are dereferenced, so each must be set. The blockers keep clear()
    // from emitting textChanged, so no handler filters again halfway through.
    if (filter == F::All) {
        for (QLineEdit* edit : {searches.andText, searches.orText, searches.loopText}) {
            const QSignalBlocker block(edit);
            edit->clear();
        }
    }
    // The searches are already emptied when the table refuses the filter.
    if (const Status s = members.applyFilter(choice->filter); !s)
        return s.error();
    return choice->page;
}

Status describeFunctionAndSearch(data::Table& members, const data::Table& actions,
                                 RelayPage function, const DescriptionSearches& searches) {
    const auto text = describeFunctionByRow(members, actions, function);
    if (!text)
        return text.error();
    // An empty search stays empty, so describing a function never starts a filter that was not
    // there.
    if (QLineEdit* search = searches.of(function); search && !search->text().isEmpty())
        search->setText(*text); // filters again
    return {};
}

Result<bool> insertLoopLineAsking(Platform& platform, data::Table& actions,
                                  const LogicModuleRules& rules) {
    // insertLoopLine calls the lambda only when it needs an answer; the platform is captured by
    // reference and used only during this call.
    return insertLoopLine(
        actions, [&platform] { return askedYes(platform, kLastLoopLineQuestion); }, rules);
}

Status offerRollUnlink(Platform& platform, data::Table& members, const LogicModuleRules& rules) {
    // An empty ScreenName is taken as no link: nothing is asked and success is returned.
    if (members.value(QStringLiteral("ScreenName")).toString().isEmpty() ||
        !askedYes(platform, kRollLinkPresentQuestion))
        return {};
    return unlinkRollShutter(members, rules);
}

Status askRollUnlink(Platform& platform, data::Table& members, const LogicModuleRules& rules) {
    // No returns success with the members untouched.
    if (!askedYes(platform, kRollUnlinkQuestion))
        return {};
    return unlinkRollShutter(members, rules);
}

} // namespace zvr::modules
