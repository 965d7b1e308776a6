// The virtual clock module: set by the tool's three program sequences, read back with code 13
// (and 7..12, 6, 18..41), running on the simulator's clock, and firing its timers' lines.
#include "bus/sequences.h"
#include "clock_modules.h"
#include "modules/clock_module.h"
#include "state_file.h"
#include "virtual_module.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::bus;
using namespace zvr::sim;

namespace {

Telegram t(int b0, int b1) {
    return Telegram::raw(b0, b1);
}

// A clock at 6/1 and a relay at 2/10, on a clock the test moves.
struct ClockHouse {
    VirtualModules modules;
    qint64 nowMs = 5000;
    ClockHouse() {
        modules.setClock([this] { return nowMs; });
        VirtualModule clock;
        clock.at = {6, 1};
        clock.version = QStringLiteral("AGD_82");
        modules.add(clock);
        VirtualModule relay;
        relay.at = {2, 10};
        relay.version = QStringLiteral("KXW_3");
        modules.add(relay);
    }
    Sequence hear(const Sequence& telegrams) {
        Sequence out;
        for (const Telegram telegram : telegrams)
            out += modules.hear(1, telegram).replies;
        return out;
    }
    void program(int slot, Telegram stored) { hear(seq::programSlot(1, 6, stored, slot)); }
    void setTime(const modules::ClockTime& time) {
        modules::ModuleMember m;
        m.member.group = 6;
        m.member.address = 1;
        hear(*modules::setClockSequence(m, time));
    }
    const VirtualModule& clock() const { return *modules.find({6, 1}); }
};

Sequence readouts(std::initializer_list<int> values) {
    Sequence out;
    for (const int v : values)
        out.append(t(v, 0x96));
    return out;
}

} // namespace

TEST(VirtualClock, RunsFromTheTimeSetAndAnswersItsValues) {
    ClockHouse house;
    // Before any write the clock runs from zeros (five seconds by the simulator's clock).
    EXPECT_EQ(house.hear(seq::dataSelect(13, 1, 6)), readouts({5, 0, 0, 0, 0, 0}));
    // Sunday 31 December 23:59:45, then 20 seconds later: Monday 1 January 0:00:05.
    house.setTime({45, 59, 23, 7, 31, 12});
    EXPECT_EQ(house.hear(seq::dataSelect(13, 1, 6)), readouts({45, 59, 23, 7, 31, 12}));
    house.nowMs += 20'000;
    EXPECT_EQ(house.hear(seq::dataSelect(13, 1, 6)), readouts({5, 0, 0, 1, 1, 1}));
    EXPECT_EQ(house.hear(seq::dataSelect(9, 1, 6)), readouts({0}));  // hours
    EXPECT_EQ(house.hear(seq::dataSelect(12, 1, 6)), readouts({1})); // month
    EXPECT_EQ(clockTimeText(house.clock(), house.nowMs), QStringLiteral("Maandag 1/1, 0:0:5"));
    // The state file shows it.
    const QJsonObject module = QJsonDocument::fromJson(stateJson(house.modules))
                                   .object()["modules"]
                                   .toArray()[1]
                                   .toObject();
    EXPECT_EQ(module["time"].toString(), QStringLiteral("Maandag 1/1, 0:0:5"));
    // Writing slot 3 alone keeps the hours and the date running.
    house.program(3, t(0x30, 0x10));
    EXPECT_EQ(house.hear(seq::dataSelect(13, 1, 6)), readouts({30, 10, 0, 1, 1, 1}));
}

TEST(VirtualClock, AnswersThePulseTimerAndATimersFiveSlots) {
    ClockHouse house;
    house.program(2, t(12, 0));
    EXPECT_EQ(house.hear(seq::dataSelect(6, 1, 6)), readouts({12}));
    house.program(16, t(10, 0x32));
    house.program(18, t(30, 0xC7));
    const Sequence timer3 = house.hear(seq::dataSelect(20, 1, 6));
    ASSERT_EQ(timer3.size(), 20);
    EXPECT_EQ(timer3[0], t(10, 0x96));
    EXPECT_EQ(timer3[1], t(16, 0x96));
    EXPECT_EQ(timer3[2], t(0x32, 0x96));
    EXPECT_EQ(timer3[8], t(30, 0x96));
    EXPECT_EQ(timer3[10], t(0xC7, 0x96));
}

TEST(VirtualClock, ATimerFiresItsLinesAtItsMinuteOnItsDaysAndTheRelayFollows) {
    ClockHouse house;
    // Timer 1 "Ma t/m vr" at 7:15, on: line 1 sets 2/10, line 2 empty.
    house.program(6, t(10, 0x32));
    house.program(8, t(15, 0x40 + 7));
    house.program(9, t(8, 0));
    house.program(10, t(0, 0));
    house.setTime({50, 14, 7, 1, 2, 3}); // Monday 07:14:50
    EXPECT_TRUE(house.modules.tickClocks().replies.isEmpty());
    house.nowMs += 9'000; // 07:14:59
    EXPECT_TRUE(house.modules.tickClocks().replies.isEmpty());
    house.nowMs += 1'000; // 07:15:00
    const VirtualModules::Heard fired = house.modules.tickClocks();
    EXPECT_EQ(fired.replies, (Sequence{t(10, 0x32)}));
    EXPECT_TRUE(fired.outputsChanged);
    EXPECT_TRUE(house.modules.find({2, 10})->output);
    // Once a minute only.
    house.nowMs += 30'000;
    EXPECT_TRUE(house.modules.tickClocks().replies.isEmpty());
    // Not on a Saturday, and not when switched off (bit 6 clear on AGD_82).
    house.setTime({50, 14, 7, 6, 7, 3});
    house.nowMs += 10'000;
    EXPECT_TRUE(house.modules.tickClocks().replies.isEmpty());
    house.program(8, t(15, 7));
    house.setTime({50, 14, 7, 1, 2, 3});
    house.nowMs += 10'000;
    EXPECT_TRUE(house.modules.tickClocks().replies.isEmpty());
}
