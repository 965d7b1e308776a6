#pragma once

#include "common/app_dir.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;

namespace zvr {
class Platform;
namespace bus {
class BusConnection;
class DailyLog;
class MonitorLines;
class TelegramInterpreter;
} // namespace bus
namespace members {
class ActionHandOver;
} // namespace members
namespace modules {
struct ModuleWindowContext;
} // namespace modules
namespace project {
class ProjectData;
class ProjectStore;
} // namespace project
} // namespace zvr

namespace zvr::app {

class WindowRegistry;

// Shows a dialog modally and returns its result. The program runs QDialog::exec(); tests
// put a function here that looks at the dialog and answers it.
using ModalRunner = std::function<int(QDialog&)>;
int execModal(QDialog& dialog);

// What every window of the program works with, made by the program entry before the
// windows: the program folder, the computer, the bus link, the project, and the windows.
struct AppContext {
    QString appDir; // with its trailing separator
    Platform& platform;
    bus::BusConnection& bus;
    project::ProjectStore& project;
    WindowRegistry& windows;
    ModalRunner runModal = execModal;
    // The data modules (project, PC touch, phone and conversion tables); null in tests of
    // windows that need no tables.
    project::ProjectData* data = nullptr;
    // The bus monitor list; null in tests that need none.
    bus::MonitorLines* monitor = nullptr;
    // The receive side (interpreter with its read-back routes, the daily bus log); null
    // until the program entry makes it (app/receive_path.h).
    bus::TelegramInterpreter* interpreter = nullptr;
    bus::DailyLog* busLog = nullptr;
    // The action table the choosers and the target lookup write into (`SelDataSet`); null
    // in tests of windows that need none.
    members::ActionHandOver* handOver = nullptr;
    // What the module windows work with (modules/ui/module_window.h), made from this context
    // by createProgramWindows before the module windows.
    std::shared_ptr<modules::ModuleWindowContext> modules = nullptr;

    // The project store's: in AppDir, or in the user's configuration folder when installed.
    QString zvrIniPath() const;
};

} // namespace zvr::app
