// 1,000,000 telegrams through TranslateData for a project of 4,096 members (every group and
// address), with the monitor list and without a window: once with the day's log on (rows in
// the log table, written to the day's file every few seconds), once with it off (the list
// is cleared past 200 lines). Prints telegrams per second next to the most a bus can carry,
// and the memory along the run.
#include "bus/daily_log.h"
#include "bus/interpreter.h"
#include "bus/monitor_lines.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "pctouch/pctouch_tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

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

// Resident memory in MB.
double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

class FileStore : public bus::TableFileStore {
public:
    explicit FileStore(QString file) : m_file(std::move(file)) {}
    QString boundFile(const data::Table*) const override { return m_file; }
    Status saveTable(data::Table* table) override {
        ++saves;
        QElapsedTimer t;
        t.start();
        const Status s = table->saveToFile(m_file);
        lastSaveMs = t.elapsed();
        return s;
    }
    int saves = 0;
    qint64 lastSaveMs = 0;

private:
    QString m_file;
};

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

void run(bool logging) {
    QTemporaryDir dir;
    auto members = makeMembers();
    auto log = data::createProjectTableDefinition(QStringLiteral("cdsBusMonitor"));
    (void)log->open();
    FileStore store(dir.filePath(QStringLiteral("BusMon2012121.xml")));
    bus::DailyLog dailyLog(log.get(), &store);
    bus::MonitorLines lines;
    bus::TelegramInterpreter interpreter;
    interpreter.setTables({nullptr, members.get(), nullptr, nullptr, nullptr});
    interpreter.setMonitor(&lines);
    interpreter.setDailyLog(&dailyLog);
    interpreter.setLogging(logging);

    std::printf("\nlogging %s\n", logging ? "on" : "off");
    std::printf("  %9s %10s %12s\n", "telegrams", "memory MB", "per second");
    const double startMb = residentMb();
    std::printf("  %9d %10.1f\n", 0, startMb);
    quint32 seed = 12345;
    QElapsedTimer timer;
    timer.start();
    qint64 lastNs = 0;
    int lastCount = 0;
    for (int i = 1; i <= kTelegrams; ++i) {
        seed = seed * 1664525u + 1013904223u;
        interpreter.receiveTelegram(bus::Telegram::raw(int(seed >> 24), int(seed >> 16)));
        if (i % kBurst == 0)
            QCoreApplication::processEvents();
        if (i % 200000 == 0) {
            const qint64 ns = timer.nsecsElapsed();
            std::printf("  %9d %10.1f %12.0f\n", i, residentMb(),
                        double(i - lastCount) * 1e9 / double(ns - lastNs));
            lastNs = ns;
            lastCount = i;
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    (void)dailyLog.close();
    const double perSecond = kTelegrams / seconds;
    std::printf("  %d telegrams in %.2f s: %.0f per second, %.0f times the bus's %d per second\n",
                kTelegrams, seconds, perSecond, perSecond / kBusTelegramsPerSecond,
                kBusTelegramsPerSecond);
    std::printf("  monitor list %d lines; ", lines.count());
    if (logging)
        std::printf("log file written %d times (last %lld ms), %.1f MB; memory %.0f bytes a "
                    "logged row\n",
                    store.saves, store.lastSaveMs,
                    double(QFileInfo(store.boundFile(nullptr)).size()) / (1024.0 * 1024.0),
                    (residentMb() - startMb) * 1024.0 * 1024.0 / kTelegrams);
    else
        std::printf("memory %+.1f MB over the run\n", residentMb() - startMb);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zvr.*.info=false\nzvr.*.debug=false"));
    std::printf("TranslateData: %d telegrams, %d members, monitor list on, no window\n", kTelegrams,
                kMembers);
    run(false);
    run(true);
    return 0;
}
