#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace zvr {

// How long the event loop keeps events waiting: a timer asks to run every few milliseconds,
// and whatever it comes round later than that is time the loop spent elsewhere (a long
// handler, a file read in one piece). A soak run of the program reads the longest such stall
// of every stretch of time.
class LoopWatch : public QObject {
    Q_OBJECT
public:
    // Milliseconds of a clock that never goes back.
    using Clock = std::function<qint64()>;

    explicit LoopWatch(int intervalMs = 10, QObject* parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void start();
    void stop();

    // The loop came round at this moment (the timer calls it; so can a test).
    void cameRound(qint64 nowMs);
    // The longest stall seen since the last take, in milliseconds; then starts afresh.
    qint64 takeLongestStallMs();
    qint64 longestStallMs() const { return m_longest; }

private:
    int m_intervalMs;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    qint64 m_last = -1;
    qint64 m_longest = 0;
};

// The resident memory of this process in kilobytes (VmRSS of /proc/self/status; 0 where
// the system does not tell).
qint64 residentKilobytes();

} // namespace zvr
