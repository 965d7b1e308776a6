#pragma once

#include "app/window_id.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace zvr::app {

class WindowGeometryKeeper;

// The program's windows, each once for the whole run. The program entry creates them in
// order and hands each to the registry, which owns it and destroys them in the reverse
// order. Every window reaches another one through here, never through a global.
//
// A window that does not exist yet is simply not registered: the menu items, start-menu
// entries and speed buttons that show it stay disabled until add() registers it
// (windowAdded tells the main window).
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit WindowRegistry(QObject* parent = nullptr);
    ~WindowRegistry() override;

    // Takes ownership of a top-level window. One window per id: a second add for the same
    // id is refused (logged) and that window deleted. A window without an objectName gets
    // its class name ("TKXW").
    void add(WindowId id, QWidget* window);

    bool has(WindowId id) const;
    QWidget* window(WindowId id) const;
    template <class T> T* get(WindowId id) const { return qobject_cast<T*>(window(id)); }

    // Shows a registered window, in front. False when the window does not exist.
    bool show(WindowId id);

    // From now on every window added reopens where the user left it, kept in that settings
    // file (window_geometry.h); the windows shown when the registry ends are saved too.
    void rememberGeometryIn(const QString& iniPath);
    WindowGeometryKeeper* geometry() const { return m_geometry.get(); }

Q_SIGNALS:
    void windowAdded(zvr::app::WindowId id);

private:
    std::vector<std::pair<WindowId, std::unique_ptr<QWidget>>> m_created; // creation order
    std::map<WindowId, QWidget*> m_byId;
    std::unique_ptr<WindowGeometryKeeper> m_geometry;
};

} // namespace zvr::app
