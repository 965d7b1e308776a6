// Programming only what changed in a large house: 4,095 members (relays and push-button
// modules by turns, as in bench_large_house), every module known to hold its whole image (as
// after `program --all`), then one action changed in ten members. Measured: the telegrams of
// `program --all` against `program --all --changed` (dry runs), and `program --all --changed`
// on the virtual bus at the bus's own rate against the bus limit for its telegrams. Prints the
// figures and the aims.
#include "modules/commissioning.h"
#include "modules/member_module.h"
#include "modules/module_state.h"
#include "project/known_images.h"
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
#include <QTextStream>

#include <cstdio>

using namespace zvr;

namespace {

// 16 groups × 256 addresses give 4,096 positions; blocked() removes one, which is why main prints
// kGroups * kAddresses - 1, that is 4,095 members.
constexpr int kGroups = 16;
constexpr int kAddresses = 256;
constexpr int kChangedMembers = 10;

// The single group/address pair that gets no member; writeDescription skips it both as a member
// and as the neighbour an action would name, so no action refers to an absent member.
bool blocked(int g, int a) {
    return g == 10 && a == 253;
}

// Built here for writeDescription and looked up again by selectMember in changeTenActions, so both
// must share this format: group 3, address 7 gives "Module 3/7".
QString memberName(int g, int a) {
    return QStringLiteral("Module %1/%2").arg(g).arg(a);
}

// The house of bench_large_house: every relay's And lines and every button's first register
// address its neighbour.
bool writeDescription(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "created 08:00:00.000 step 1\n";
    const auto quoted = [](int g, int a) { return QLatin1Char('"') + memberName(g, a) + '"'; };
    for (int g = 0; g < kGroups; ++g) {
        for (int a = 0; a < kAddresses; ++a) {
            if (blocked(g, a))
                continue;
            // Even addresses become KXW_3 relays and odd addresses BTQ_23 buttons with Pins=4, so
            // address 4 is a relay and address 5 its button.
            const bool relay = a % 2 == 0;
            out << "member " << quoted(g, a) << (relay ? " KXW_3 " : " BTQ_23 ") << g << ' ' << a
                << (relay ? "\n" : " Pins=4\n");
        }
    }
    for (int g = 0; g < kGroups; ++g) {
        for (int a = 0; a < kAddresses; ++a) {
            // Pairs each address with the other one of its even/odd pair: 4 with 5, 255 with 254.
            // In group 10, address 252 is skipped because its neighbour 253 is blocked, and 253 is
            // skipped because it is blocked itself.
            const int neighbour = a % 2 == 0 ? a + 1 : a - 1;
            if (blocked(g, a) || blocked(g, neighbour))
                continue;
            if (a % 2 == 0) {
                // Each relay gets six actions, slots 14 to 19, each one a Set of its neighbouring
                // button; slot 14 is the one changeTenActions later alters.
                for (int slot = 14; slot <= 19; ++slot)
                    out << "action " << quoted(g, a) << " slot " << slot << ": Set "
                        << quoted(g, neighbour) << '\n';
            } else {
                out << "action " << quoted(g, a) << " switch 1 register 1: Toggle "
                    << quoted(g, neighbour) << '\n';
            }
        }
    }
    // True only when every write reached the stream and the flush succeeded; a failure to open has
    // already returned false.
    return out.status() == QTextStream::Ok && file.flush();
}

// Every module known to hold its whole image.
Status learnWholeHouse(const QString& project) {
    modules::HeadlessProject house;
    if (const Status s = house.open(project); !s)
        return s;
    // The selection is built with its first field true and two empty lists; if choosing fails, its
    // error is returned before anything is learned.
    const auto all = modules::chooseMembers(house, modules::MemberSelection{true, {}, {}});
    if (!all)
        return all.error();
    project::KnownImages known;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const modules::ChosenMember& who : *all) {
        const modules::MemberImage image = modules::memberImage(house, who);
        // Only images with nothing skipped are recorded as programmed, each stamped with the same
        // UTC time taken before the loop.
        if (image.skipped.isEmpty())
            modules::learnProgrammed(known, image.member, image.image, now);
    }
    // All learned images are written in a single save, labelled "program --all".
    return project::saveKnownImages(project, known, QStringLiteral("program --all"));
}

// Slot 14 of ten relays: the Set of the neighbour becomes a Reset.
Status changeTenActions(const QString& project) {
    // Opened afresh, so the changes go into the project on disk that learnWholeHouse has just
    // saved.
    modules::HeadlessProject house;
    if (const Status s = house.open(project); !s)
        return s;
    // Groups 0 to 9, address 0 of each: ten relays, one per group. storeRowFields names no member,
    // so it follows the selectMember call just before it, and any failure stops the loop.
    for (int g = 0; g < kChangedMembers; ++g) {
        if (const auto m = house.selectMember(memberName(g, 0)); !m)
            return m.error();
        if (const Status s = house.storeRowFields(14, {{QStringLiteral("Function"), 16}}); !s)
            return s;
    }
    return {};
}

// exitCode stays -1 when the process fails to start within 5 s or does not exit normally; seconds
// is wall time from just before start; lines counts newlines on stdout.
struct Run {
    int exitCode = -1;
    double seconds = 0;
    qint64 lines = 0;
};

Run runZvrctl(const QStringList& args) {
    Run run;
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral(ZVRCTL_PATH), args);
    if (!p.waitForStarted(5000))
        return run;
    // A half-hour limit (1,800,000 ms). Each turn waits up to 20 ms for events and then drains
    // stdout, so the pipe is emptied while the process is still writing.
    const QDeadlineTimer deadline(1800000);
    QByteArray out;
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        out += p.readAllStandardOutput();
    }
    // Picks up any output that arrived after the last turn of the loop.
    out += p.readAllStandardOutput();
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Each telegram is printed on its own line, so main reads this newline count as the number of
    // telegrams.
    run.lines = out.count('\n');
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Turns off debug and info messages in every category, so only the figures and errors are
    // printed.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // Both the description file and the project folder sit below this directory, which is removed
    // when main returns.
    QTemporaryDir dir;
    const QString description = QDir(dir.path()).filePath(QStringLiteral("house.txt"));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("Huis"));
    if (!writeDescription(description) || !QDir().mkpath(project)) {
        std::fprintf(stderr, "bench_program_changed: cannot write below %s\n",
                     qPrintable(dir.path()));
        return 1;
    }
    // The generator turns the description into the project folder; waitForFinished(-1) waits with
    // no time limit.
    QProcess gen;
    gen.start(QStringLiteral(ZVR_DEMO_GEN_PATH), {description, project});
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        std::fprintf(stderr, "bench_program_changed: zvr-demo-gen failed: %s\n",
                     gen.readAllStandardError().constData());
        return 1;
    }
    // Learning comes before the change, so only the ten altered relays differ from their recorded
    // images.
    if (const Status s = learnWholeHouse(project); !s) {
        std::fprintf(stderr, "bench_program_changed: %s\n", qPrintable(s.errorText()));
        return 1;
    }
    if (const Status s = changeTenActions(project); !s) {
        std::fprintf(stderr, "bench_program_changed: %s\n", qPrintable(s.errorText()));
        return 1;
    }
    // 16 × 256 − 1 = 4,095, the one blocked position left out.
    std::printf("A house of %d members, one action changed in %d of them\n",
                kGroups * kAddresses - 1, kChangedMembers);

    const QStringList all = {QStringLiteral("program"), QStringLiteral("--project"), project,
                             QStringLiteral("--all")};
    // Both dry runs use the same selection, the second with --changed added, so the difference in
    // their line counts is what --changed leaves out.
    const Run full = runZvrctl(all + QStringList{QStringLiteral("--dry-run")});
    const Run changedDry =
        runZvrctl(all + QStringList{QStringLiteral("--changed"), QStringLiteral("--dry-run")});
    // Converts a telegram count into seconds at the bus rate: for example, twice
    // kBusTelegramsPerSecond telegrams take 2.0 s.
    const auto busSeconds = [](qint64 telegrams) {
        return double(telegrams) / sim::kBusTelegramsPerSecond;
    };
    std::printf("%-32s exit %d  %8lld telegrams  on the bus %8.1f s\n", "program --all",
                full.exitCode, static_cast<long long>(full.lines), busSeconds(full.lines));
    // The aim printed is kChangedMembers * 3, which is 30 telegrams.
    std::printf("%-32s exit %d  %8lld telegrams  on the bus %8.2f s  (aim: %d telegrams, the "
                "ten slots only)  worked out in %.2f s\n",
                "program --all --changed", changedDry.exitCode,
                static_cast<long long>(changedDry.lines), busSeconds(changedDry.lines),
                kChangedMembers * 3, changedDry.seconds);

    // On the virtual bus at its own rate.
    sim::BusOptions options;
    // The virtual bus is paced at the same rate busSeconds divides by, so the printed limit is the
    // shortest time pacing allows.
    options.paceTelegramsPerSecond = sim::kBusTelegramsPerSecond;
    sim::VirtualBus bus(options);
    // The virtual modules are read from the same project, so the bus answers for every member that
    // zvrctl addresses.
    const auto members = sim::readProjectMembers(project);
    if (!members) {
        std::fprintf(stderr, "bench_program_changed: %s\n", qPrintable(members.errorText()));
        return 1;
    }
    for (const sim::VirtualModule& m : members->modules)
        bus.modules().add(m);
    // Port 0 lets the system choose a free loopback port; bus.port() then passes it to zvrctl.
    if (!bus.listen(0)) {
        std::fprintf(stderr, "bench_program_changed: no loopback port\n");
        return 1;
    }
    qint64 onBus = 0;
    // Counts the telegrams the bus itself reports, independently of the lines zvrctl prints.
    QObject::connect(&bus, &sim::VirtualBus::telegramOnBus, [&onBus] { ++onBus; });
    const Run sent =
        runZvrctl(all + QStringList{QStringLiteral("--changed"), QStringLiteral("--tcp"),
                                    QStringLiteral("127.0.0.1:%1").arg(bus.port())});
    // The time on the bus: the run less the time to open the house and work out the slots,
    // which the dry run of the same selection took.
    const double onTheBus = sent.seconds - changedDry.seconds;
    // The percentage is how far the bus time exceeds this limit: 1.05 s against a 1.00 s limit
    // prints +5.0 %. With no telegrams the limit is 0 and 0 is printed.
    const double limit = busSeconds(onBus);
    std::printf("%-32s exit %d  %8lld telegrams  limit %6.3f s  took %6.2f s, of it on the bus "
                "%6.3f s  %+6.1f %%  (aim: within 5 %%)\n",
                "program --all --changed (bus)", sent.exitCode, static_cast<long long>(onBus),
                limit, sent.seconds, onTheBus, limit > 0 ? (onTheBus / limit - 1.0) * 100.0 : 0.0);
    return 0;
}
