#pragma once

#include "members/action_handover.h"
#include "members/lookup_modes.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zvr {
class Platform;
}

namespace zvr::members {

// What the target lookup and the function and data choosers work with: the hand-over, the
// computer (messages, help), the member view they list (cdsLookup), the members table and
// sender for the roll-shutter links, and a few things of the main window.
struct ChooserContext {
    ActionHandOver& handOver;
    Platform& platform;
    data::Table* lookup = nullptr; // cdsLookup; null shows an empty list
    LookupTables tables;
    // The main window: the lookup takes its height.
    QPointer<QWidget> mainWindow;
    // `ComfortText1` .. `ComfortText4`.
    std::function<QStringList()> comfortTexts;
    // The manual ("H&elp").
    std::function<void()> showHelp;
};

} // namespace zvr::members
