/*
 * Owns the program's top-level windows by id, keeps them in creation order and, once
 * rememberGeometryIn is called, hands each to a WindowGeometryKeeper so their places are saved and
 * restored; the destructor saves shown windows before destroying any.
 */
#include "app/window_registry.h"

#include "app/window_geometry.h"
#include "common/log.h"

#include <QWidget>

namespace zvr::app {

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

WindowRegistry::~WindowRegistry() {
    if (m_geometry) {
        // Saving runs while every window still exists; the keeper is then destroyed before the
        // windows, so it no longer filters their events.
        m_geometry->saveShown();
        m_geometry.reset();
    }
    m_byId.clear();
    // pop_back destroys the windows last-created first.
    while (!m_created.empty())
        m_created.pop_back();
}

void WindowRegistry::add(WindowId id, QWidget* window) {
    // Ownership is taken at once, so a null is ignored and a refused duplicate is deleted when
    // this returns.
    std::unique_ptr<QWidget> owned(window);
    if (!owned)
        return;
    if (m_byId.count(id)) {
        qCWarning(lcApp) << "window registered twice:" << windowClassName(id);
        return;
    }
    if (owned->objectName().isEmpty())
        owned->setObjectName(windowClassName(id));
    if (m_geometry)
        m_geometry->watch(owned.get());
    m_byId[id] = owned.get();
    m_created.emplace_back(id, std::move(owned));
    Q_EMIT windowAdded(id);
}

bool WindowRegistry::has(WindowId id) const {
    return m_byId.count(id) != 0;
}

QWidget* WindowRegistry::window(WindowId id) const {
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

bool WindowRegistry::show(WindowId id) {
    QWidget* w = window(id);
    if (!w)
        return false;
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void WindowRegistry::rememberGeometryIn(const QString& iniPath) {
    m_geometry = std::make_unique<WindowGeometryKeeper>(iniPath);
    // Windows added before this call are watched as well.
    for (const auto& [id, window] : m_created)
        m_geometry->watch(window.get());
}

} // namespace zvr::app
