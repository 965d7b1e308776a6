// zvrctl clock on the demo house's clock module ("Klokmodule", 6/1) against the virtual bus.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house on a virtual bus whose clock stands still; `withClock` false leaves the clock
// module off the bus.
struct ClockOnBus : DemoHouseOnBus {
    explicit ClockOnBus(bool withClock = true)
        : DemoHouseOnBus(
              {{},
               [](sim::VirtualModules& modules) { modules.setClock([] { return qint64(1000); }); },
               [withClock](sim::VirtualModule& m) {
                   return withClock || m.version != QLatin1String("AGD_82");
               }}) {}
    QStringList clock(const char* command, const QStringList& more = {}) const {
        return QStringList{QStringLiteral("clock"),     QString::fromLatin1(command),
                           QStringLiteral("--project"), project,
                           QStringLiteral("--member"),  QStringLiteral("Klokmodule"),
                           QStringLiteral("--tcp"),     tcp} +
               more;
    }
    QString slot(int n) const {
        const bus::Telegram t = bus.modules().find({6, 1})->memory[static_cast<std::size_t>(n)];
        return QString::fromLatin1(bus::toBytes(bus::Sequence{t}).toHex(' '));
    }
};

} // namespace

TEST(ZvrctlClock, SetSendsOneReadingAndReadGivesTheModuleTimeBack) {
    ClockOnBus house;
    const CliRun set = zvrctl(
        house.clock("set", {QStringLiteral("--time"), QStringLiteral("2023-12-31 23:59:45")}));
    ASSERT_EQ(set.exitCode, 0) << set.err.constData();
    EXPECT_EQ(lines(set.out), (QStringList{"Zondag 31/12, 23:59:45"}));
    ASSERT_TRUE(waitUntil([&] { return house.slot(5) == QLatin1String("31 12"); }));
    EXPECT_EQ(house.slot(3), QStringLiteral("45 59"));
    EXPECT_EQ(house.slot(4), QStringLiteral("23 07"));
    const CliRun read = zvrctl(house.clock("read"));
    ASSERT_EQ(read.exitCode, 0) << read.err.constData();
    EXPECT_EQ(lines(read.out), (QStringList{"Zondag 31/12, 23:59:45"}));
    // A time that is no time is refused before anything is sent.
    const CliRun bad =
        zvrctl(house.clock("set", {QStringLiteral("--time"), QStringLiteral("2023-12-31 25:00")}));
    EXPECT_EQ(bad.exitCode, 2);
}

TEST(ZvrctlClock, ReadWithoutAnAnswerFails) {
    ClockOnBus house(false);
    const CliRun read = zvrctl(house.clock("read"));
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_TRUE(read.out.isEmpty());
}

TEST(ZvrctlClock, TimerStoresLineOneAndProgramsItsFiveSlots) {
    ClockOnBus house;
    const CliRun timer = zvrctl(house.clock(
        "timer", {QStringLiteral("--timer"), QStringLiteral("3"), QStringLiteral("--at"),
                  QStringLiteral("07:30"), QStringLiteral("--day"), QStringLiteral("ma t/m vr"),
                  QStringLiteral("--date"), QStringLiteral("0/6"), QStringLiteral("--pulse"),
                  QStringLiteral("--info"), QStringLiteral("Vroeg neer")}));
    ASSERT_EQ(timer.exitCode, 0) << timer.err.constData();
    EXPECT_EQ(lines(timer.out), (QStringList{"3 - Vroeg neer - Ma t/m vr @ 7:30"}));
    ASSERT_TRUE(waitUntil([&] { return house.slot(20) == QLatin1String("06 00"); }));
    EXPECT_EQ(house.slot(16), QStringLiteral("0b 32")); // Set "Rolluik bureau Neer" (2/11)
    EXPECT_EQ(house.slot(18), QStringLiteral("1e c7"));
    EXPECT_EQ(house.slot(19), QStringLiteral("08 00"));
    // Stored: a dry run of the timer as it stands programs the same, and the line 2 of the
    // timer is reached by --timer and --line.
    const CliRun again =
        zvrctl({QStringLiteral("clock"), QStringLiteral("timer"), QStringLiteral("--project"),
                house.project, QStringLiteral("--member"), QStringLiteral("Klokmodule"),
                QStringLiteral("--timer"), QStringLiteral("3"), QStringLiteral("--dry-run")});
    ASSERT_EQ(again.exitCode, 0) << again.err.constData();
    EXPECT_EQ(lines(again.out).mid(6, 3), (QStringList{"01 f6", "1e c7", "12 00"}));
    const CliRun line2 =
        zvrctl({QStringLiteral("action"), QStringLiteral("--project"), house.project,
                QStringLiteral("--member"), QStringLiteral("Klokmodule"), QStringLiteral("--timer"),
                QStringLiteral("3"), QStringLiteral("--line"), QStringLiteral("2"),
                QStringLiteral("--function"), QStringLiteral("btnReset"),
                QStringLiteral("--target"), QStringLiteral("Rolluik bureau Op")});
    ASSERT_EQ(line2.exitCode, 0) << line2.err.constData();
    // Line 2 goes into the slot after the timer's first.
    EXPECT_EQ(lines(line2.out), (QStringList{"slot 17: Reset Rolluik bureau Op"}));
    // The timers as the PC touch panel's selector lists them.
    const CliRun listed =
        zvrctl({QStringLiteral("clock"), QStringLiteral("timers"), QStringLiteral("--project"),
                house.project, QStringLiteral("--member"), QStringLiteral("Klokmodule"),
                QStringLiteral("--dry-run")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.constData();
    ASSERT_EQ(lines(listed.out).size(), 24);
    EXPECT_TRUE(
        lines(listed.out)[2].startsWith(QStringLiteral("3 - Vroeg neer - Ma t/m vr @ 7:30 (")))
        << listed.out.constData();
}
