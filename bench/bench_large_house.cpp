// A large house: 4,095 members (relays and push-button modules on every address of the 16
// groups but 10/253, which the bus keeps for itself), each with all its action rows, made by
// zvr-demo-gen from a generated description as the demo house is made. Measured: opening the
// project without windows, `zvrctl program --all --dry-run` (every slot image worked out,
// nothing sent) and `zvrctl member list`, the peak memory of zvrctl; the program's main window
// opened on the house (offscreen), the members window sorted on every column and filtered on
// each of its filters, and a relay's module window opened. Prints each figure beside its aim as
// one line `AIM <name> <value> <unit> <aim> met|missed`.
#include "app/app_context.h"
#include "app/main_form.h"
#include "app/members_window.h"
#include "app/program_windows.h"
#include "app/receive_path.h"
#include "app/show_request.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "bus/monitor_lines.h"
#include "common/ini_file.h"
#include "common/window_id.h"
#include "members/action_handover.h"
#include "modules/member_module.h"
#include "platform/widget_platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zvr;

namespace {

constexpr int kGroups = 16;
constexpr int kAddresses = 256;

// The one place member creation refuses.
bool blocked(int g, int a) {
    return g == 10 && a == 253;
}

// Relays and push-button modules by turns; every relay's And lines and every button's
// first register address its neighbour, so the tables hold targets, not only empty rows.
bool writeDescription(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "created 08:00:00.000 step 1\n";
    const auto name = [](int g, int a) { return QStringLiteral("\"Module %1/%2\"").arg(g).arg(a); };
    for (int g = 0; g < kGroups; ++g) {
        for (int a = 0; a < kAddresses; ++a) {
            if (blocked(g, a))
                continue;
            const bool relay = a % 2 == 0;
            out << "member " << name(g, a) << (relay ? " KXW_3 " : " BTQ_23 ") << g << ' ' << a
                << (relay ? "\n" : " Pins=4\n");
        }
    }
    for (int g = 0; g < kGroups; ++g) {
        for (int a = 0; a < kAddresses; ++a) {
            const int neighbour = a % 2 == 0 ? a + 1 : a - 1;
            if (blocked(g, a) || blocked(g, neighbour))
                continue;
            const QString target = name(g, neighbour);
            if (a % 2 == 0) {
                for (int slot = 14; slot <= 19; ++slot)
                    out << "action " << name(g, a) << " slot " << slot << ": Set " << target
                        << '\n';
            } else {
                out << "action " << name(g, a) << " switch 1 register 1: Toggle " << target << '\n';
            }
        }
    }
    return out.status() == QTextStream::Ok && file.flush();
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One figure beside its aim (below it), as a script reads it.
void aim(const char* name, double value, const char* unit, double below) {
    std::printf("AIM %s %.3f %s <%g %s\n", name, value, unit, below,
                value < below ? "met" : "missed");
    std::fflush(stdout);
}

struct Run {
    double seconds = 0;
    double peakMb = 0;
    int exitCode = -1;
};

// zvrctl with these arguments, its output thrown away; wait4 gives this one process's peak
// memory.
Run runZvrctl(const QList<QByteArray>& arguments) {
    const QByteArray zvrctl = ZVRCTL_PATH;
    std::vector<char*> args;
    args.push_back(const_cast<char*>(zvrctl.constData()));
    for (const QByteArray& a : arguments)
        args.push_back(const_cast<char*>(a.constData()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "bench_large_house: zvrctl did not start\n");
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The program as its entry makes it, on a program folder whose zvr.ini opens the house; no
// transport is chosen, so nothing connects. Measures the main window's start on the house, the
// members window's sorts and filters, and a module window. False when a step failed.
bool measureWindows(const QString& appDir, const QString& project) {
    if (!IniFile(QDir(appDir).filePath(QStringLiteral("zvr.ini")))
             .writeString(QStringLiteral("Path"), QStringLiteral("ProjDir"), project)) {
        std::fprintf(stderr, "bench_large_house: zvr.ini not written\n");
        return false;
    }
    const QString dir = appDir + QLatin1Char('/');
    WidgetPlatform platform;
    platform.setUnattended(true);
    const ScopedPlatform installed(platform);
    project::ProjectData data(dir);
    bus::BusConnection bus;
    project::ProjectStore store(dir, platform, &data, &bus);
    data.connectStore(store);
    members::ActionHandOver handOver;
    app::WindowRegistry windows;
    app::AppContext context{dir, platform, bus, store, windows};
    context.data = &data;
    bus::MonitorLines monitor;
    context.monitor = &monitor;
    context.handOver = &handOver;
    context.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    const app::ReceivePath receivePath(context);

    QElapsedTimer timer;
    timer.start();
    app::TMainForm* main = app::createProgramWindows(context);
    main->show();
    main->FormActivate();
    QApplication::processEvents();
    const double mainSeconds = double(timer.nsecsElapsed()) / 1e9;
    app::MembersWindow* membersWindow = main->members();
    if (!membersWindow || membersWindow->members().totalRowCount() != kGroups * kAddresses - 1) {
        std::fprintf(stderr, "bench_large_house: the main window does not show the house\n");
        return false;
    }
    std::printf("%-30s %7.2f s\n", "main window open", mainSeconds);
    aim("main_window_open", mainSeconds, "s", 1.5);

    // Every column of the grid, sorted; each filter of the window, typed and cleared.
    double longestMs = 0;
    QString longestWhat;
    const auto timed = [&](const QString& what, const std::function<void()>& step) {
        QElapsedTimer t;
        t.start();
        step();
        QApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (ms > longestMs) {
            longestMs = ms;
            longestWhat = what;
        }
    };
    const int columns = membersWindow->grid()->model()->columnCount();
    for (int column = 0; column < columns; ++column)
        timed(QStringLiteral("sort on column %1").arg(column),
              [&] { membersWindow->sortByColumn(column); });
    const QList<std::pair<const char*, const char*>> filters = {
        {"edFilterName", "Module 7"}, {"edFilterGroup", "7"}, {"edFilterVersion", "BTQ"}};
    for (const auto& [name, text] : filters) {
        auto* edit = main->findChild<QLineEdit*>(QString::fromLatin1(name));
        if (!edit) {
            std::fprintf(stderr, "bench_large_house: no filter %s\n", name);
            return false;
        }
        timed(QStringLiteral("filter %1").arg(QLatin1String(name)),
              [&] { edit->setText(QString::fromLatin1(text)); });
        timed(QStringLiteral("filter %1 cleared").arg(QLatin1String(name)), [&] { edit->clear(); });
    }
    std::printf("%-30s %7.1f ms  (%d columns sorted, %lld filters; longest: %s)\n",
                "members window sort, filter", longestMs, columns, qlonglong(filters.size()),
                qPrintable(longestWhat));
    aim("members_window_sort_filter", longestMs, "ms", 100);

    timer.restart();
    const auto shown =
        app::showRequestedWindow(context, WindowId::KXW, QStringLiteral("Module 3/40"));
    QApplication::processEvents();
    const double moduleSeconds = double(timer.nsecsElapsed()) / 1e9;
    if (!shown) {
        std::fprintf(stderr, "bench_large_house: %s\n", qPrintable(shown.errorText()));
        return false;
    }
    std::printf("%-30s %7.2f s\n", "module window open", moduleSeconds);
    aim("module_window_open", moduleSeconds, "s", 0.5);
    (*shown)->hide();
    main->hide();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The windows are measured offscreen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    QTemporaryDir dir;
    const QString description = QDir(dir.path()).filePath(QStringLiteral("house.txt"));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("Huis"));
    const QString appDir = QDir(dir.path()).filePath(QStringLiteral("program"));
    if (!writeDescription(description) || !QDir().mkpath(project) || !QDir().mkpath(appDir)) {
        std::fprintf(stderr, "bench_large_house: cannot write below %s\n", qPrintable(dir.path()));
        return 1;
    }
    QElapsedTimer made;
    made.start();
    QProcess gen;
    gen.start(QStringLiteral(ZVR_DEMO_GEN_PATH), {description, project});
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        std::fprintf(stderr, "bench_large_house: zvr-demo-gen failed: %s\n",
                     gen.readAllStandardError().constData());
        return 1;
    }
    std::printf("A house of %d members made in %.1f s\n", kGroups * kAddresses - 1,
                double(made.elapsed()) / 1000.0);

    QElapsedTimer timer;
    timer.start();
    {
        modules::HeadlessProject opened;
        if (const Status s = opened.open(project); !s) {
            std::fprintf(stderr, "bench_large_house: %s\n", qPrintable(s.errorText()));
            return 1;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("%-30s %7.2f s   peak memory %.1f MB\n", "open without windows", seconds,
                    double(peakKilobytes()) / 1024.0);
        aim("open_without_windows", seconds, "s", 1.0);
    }

    const QByteArray projectPath = QFile::encodeName(project);
    const Run dryRun = runZvrctl({"program", "--project", projectPath, "--all", "--dry-run"});
    std::printf("%-30s %7.2f s   peak memory %.1f MB, exit %d\n", "program --all --dry-run",
                dryRun.seconds, dryRun.peakMb, dryRun.exitCode);
    const Run list = runZvrctl({"member", "list", "--project", projectPath});
    std::printf("%-30s %7.2f s   peak memory %.1f MB, exit %d\n", "member list", list.seconds,
                list.peakMb, list.exitCode);
    if (dryRun.exitCode != 0 || list.exitCode != 0) {
        std::fprintf(stderr, "bench_large_house: zvrctl failed\n");
        return 1;
    }
    aim("program_all_dry_run", dryRun.seconds, "s", 1.5);
    aim("zvrctl_peak_memory", std::max(dryRun.peakMb, list.peakMb), "MB", 150);

    if (!measureWindows(appDir, project))
        return 1;
    // The aims are reported, not enforced: a shared machine may miss them on a bad day.
    return 0;
}
