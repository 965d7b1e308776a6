// 1,000,000 telegrams through TranslateData for a project of 4,096 members (every group and
// address), with the monitor list and without a window: once with the day's log off (the
// list is cleared past 200 lines), once with it on (rows added to the end of the day's file).
// Prints telegrams per second next to the most a bus can carry, the memory along the run
// (resident and peak, from /proc/self/status), and the longest time the event loop waited:
// one telegram, or one round of events between bursts (the log's timer).
#include "bus/daily_log.h"
#include "bus/interpreter.h"
#include "bus/monitor_lines.h"
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "pctouch/pctouch_tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace zvr;

namespace {

constexpr int kTelegrams = 1000000;
constexpr int kMembers = 4096;
// A serial line at 9600 baud, 8N1: ten bits a byte, two bytes a telegram.
constexpr int kBusTelegramsPerSecond = 9600 / 10 / 2;
// The reader hands telegrams over in bursts; events run between them (the log's timer).
constexpr int kBurst = 1000;
// Aims with the log on.
constexpr double kAimPerSecond = 150000;
constexpr double kAimGrowthMb = 10;
constexpr double kAimStallMs = 50;

// A line of /proc/self/status ("VmRSS", "VmHWM") in MB.
double statusMb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

std::unique_ptr<data::Table> makeMembers() {
    auto members = pctouch::createPCTouchTableDefinition(QStringLiteral("cdsLookup1"));
    QList<QList<QVariant>> rows;
    rows.reserve(kMembers);
    for (int i = 0; i < kMembers; ++i) {
        const int group = i / 256;
        const int address = i % 256;
        rows.append({QStringLiteral("%1%2Me").arg(group * 1000 + address).arg(i), group, address,
                     QStringLiteral("Member %1.%2").arg(group).arg(address),
                     QStringLiteral("KXW_3"), false});
    }
    if (!members->loadRows(rows))
        std::fprintf(stderr, "members not loaded\n");
    return members;
}

// Returns whether the run met the aims (always true with the log off).
bool run(bool logging) {
    QTemporaryDir dir;
    auto members = makeMembers();
    auto log = data::createProjectTableDefinition(QStringLiteral("cdsBusMonitor"));
    bus::DailyLog dailyLog(log.get());
    // Bound as the project store binds it: the day's file made empty, then opened.
    const QString file = dir.filePath(QStringLiteral("BusMon2012121.xml"));
    if (!datapacket::writeFile(file, {log->toPacket().fields, {}}) || !log->loadFromFile(file)) {
        std::fprintf(stderr, "log file not bound\n");
        return false;
    }
    int writes = 0;
    qint64 longestWriteNs = 0;
    QObject::connect(&dailyLog, &bus::DailyLog::written, [&] { ++writes; });
    bus::MonitorLines lines;
    bus::TelegramInterpreter interpreter;
    interpreter.setTables({nullptr, members.get(), nullptr, nullptr, nullptr});
    interpreter.setMonitor(&lines);
    interpreter.setDailyLog(&dailyLog);
    interpreter.setLogging(logging);

    std::printf("\nlogging %s\n", logging ? "on" : "off");
    std::printf("  %9s %10s %10s %12s\n", "telegrams", "VmRSS MB", "VmHWM MB", "per second");
    const double startMb = statusMb("VmRSS");
    std::printf("  %9d %10.1f %10.1f\n", 0, startMb, statusMb("VmHWM"));
    double peakAt100k = 0;
    quint32 seed = 12345;
    QElapsedTimer timer;
    timer.start();
    qint64 lastNs = 0;
    qint64 longestNs = 0; // the longest single wait of the event loop
    int lastCount = 0;
    for (int i = 1; i <= kTelegrams; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const qint64 before = timer.nsecsElapsed();
        interpreter.receiveTelegram(bus::Telegram::raw(int(seed >> 24), int(seed >> 16)));
        qint64 took = timer.nsecsElapsed() - before;
        if (i % kBurst == 0) {
            const qint64 eventsFrom = timer.nsecsElapsed();
            QCoreApplication::processEvents();
            const qint64 events = timer.nsecsElapsed() - eventsFrom;
            longestWriteNs = std::max(longestWriteNs, events);
            took = std::max(took, events);
        }
        longestNs = std::max(longestNs, took);
        if (i == 100000)
            peakAt100k = statusMb("VmHWM");
        if (i % 100000 == 0) {
            const qint64 ns = timer.nsecsElapsed();
            std::printf("  %9d %10.1f %10.1f %12.0f\n", i, statusMb("VmRSS"), statusMb("VmHWM"),
                        double(i - lastCount) * 1e9 / double(ns - lastNs));
            lastNs = ns;
            lastCount = i;
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double peakAt1M = statusMb("VmHWM");
    QElapsedTimer closing;
    closing.start();
    (void)dailyLog.close();
    const double closeMs = double(closing.nsecsElapsed()) / 1e6;
    const double perSecond = kTelegrams / seconds;
    const double longestMs = double(longestNs) / 1e6;
    std::printf("  %d telegrams in %.2f s: %.0f per second, %.0f times the bus's %d per second\n",
                kTelegrams, seconds, perSecond, perSecond / kBusTelegramsPerSecond,
                kBusTelegramsPerSecond);
    std::printf("  monitor list %d lines; longest wait of the event loop %.1f ms\n", lines.count(),
                longestMs);
    if (!logging)
        return true;
    const auto read = datapacket::readFile(file);
    const qsizetype rows = read ? read->rows.size() : -1;
    const double growth = peakAt1M - peakAt100k;
    std::printf("  log file %.1f MB, %lld rows read back, %d writes (longest round of events "
                "%.1f ms), close %.1f ms\n",
                double(QFileInfo(file).size()) / (1024.0 * 1024.0), qlonglong(rows), writes,
                double(longestWriteNs) / 1e6, closeMs);
    std::printf("  peak memory at 100k rows %.1f MB, at 1M rows %.1f MB: growth %.1f MB\n",
                peakAt100k, peakAt1M, growth);
    const bool met = perSecond >= kAimPerSecond && growth < kAimGrowthMb &&
                     longestMs <= kAimStallMs && rows == kTelegrams;
    std::printf("  aims: >= %.0f per second, growth < %.0f MB, no wait over %.0f ms, every row "
                "in the file: %s\n",
                kAimPerSecond, kAimGrowthMb, kAimStallMs, met ? "met" : "NOT MET");
    return met;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zvr.*.info=false\nzvr.*.debug=false"));
    std::printf("TranslateData: %d telegrams, %d members, monitor list on, no window\n", kTelegrams,
                kMembers);
    run(false);
    run(true);
    // The aims are reported, not enforced: a shared machine may miss them on a bad day.
    return 0;
}
