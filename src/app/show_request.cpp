/*
 * Turns command-line options into a ShowRequest, then carries it out against the window registry.
 * It can optionally point a module window at a member through its RememberID property before
 * showing it. Two helpers then report on the shown window: screenFitLine measures its frame
 * against the screen's available area, and grabScreenOf saves a PNG of the screen.
 */
#include "app/show_request.h"

#include "app/app_context.h"
#include "app/main_form.h"
#include "app/members_window.h"
#include "app/window_registry.h"
#include "data/table.h"
#include "members/member_by_name.h"
#include "project/member_dispatch.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace zvr::app {

namespace {

// Linear search that returns the first id whose class name equals the given name, ignoring case,
// or nullopt when none matches.
std::optional<WindowId> windowOfClass(const QString& name) {
    for (const WindowId id : allWindowIds()) {
        if (windowClassName(id).compare(name, Qt::CaseInsensitive) == 0)
            return id;
    }
    return std::nullopt;
}

bool isModuleWindow(const QWidget& window) {
    // indexOfProperty only finds properties declared in the class's meta-object. A RememberID set
    // later with setProperty on some other window does not make it count.
    return window.metaObject()->indexOfProperty("RememberID") >= 0;
}

} // namespace

Result<ShowRequest> parseShowRequest(const QStringList& arguments) {
    ShowRequest request;
    // The value is the next argument unless the list ends or that argument starts with "--". For
    // example, "--show --member x" fails with "--show needs a value" instead of taking "--member"
    // as the class.
    const auto valueAfter = [&](int at, const QString& option) -> Result<QString> {
        if (at + 1 >= arguments.size() || arguments.at(at + 1).startsWith(QLatin1String("--")))
            return makeError(option + QStringLiteral(" needs a value"));
        return arguments.at(at + 1);
    };
    // Unknown arguments are skipped. A repeated option overwrites the earlier value.
    for (int at = 0; at < arguments.size(); ++at) {
        const QString& a = arguments.at(at);
        if (a == QLatin1String("--list-windows")) {
            request.listWindows = true;
            continue;
        }
        if (a != QLatin1String("--show") && a != QLatin1String("--member") &&
            a != QLatin1String("--screenshot") && a != QLatin1String("--screenshots"))
            continue;
        const auto value = valueAfter(at, a);
        if (!value)
            return value.error();
        // Steps past the value just consumed, so it is never read as an option.
        ++at;
        if (a == QLatin1String("--show")) {
            request.window = windowOfClass(*value);
            if (!request.window)
                return makeError(QStringLiteral("no window of class %1 (zvr --list-windows "
                                                "names them)")
                                     .arg(*value));
        } else if (a == QLatin1String("--member")) {
            request.member = *value;
        } else if (a == QLatin1String("--screenshot")) {
            request.screenshot = *value;
        } else {
            request.screenshotsFolder = *value;
        }
    }
    // Checked after the loop, so the order of the options does not matter. --screenshots needs no
    // --show.
    if (!request.window && !request.member.isEmpty())
        return makeError(QStringLiteral("--member needs --show CLASS"));
    if (!request.window && !request.screenshot.isEmpty())
        return makeError(QStringLiteral("--screenshot needs --show CLASS"));
    return request;
}

Result<QWidget*> showRequestedWindow(AppContext& context, WindowId id, const QString& member) {
    QWidget* window = context.windows.window(id);
    if (!window)
        return makeError(QStringLiteral("the program has no %1 window").arg(windowClassName(id)));
    auto* main = context.windows.get<TMainForm>(WindowId::MainForm);
    // The member logic runs only for module windows, and only while the main form has its members
    // window.
    if (isModuleWindow(*window) && main && main->members()) {
        data::Table& members = main->members()->members();
        // shows() reads the Version of whichever row is current. It is called after the lookup or
        // during the scan, so it judges that row.
        const auto shows = [&] {
            const QList<WindowId> windows =
                project::memberWindowsFor(members.value(QStringLiteral("Version")).toString());
            return windows.contains(id);
        };
        if (!member.isEmpty()) {
            const auto found = members::locateMemberByIdOrName(members, member);
            if (!found)
                return found.error();
            if (!shows())
                return makeError(QStringLiteral("%1 does not show %2, a %3 member")
                                     .arg(windowClassName(id), member,
                                          members.value(QStringLiteral("Version")).toString()));
            window->setProperty("RememberID", *found);
        } else {
            // The filter is dropped so the scan visits every member. If no member matches,
            // RememberID stays as it was.
            members.setFiltered(false);
            bool found = false;
            // found is tested before next() runs, so the loop stops with the matching row still
            // current. The MemberID read below belongs to that row.
            for (bool more = members.first(); more && !found; more = members.next())
                found = shows();
            if (found)
                window->setProperty("RememberID", members.value(QStringLiteral("MemberID")));
        }
    } else if (!member.isEmpty()) {
        return makeError(QStringLiteral("%1 does not show a member: leave out --member")
                             .arg(windowClassName(id)));
    }
    // Windows other than the main form open through the main form's showWindow. The main form
    // itself, or any window when there is no main form, is shown through the registry.
    if (main && id != WindowId::MainForm)
        main->showWindow(id);
    else
        context.windows.show(id);
    return window;
}

QString screenFitLine(const QWidget& window) {
    // Falls back to the primary screen. With no screen at all, the available area is empty, so any
    // window with a size reports as too wide and too high.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect frame = window.frameGeometry();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QSize full = screen ? screen->size() : QSize();
    QString line = QStringLiteral("%1 %2x%3 on %4x%5 (%6x%7 available): ")
                       .arg(window.objectName())
                       .arg(frame.width())
                       .arg(frame.height())
                       .arg(full.width())
                       .arg(full.height())
                       .arg(available.width())
                       .arg(available.height());
    // The window as it is, and what its layout needs at the least (a window manager may have
    // squeezed the window below that, cutting its controls off).
    const QSize needed = frame.size().expandedTo(window.minimumSizeHint());
    QStringList over;
    if (needed.width() > available.width())
        over << QStringLiteral("too wide by %1").arg(needed.width() - available.width());
    if (needed.height() > available.height())
        over << QStringLiteral("too high by %1").arg(needed.height() - available.height());
    const auto areas = window.findChildren<QAbstractScrollArea*>();
    // Only a visible QScrollArea with a visible horizontal bar counts. Other scroll areas, such as
    // text editors, are excluded by the cast.
    if (std::any_of(areas.begin(), areas.end(), [](const QAbstractScrollArea* area) {
            const QScrollBar* bar = area->horizontalScrollBar();
            return area->isVisible() && bar && bar->isVisible() &&
                   qobject_cast<const QScrollArea*>(area) != nullptr;
        }))
        over << QStringLiteral("scrolls sideways");
    return line + (over.isEmpty() ? QStringLiteral("fits") : over.join(QStringLiteral(", ")));
}

Status grabScreenOf(const QWidget& window, const QString& file) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // grabWindow(0) takes the whole screen, not just the window.
    QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    // Platforms without a screen to grab (offscreen) still give the window itself.
    if (shot.isNull())
        shot = const_cast<QWidget&>(window).grab();
    // A failed grab and a failed save give the same error.
    if (shot.isNull() || !shot.save(file, "PNG"))
        return makeError(QStringLiteral("cannot write %1").arg(file));
    return {};
}

} // namespace zvr::app
