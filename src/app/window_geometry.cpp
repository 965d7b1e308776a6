/*
 * Keeps each named top-level window's place, size and named splitter sizes in an ini file, one
 * section per window objectName. watch() installs the keeper as an event filter; eventFilter saves
 * on every Hide and, on the first Show of the run, lets the window handle the show itself and then
 * calls restore. save writes "x,y,w,h" and comma-joined splitter sizes; restore parses them back
 * through numbers, and it refuses a geometry that no screen holds with its frame and a splitter
 * list whose count differs from the splitter's.
 */
#include "app/window_geometry.h"

#include "common/ini_file.h"
#include "common/log.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

namespace zvr::app {

namespace {

const QString kGeometry = QStringLiteral("Geometry");
const QString kSplitterPrefix = QStringLiteral("Splitter.");

// Written as "x,y,width,height": an 800 by 600 client area at (10,20) becomes "10,20,800,600",
// which savedGeometry parses back.
QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Empty parts are skipped, so "10,,20" gives [10,20], while any part that is not an integer, as in
// "10,x", makes the whole text none. Empty text gives an empty list, which callers reject by its
// count.
std::optional<QList<int>> numbers(const QString& text) {
    QList<int> values;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        values << part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return values;
}

// The splitters of a window that carry a name: the ones whose place is kept.
QList<QSplitter*> namedSplitters(const QWidget& window) {
    QList<QSplitter*> named;
    for (QSplitter* s : window.findChildren<QSplitter*>()) {
        if (!s->objectName().isEmpty())
            named << s;
    }
    return named;
}

} // namespace

WindowGeometryKeeper::WindowGeometryKeeper(QString iniPath, QObject* parent)
    : QObject(parent), m_path(std::move(iniPath)) {}

QString WindowGeometryKeeper::pathBeside(const QString& zvrIniPath) {
    return QFileInfo(zvrIniPath).absolutePath() + QStringLiteral("/zvrwindows.ini");
}

// Null and already watched windows are ignored, so a second call never installs the filter twice.
void WindowGeometryKeeper::watch(QWidget* window) {
    if (!window || m_watched.contains(window))
        return;
    m_watched << window;
    window->installEventFilter(this);
}

void WindowGeometryKeeper::saveShown() {
    // A QPointer turns null once its window is destroyed, so destroyed windows are skipped.
    for (const QPointer<QWidget>& w : m_watched) {
        if (w && w->isVisible())
            save(*w);
    }
}

std::optional<QRect> WindowGeometryKeeper::savedGeometry(const QString& windowClass) const {
    const IniFile ini(m_path);
    const auto values = numbers(ini.readString(windowClass, kGeometry));
    // Exactly four numbers with a positive width and height are needed; a missing key, "0,0,0,600"
    // or "1,2,3" all give none.
    if (!values || values->size() != 4 || values->at(2) <= 0 || values->at(3) <= 0)
        return std::nullopt;
    return QRect(values->at(0), values->at(1), values->at(2), values->at(3));
}

bool WindowGeometryKeeper::fitsAScreen(const QRect& geometry, const QMargins& frame) {
    // The frame is added first, so the whole window including its title bar must lie inside one
    // screen's available area; a window spanning two screens fits none.
    const QRect framed = geometry.marginsAdded(frame);
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        return screen->availableGeometry().contains(framed);
    });
}

bool WindowGeometryKeeper::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    // Only top-level windows are handled; events of child widgets pass through untouched.
    if (!window || !window->isWindow())
        return false;
    if (event->type() == QEvent::Hide) {
        save(*window);
    } else if (event->type() == QEvent::Show && !m_restored.contains(window)) {
        m_restored << window;
        // The window's own opening rules first (its opening size, its pages), then what the
        // user left.
        static_cast<QObject*>(window)->event(event);
        restore(*window);
        return true;
    }
    return false;
}

void WindowGeometryKeeper::save(QWidget& window) const {
    // An unnamed window has no section; a minimized, maximized or full-screen window is not saved,
    // so the normal place kept earlier stays.
    if (window.objectName().isEmpty() || window.isMinimized() || window.isMaximized() ||
        window.isFullScreen())
        return;
    IniFile ini(m_path);
    const QString section = window.objectName();
    Status s = ini.writeString(section, kGeometry, rectText(window.geometry()));
    for (const QSplitter* splitter : namedSplitters(window)) {
        // After the first failed write no further keys are written, and the failure is logged once
        // below.
        if (!s)
            break;
        QStringList sizes;
        for (const int size : splitter->sizes())
            sizes << QString::number(size);
        s = ini.writeString(section, kSplitterPrefix + splitter->objectName(),
                            sizes.join(QLatin1Char(',')));
    }
    if (!s)
        qCWarning(lcApp).noquote() << "window places not kept:" << s.errorText();
}

void WindowGeometryKeeper::restore(QWidget& window) const {
    const auto geometry = savedGeometry(window.objectName());
    if (!geometry)
        return;
    // The margins between the client and frame geometry, so fitsAScreen can judge the framed size
    // from the saved client area.
    const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
    // A place on a screen that is gone, or a size the screen no longer holds: the window's
    // own opening size and place.
    if (!fitsAScreen(*geometry, frame))
        return;
    window.setGeometry(*geometry);
    const IniFile ini(m_path);
    for (QSplitter* splitter : namedSplitters(window)) {
        const auto sizes =
            numbers(ini.readString(window.objectName(), kSplitterPrefix + splitter->objectName()));
        // A splitter keeps its current sizes when its saved list is missing, unparsable or has
        // another number of entries than it has panes.
        if (sizes && sizes->size() == splitter->count())
            splitter->setSizes(*sizes);
    }
}

} // namespace zvr::app
