// Commissioning the demo house against the virtual bus at the bus's own rate (480 telegrams a
// second): the wall time of `zvrctl program --all` and `zvrctl readout --all` against the bus's
// limit, the telegrams they put on the bus divided by 480. Prints the figures and the aims.
#include "project_members.h"
#include "virtual_bus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace zvr;

namespace {

struct Run {
    int exitCode = -1;
    double seconds = 0;
    qint64 telegrams = 0;
};

Run runZvrctl(sim::VirtualBus& bus, qint64& onBus, const QStringList& args) {
    Run run;
    const qint64 before = onBus;
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral(ZVRCTL_PATH), args);
    if (!p.waitForStarted(5000))
        return run;
    const QDeadlineTimer deadline(600000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The last telegrams still have to reach the tool when it has them all: it has ended.
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.telegrams = onBus - before;
    (void)bus;
    return run;
}

void report(const char* what, const Run& run, double aimPercent) {
    const double limit = double(run.telegrams) / sim::kBusTelegramsPerSecond;
    const double over = limit > 0 ? (run.seconds / limit - 1.0) * 100.0 : 0;
    std::printf("%-22s exit %d  %6lld telegrams  limit %7.2f s  took %7.2f s  %+6.1f %%  "
                "(aim: within %.0f %%)\n",
                what, run.exitCode, static_cast<long long>(run.telegrams), limit, run.seconds, over,
                aimPercent);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    QTemporaryDir dir;
    const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT));
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), QDir(dir.path()).filePath(name));

    sim::BusOptions options;
    options.paceTelegramsPerSecond = sim::kBusTelegramsPerSecond;
    sim::VirtualBus bus(options);
    const auto members = sim::readProjectMembers(dir.path());
    if (!members) {
        std::fprintf(stderr, "bench_commissioning: %s\n", qPrintable(members.errorText()));
        return 1;
    }
    for (const sim::VirtualModule& m : members->modules)
        bus.modules().add(m);
    if (!bus.listen(0)) {
        std::fprintf(stderr, "bench_commissioning: no loopback port\n");
        return 1;
    }
    qint64 onBus = 0;
    QObject::connect(&bus, &sim::VirtualBus::telegramOnBus, [&onBus] { ++onBus; });
    const QStringList all = {QStringLiteral("--project"), dir.path(), QStringLiteral("--all"),
                             QStringLiteral("--tcp"),
                             QStringLiteral("127.0.0.1:%1").arg(bus.port())};

    std::printf("Commissioning the demo house at %d telegrams a second\n",
                sim::kBusTelegramsPerSecond);
    report("program --all", runZvrctl(bus, onBus, QStringList{QStringLiteral("program")} + all), 5);
    report("readout --all", runZvrctl(bus, onBus, QStringList{QStringLiteral("readout")} + all),
           10);
    return 0;
}
