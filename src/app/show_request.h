#pragma once

#include "app/window_id.h"
#include "common/result.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zvr::app {

struct AppContext;

// What the command line asks to be shown once the program has started, for support,
// documentation and screenshots:
//   --show CLASS [--member NAME|MEMBERID] [--screenshot FILE.png]
//   --screenshots FOLDER      every registered window in turn, one FILE per class
//   --list-windows            the class of every registered window, one a line
struct ShowRequest {
    std::optional<WindowId> window;
    QString member;
    QString screenshot;
    QString screenshotsFolder;
    bool listWindows = false;

    bool any() const { return window || !screenshotsFolder.isEmpty() || listWindows; }
};

// The request in the arguments (none asked: an empty request). A class that is no window of
// the program ("TKXW", "TPCTouchscreen", ...), an option without its value or a --member or
// --screenshot without --show is refused.
Result<ShowRequest> parseShowRequest(const QStringList& arguments);

// The window of that class, registered and shown. A module window shows the named member
// (by MemberID, or a name only one member carries); without a name, the first member of its
// type. A member that is not there, whose name repeats or whose type the window does not show
// is refused, and so is a class the program has not created.
Result<QWidget*> showRequestedWindow(AppContext& context, WindowId id, const QString& member);

// "TKXW 1100x640 on 1366x768 (1366x740 available): fits", or "... too wide by 34, too high
// by 12": the window's frame against the available area of its screen.
QString screenFitLine(const QWidget& window);

// The whole screen the window is on, as a PNG; false when it cannot be grabbed or written.
Status grabScreenOf(const QWidget& window, const QString& file);

} // namespace zvr::app
