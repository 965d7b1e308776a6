#include "common/loop_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace zvr;

namespace {

struct Rounds {
    const char* what;
    std::vector<qint64> at; // the moments the loop came round, after starting at 0
    qint64 longest;
};

} // namespace

// The stall is what the loop came round later than the interval asked, the longest of all.
TEST(LoopWatch, LongestStallIsTheLongestLatenessBeyondTheInterval) {
    const Rounds cases[] = {
        {"on time", {10, 20, 30, 40}, 0},
        {"one late round", {10, 20, 95, 105}, 65},
        {"the longest of several", {30, 40, 200, 250}, 150},
        {"early rounds count as none", {5, 9, 12}, 0},
    };
    for (const Rounds& c : cases) {
        qint64 now = 0;
        LoopWatch watch(10);
        watch.setClock([&now] { return now; });
        watch.start();
        for (const qint64 at : c.at)
            watch.cameRound(at);
        EXPECT_EQ(watch.longestStallMs(), c.longest) << c.what;
        watch.stop();
    }
}

// Each stretch of a run has its own figure: taking it starts afresh.
TEST(LoopWatch, TakingTheFigureStartsAfresh) {
    qint64 now = 0;
    LoopWatch watch(10);
    watch.setClock([&now] { return now; });
    watch.start();
    watch.cameRound(80);
    EXPECT_EQ(watch.takeLongestStallMs(), 70);
    watch.cameRound(95);
    EXPECT_EQ(watch.takeLongestStallMs(), 5);
    EXPECT_EQ(watch.longestStallMs(), 0);
}

// The timer itself measures: a handler that keeps the loop busy shows as a stall at least
// as long as it ran (waited for by its own clock, not by a fixed time).
TEST(LoopWatch, TimerSeesAHandlerThatHoldsTheLoop) {
    LoopWatch watch(5);
    watch.start();
    QElapsedTimer ran;
    bool held = false;
    QTimer::singleShot(0, [&] {
        ran.start();
        while (ran.elapsed() < 60) {
        }
        held = true;
    });
    QElapsedTimer waited;
    waited.start();
    while ((!held || watch.longestStallMs() == 0) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(held);
    EXPECT_GE(watch.longestStallMs(), 60 - 5);
}

TEST(LoopWatch, ResidentMemoryIsRead) {
    EXPECT_GT(residentKilobytes(), 0);
}
