/*
 * Measures event-loop stalls with a precise repeating timer: each timeout passes the clock's
 * reading to cameRound, which keeps the largest lateness beyond one interval. takeLongestStallMs
 * hands that maximum out and resets it. residentKilobytes reads the VmRSS line of
 * /proc/self/status.
 */
#include "common/loop_watch.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace zvr {

LoopWatch::LoopWatch(int intervalMs, QObject* parent)
    : QObject(parent), m_intervalMs(std::max(1, intervalMs)) {
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.elapsed(); };
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(m_intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { cameRound(m_clock()); });
}

void LoopWatch::start() {
    m_last = m_clock();
    m_timer.start();
}

void LoopWatch::stop() {
    m_timer.stop();
    m_last = -1;
}

void LoopWatch::cameRound(qint64 nowMs) {
    // With a 10 ms interval, ticks at 100 and 135 record a 25 ms stall. Early ticks give negative
    // values that never beat the starting 0, and a tick after stop only restarts the measurement.
    if (m_last >= 0)
        m_longest = std::max(m_longest, nowMs - m_last - m_intervalMs);
    m_last = nowMs;
}

qint64 LoopWatch::takeLongestStallMs() {
    return std::exchange(m_longest, 0);
}

qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace zvr
