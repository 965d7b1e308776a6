// The program entry: the program folder, the computer, the bus link, the project, then
// every window in order; runs until the main window closes.

#include "app/app_context.h"
#include "app/main_form.h"
#include "app/program_windows.h"
#include "app/window_registry.h"
#include "app/zvr_application.h"
#include "bus/connection.h"
#include "common/app_dir.h"
#include "platform/widget_platform.h"
#include "project/project_store.h"

int main(int argc, char** argv) {
    zvr::app::ZvrApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvaron Configuratiesoftware"));
    QApplication::setApplicationVersion(zvr::app::kProgramVersion);
    // Hidden windows must not keep the program alive: it ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString appDir =
        zvr::resolveAppDir(QApplication::arguments(), QApplication::applicationDirPath());

    zvr::WidgetPlatform platform;
    const zvr::ScopedPlatform installed(platform);

    // The data modules (the project tables and the PC touch tables) are made here, before
    // any window, once they exist; the project store binds them.
    zvr::bus::BusConnection bus;
    zvr::project::ProjectStore project(appDir, platform, nullptr, &bus);

    zvr::app::WindowRegistry windows;
    zvr::app::AppContext context{appDir, platform, bus, project, windows};
    zvr::app::TMainForm* main = zvr::app::createProgramWindows(context);
    QObject::connect(main, &zvr::app::TMainForm::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    main->show();
    return QApplication::exec();
}
