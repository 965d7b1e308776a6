#pragma once

#include "common/window_id.h"

#include <QList>
#include <QString>

namespace zvr::project {

// One row of the double-click table: a member whose Version begins with `code` (compared
// case-sensitively on `length` characters) opens `window`.
struct MemberWindowType {
    QString code;
    int length = 0;
    WindowId window;

    bool matches(const QString& version) const;
};

// The module type codes that open a configuration window, in the order they are tested: the
// double-click prefixes of the module catalogue's rows with a window (data/module_catalogue.h).
// Every row that matches opens its window; types without a window (NYF, XPNL, YBX, VirtX,
// gp_, the legacy types without a window) open nothing.
const QList<MemberWindowType>& memberWindowTypes();

// The windows of the rows that match the version, in table order, each once. The members
// window opens those that exist through the window registry, on the member (the window's
// `RememberID`); a window not built yet is not registered and opens nothing.
QList<WindowId> memberWindowsFor(const QString& version);

} // namespace zvr::project
