/*
 * Turns the module catalogue into an ordered list of version prefixes that open a window, and
 * finds the windows a member's version opens.
 */
#include "project/member_dispatch.h"

#include "data/module_catalogue.h"

namespace zvr::project {

bool MemberWindowType::matches(const QString& version) const {
    // A version shorter than the prefix never matches. For example, prefix "AB" (length 2) matches
    // "ABC" but not "A" or "ab".
    return version.size() >= length && QStringView(version).left(length) == code;
}

const QList<MemberWindowType>& memberWindowTypes() {
    // Built once on first use: only catalogue rows with a window contribute, one entry per prefix.
    static const QList<MemberWindowType> types = [] {
        QList<MemberWindowType> all;
        for (const data::ModuleTypeRow& row : data::moduleCatalogue()) {
            if (!row.window)
                continue;
            for (const QString& prefix : row.dispatchPrefixes)
                all.append({prefix, int(prefix.size()), *row.window});
        }
        return all;
    }();
    return types;
}

QList<WindowId> memberWindowsFor(const QString& version) {
    QList<WindowId> windows;
    for (const MemberWindowType& type : memberWindowTypes()) {
        // Several prefixes may lead to the same window; contains() keeps each window once, at its
        // first place.
        if (type.matches(version) && !windows.contains(type.window))
            windows << type.window;
    }
    return windows;
}

} // namespace zvr::project
