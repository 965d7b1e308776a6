// The program entry: the program folder, the computer, the bus link, the project, then
// every window in order; runs until the main window closes.

#include "app/app_context.h"
#include "app/config_form.h"
#include "app/main_form.h"
#include "app/program_windows.h"
#include "app/receive_path.h"
#include "app/show_request.h"
#include "app/window_registry.h"
#include "app/zvr_application.h"
#include "bus/connection.h"
#include "bus/monitor_lines.h"
#include "common/app_dir.h"
#include "common/loop_watch.h"
#include "members/action_handover.h"
#include "platform/widget_platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QDialog>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

// Lets the windows lay themselves out and paint before a screenshot.
void settle() {
    for (int round = 0; round < 20; ++round)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs what the command line asked once started: the exit code to end with, or -1 to go on
// with the window shown.
int runShowRequest(zvr::app::AppContext& context, const zvr::app::ShowRequest& request) {
    using namespace zvr::app;
    if (request.listWindows) {
        for (const WindowId id : zvr::allWindowIds()) {
            if (context.windows.has(id))
                std::printf("%s\n", qPrintable(zvr::windowClassName(id)));
        }
        return 0;
    }
    if (request.window) {
        const auto shown = showRequestedWindow(context, *request.window, request.member);
        if (!shown) {
            std::fprintf(stderr, "zvr: %s\n", qPrintable(shown.errorText()));
            return 2;
        }
        if (request.screenshot.isEmpty())
            return -1;
        settle();
        std::printf("%s\n", qPrintable(screenFitLine(**shown)));
        if (const zvr::Status s = grabScreenOf(**shown, request.screenshot); !s) {
            std::fprintf(stderr, "zvr: %s\n", qPrintable(s.errorText()));
            return 1;
        }
        return 0;
    }
    // Every registered window in turn, on the first member of its type.
    if (!QDir().mkpath(request.screenshotsFolder)) {
        std::fprintf(stderr, "zvr: cannot make %s\n", qPrintable(request.screenshotsFolder));
        return 1;
    }
    int code = 0;
    for (const WindowId id : zvr::allWindowIds()) {
        if (!context.windows.has(id))
            continue;
        const auto shown = showRequestedWindow(context, id, {});
        if (!shown) {
            std::fprintf(stderr, "zvr: %s\n", qPrintable(shown.errorText()));
            code = 1;
            continue;
        }
        settle();
        std::printf("%s\n", qPrintable(screenFitLine(**shown)));
        std::fflush(stdout);
        const QString file = request.screenshotsFolder + QLatin1Char('/') +
                             zvr::windowClassName(id) + QStringLiteral(".png");
        if (const zvr::Status s = grabScreenOf(**shown, file); !s) {
            std::fprintf(stderr, "zvr: %s\n", qPrintable(s.errorText()));
            code = 1;
        }
        if (id != WindowId::MainForm)
            (*shown)->hide();
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    zvr::app::ZvrApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvaron Configuratiesoftware"));
    QApplication::setApplicationVersion(zvr::app::kProgramVersion);
    // Hidden windows must not keep the program alive: it ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    // A portable run keeps everything in its program folder; an installed one reads the
    // program's files from its data folder and keeps zvr.ini and the projects in the user's.
    const zvr::ProgramFolders folders = zvr::resolveProgramFolders(
        QApplication::arguments(), QApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    if (!zvr::prepareUserFolders(folders))
        qWarning() << "cannot prepare the user's folders" << folders.settingsDir << folders.dataDir;
    const QString appDir = folders.appDir;
    // --quit-after-start: the program starts as always and closes its main window once the
    // start-up has run, answering no dialog; checks of an installation use it.
    const bool quitAfterStart =
        QApplication::arguments().contains(QStringLiteral("--quit-after-start"));
    // --show CLASS [--member M] [--screenshot F], --screenshots FOLDER, --list-windows: a
    // window opened once started (see show_request.h). A request that cannot be met ends the
    // program with 2.
    const auto request = zvr::app::parseShowRequest(QApplication::arguments());
    if (!request) {
        std::fprintf(stderr, "zvr: %s\n", qPrintable(request.errorText()));
        return 2;
    }

    zvr::WidgetPlatform platform;
    const zvr::ScopedPlatform installed(platform);

    // The data modules come before any window; the project store binds them to the files.
    zvr::project::ProjectData data(appDir);
    zvr::bus::BusConnection bus;
    zvr::project::ProjectStore project(appDir, platform, &data, &bus);
    project.setUserFolders(folders.settingsDir, folders.dataDir);
    data.connectStore(project);

    // `SelDataSet`: the action table the choosers and the target lookup write into; it
    // outlives the windows that lend it receivers.
    zvr::members::ActionHandOver handOver;
    zvr::app::WindowRegistry windows;
    zvr::app::AppContext context{appDir, platform, bus, project, windows};
    context.data = &data;
    zvr::bus::MonitorLines monitor;
    context.monitor = &monitor;
    context.handOver = &handOver;
    // Nobody answers a dialog in a run that ends by itself.
    const bool unattended = quitAfterStart || !request->screenshot.isEmpty() ||
                            !request->screenshotsFolder.isEmpty() || request->listWindows;
    if (unattended) {
        context.runModal = [](QDialog&) { return int(QDialog::Rejected); };
        platform.setUnattended(true);
    }
    // Telegrams are interpreted from here on; the windows find the interpreter in the context.
    const zvr::app::ReceivePath receivePath(context);
    zvr::app::TMainForm* main = zvr::app::createProgramWindows(context);
    if (auto* config = windows.get<zvr::app::TConfig>(zvr::app::WindowId::Config)) {
        QObject::connect(config, &zvr::app::TConfig::dailyLogRequested, &project,
                         &zvr::project::ProjectStore::SetTheBusMonitor);
        QObject::connect(config, &zvr::app::TConfig::navigationFolderChanged, &project,
                         [&project, &platform] {
                             if (const zvr::Status s = project.bindNavigationFiles(); !s)
                                 platform.showMessage(zvr::MessageKind::Error, s.errorText(),
                                                      zvr::MessageButtons::Ok);
                         });
    }
    QObject::connect(main, &zvr::app::TMainForm::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    main->show();
    QTimer startWatch;
    if (quitAfterStart) {
        QObject::connect(&startWatch, &QTimer::timeout, main, [main, &startWatch] {
            if (main->FirstStart())
                return;
            startWatch.stop();
            main->close();
        });
        startWatch.start(10);
    }
    if (request->any()) {
        QObject::connect(&startWatch, &QTimer::timeout, main, [&] {
            if (main->FirstStart())
                return;
            startWatch.stop();
            const int code = runShowRequest(context, *request);
            if (code >= 0) {
                main->close();
                QApplication::exit(code);
            }
        });
        startWatch.start(10);
    }
    // --loop-report SECONDS: every SECONDS a line on standard output with the longest time the
    // event loop kept events waiting in that stretch and the memory held, for a long run's
    // figures (make soak).
    zvr::LoopWatch loopWatch;
    QTimer loopReport;
    if (const qsizetype at = QApplication::arguments().indexOf(QStringLiteral("--loop-report"));
        at >= 0) {
        bool ok = false;
        const double seconds = QApplication::arguments().value(at + 1).toDouble(&ok);
        if (!ok || seconds <= 0) {
            std::fprintf(stderr, "zvr: --loop-report needs a number of seconds\n");
            return 2;
        }
        QObject::connect(&loopReport, &QTimer::timeout, &loopWatch, [&loopWatch] {
            std::printf("loop stall %lld ms, resident %lld kB\n",
                        static_cast<long long>(loopWatch.takeLongestStallMs()),
                        static_cast<long long>(zvr::residentKilobytes()));
            std::fflush(stdout);
        });
        loopWatch.start();
        loopReport.start(static_cast<int>(seconds * 1000));
    }
    return QApplication::exec();
}
