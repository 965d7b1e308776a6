#pragma once

#include "app/window_id.h"

#include <QList>
#include <QString>

#include <optional>

namespace zvr::app {

// One entry of a submenu box of the graphical start menu: its label and the window it
// shows (none: the entry only hides the boxes).
struct StartMenuEntry {
    QString caption;
    QString objectName;
    std::optional<WindowId> window;
};

// One entry of the main box with the submenu box it opens.
struct StartMenuBox {
    QString caption;    // "1. Softwarefuncties ..."
    QString objectName; // the main box label, lblMenu1
    QString boxName;    // the submenu box, pnlSubMenu1
    QList<StartMenuEntry> entries;
};

inline const QString kStartMenuExitCaption = QStringLiteral("Afsluiten....");

// The three entries of the main box, in order, with their submenus.
const QList<StartMenuBox>& startMenuBoxes();

} // namespace zvr::app
