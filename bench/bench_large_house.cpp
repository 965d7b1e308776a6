// A large house: 4,095 members (relays and push-button modules on every address of the 16
// groups but 10/253, which the bus keeps for itself), each with all its action rows, made by zvr-demo-gen from a generated description as
// the demo house is made. Measured: opening the project without windows, `zvrctl program --all
// --dry-run` (every slot image worked out, nothing sent), and the peak memory of both. Prints
// the figures and the aims.
#include "modules/member_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    QTemporaryDir dir;
    const QString description = QDir(dir.path()).filePath(QStringLiteral("house.txt"));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("Huis"));
    if (!writeDescription(description) || !QDir().mkpath(project)) {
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
        std::printf("%-30s %7.2f s   (aim: < 1.5 s)\n", "open without windows", seconds);
        std::printf("%-30s %7.1f MB  (aim: < 300 MB)\n", "peak memory, opened",
                    double(peakKilobytes()) / 1024.0);
    }

    // Spawned and waited for by hand: wait4 gives this one process's peak memory.
    timer.restart();
    const QByteArray zvrctl = ZVRCTL_PATH;
    const QByteArray projectPath = QFile::encodeName(project);
    const char* args[] = {
        zvrctl.constData(), "program", "--project", projectPath.constData(), "--all",
        "--dry-run",        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, const_cast<char* const*>(args), environ) !=
        0) {
        std::fprintf(stderr, "bench_large_house: zvrctl did not start\n");
        return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%-30s %7.2f s   (aim: < 2 s)   exit %d\n", "program --all --dry-run", seconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("%-30s %7.1f MB  (aim: < 300 MB)\n", "peak memory, zvrctl",
                double(usage.ru_maxrss) / 1024.0);
    return 0;
}
