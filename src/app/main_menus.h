#pragma once

#include "app/window_id.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zvr::app {

class TMainForm;

// One item of the main window's menu bar, as data.
struct MainMenuItem {
    enum class Kind {
        Window,    // shows the window (modal when `modal`), enabled while it exists
        Command,   // runs `run`; with `window`, enabled while that window exists
        Delegated, // present and disabled: another window (the members window) enables and runs it
        Recent,    // the five recent projects, captioned from the list
        Hidden,    // not in the menu: its shortcut works on the main window
        Separator,
    };
    Kind kind = Kind::Separator;
    QString name; // objectName
    QString caption;
    QKeySequence shortcut;
    std::optional<WindowId> window;
    std::function<void(TMainForm&)> run;
    bool modal = false;
    bool needsProject = false; // disabled until a project is open
};

struct MainMenu {
    QString name;
    QString caption;
    QList<MainMenuItem> items;
};

// The menu bar of the main window, menu by menu.
const QList<MainMenu>& mainMenus();

} // namespace zvr::app
