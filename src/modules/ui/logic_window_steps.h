#pragma once

#include "common/result.h"
#include "modules/relay_module.h"

#include <optional>

class QLineEdit;

namespace zvr {
class Platform;
namespace data {
class Table;
}
} // namespace zvr

namespace zvr::modules {

// The steps the two logic output windows (the relay's and the older logic module's) take the
// same way, over the window's tables and the platform's questions, with the module's rules.

// The three description searches of the member filters: And, Or, loop.
struct DescriptionSearches {
    QLineEdit* andText = nullptr;
    QLineEdit* orText = nullptr;
    QLineEdit* loopText = nullptr;
    // The search of a function's description; null for the other pages.
    QLineEdit* of(RelayPage function) const;
};

// A member filter control: the typed text of its search, the searches emptied for "Alle", the
// members filtered. The function whose page is to be shown, or none (the page stays, and so
// does the filter when a search is empty); a filter the table refuses is an error.
Result<std::optional<RelayPage>> applyLogicMemberFilter(data::Table& members,
                                                        RelayMemberFilter filter,
                                                        const DescriptionSearches& searches,
                                                        const LogicModuleRules& rules);

// "Gebruik deze lijn als omschrijving voor ...": the row's name as the function's description,
// and, when the function's search holds text, as that search (which filters again).
Status describeFunctionAndSearch(data::Table& members, const data::Table& actions,
                                 RelayPage function, const DescriptionSearches& searches);

// "Lijn invoegen", asking before a used last line is lost (false: the installer said No).
Result<bool> insertLoopLineAsking(Platform& platform, data::Table& actions,
                                  const LogicModuleRules& rules);

// "Rolluik data invoegen...": a link the member has is removed when the installer says Yes.
Status offerRollUnlink(Platform& platform, data::Table& members, const LogicModuleRules& rules);
// "Rolluikdata verwijderen": asked, then removed (nothing on No).
Status askRollUnlink(Platform& platform, data::Table& members, const LogicModuleRules& rules);

} // namespace zvr::modules
