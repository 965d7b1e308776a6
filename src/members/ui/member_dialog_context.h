#pragma once

#include "members/member_search.h"
#include "members/table_files.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace zvr {
class Platform;
}
namespace zvr::bus {
class Sender;
}
namespace zvr::data {
class ProjectTables;
}

namespace zvr::members {

// What the change, removal and search windows work with: the project tables and their
// files, the sender, the computer (messages, the manual), and a few things of other windows
// that the program lends them.
struct MemberDialogContext {
    Platform& platform;
    data::ProjectTables& tables;
    std::shared_ptr<TableFiles> files;
    bus::Sender* sender = nullptr;
    QString appDir; // Versions.ini
    // The manual folder, with its trailing separator.
    std::function<QString()> manualDir;
    // Clears the bus monitor before a change is sent.
    std::function<void()> clearMonitor;
    // Writes the members' file (`SaveTheMembers`).
    std::function<void()> saveMembers;
    // The search: the lookup in its search mode ("Zoek een ander adres"), the module windows
    // it closes before a search, and the one that holds a found row (false: none opened).
    std::function<void()> showLookup;
    std::function<void()> closeModuleWindows;
    std::function<bool(const SearchJump&)> openModuleWindow;
    // The search window takes the bus monitor's left position when it first shows.
    std::function<QWidget*()> busMonitor;
    // After a removal: the module windows whose rows may be gone start afresh.
    std::function<void()> restartModuleWindows;
};

} // namespace zvr::members
