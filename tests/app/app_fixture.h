#pragma once

#include "app/app_context.h"
#include "app/main_form.h"
#include "app/program_windows.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "common/ini_file.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QDialog>
#include <QDir>
#include <QStringList>

#include <functional>

namespace zvr::test {

// The program as its entry makes it, on a fresh temporary program folder and the
// recording platform. Dialogs shown modally are recorded by objectName and answered by
// onModal (rejected when none is set). With a fresh program folder no transport is
// chosen, so nothing connects anywhere.
struct AppFixture {
    TempDir appDir;
    FakePlatform platform;
    bus::BusConnection bus;
    project::ProjectStore project{appDir.pathWithSeparator(), platform, nullptr, &bus};
    app::WindowRegistry windows;
    QStringList modals;
    std::function<int(QDialog&)> onModal;
    app::AppContext context{
        appDir.pathWithSeparator(), platform, bus, project, windows, [this](QDialog& dialog) {
            modals << dialog.objectName();
            return onModal ? onModal(dialog) : int(QDialog::Rejected);
        }};
    app::TMainForm* main = nullptr;

    QString zvrIniPath() const { return context.zvrIniPath(); }
    IniFile zvrIni() const { return IniFile(zvrIniPath()); }
    void writeZvrIni(const QString& section, const QString& key, const QString& value) {
        IniFile ini(zvrIniPath());
        ASSERT_TRUE(ini.writeString(section, key, value).ok());
    }
    QString exampleProject() const { return project.exampleProjectDir(); }
    void makeExampleProject() { ASSERT_TRUE(QDir().mkpath(exampleProject())); }

    // Creates the windows (the main window's FormCreate runs here).
    void create() { main = app::createProgramWindows(context); }
    // Creates the windows and runs the start-up of the first activation.
    void start() {
        create();
        main->FormActivate();
    }

    template <class T> T* child(const QString& name) { return requireChild<T>(main, name); }
    template <class T> T* window(app::WindowId id) { return windows.get<T>(id); }
    // A stand-in for a window that a later part of the program provides.
    QWidget* registerStandIn(app::WindowId id) {
        auto* w = new QWidget;
        windows.add(id, w);
        return w;
    }
};

} // namespace zvr::test
