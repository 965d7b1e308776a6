// zvrctl dimmer and colour on the demo house's dimmer ("Sfeerlicht eetkamer", 3/1) and light
// controller ("Kleurlicht living", 3/2), printed and against the virtual bus.
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// An empty link adds --dry-run, so the telegrams are only printed; a link sends them over TCP with
// --tcp.
QStringList dimmerArgs(const QString& project, QStringList what, const QString& link) {
    QStringList args{QStringLiteral("dimmer")};
    args << what << QStringLiteral("--project") << project << QStringLiteral("--member")
         << QStringLiteral("Sfeerlicht eetkamer");
    if (link.isEmpty())
        args << QStringLiteral("--dry-run");
    else
        args << QStringLiteral("--tcp") << link;
    return args;
}

} // namespace

TEST(ZvrctlDimmer, MoodRecordAndLevelPrintTheWindowsTelegramsAndABadLevelSendsNothing) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const struct {
        QStringList what;
        const char* printed;
    } cases[] = {{{QStringLiteral("mood"), QStringLiteral("3")}, "df 83\n"},
                 {{QStringLiteral("record")}, "e5 83\n"},
                 {{QStringLiteral("level"), QStringLiteral("40")}, "28 e0\n01 63\n"}};
    // Each dry run must print exactly the expected telegram lines, one per line.
    for (const auto& c : cases) {
        const CliRun run = zvrctl(dimmerArgs(project, c.what, {}));
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, QByteArray(c.printed)) << c.what.join(' ').toStdString();
    }
    // Level 101 lies above the accepted range (40 and 90 pass). Exit 1 with nothing printed shows
    // the check happens before any telegram is built.
    const CliRun bad =
        zvrctl(dimmerArgs(project, {QStringLiteral("level"), QStringLiteral("101")}, {}));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(bad.err.contains("level")) << bad.err.constData();
}

TEST(ZvrctlDimmer, TheVirtualDimmerTakesTheLevelAndRecallsARecordedMood) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    // A virtual bus filled with the project's modules, so the dimmer at 3/1 answers as it would in
    // the house.
    sim::VirtualBus bus;
    const auto members = sim::readProjectMembers(project);
    ASSERT_TRUE(members.ok());
    for (const sim::VirtualModule& m : members->modules)
        bus.modules().add(m);
    // Port 0 lets the system pick a free port, and bus.port() then gives the one chosen.
    ASSERT_TRUE(bus.listen(0).ok());
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(bus.port());
    int heard = 0;
    // Counts only telegrams whose sender is not 0.
    QObject::connect(&bus, &sim::VirtualBus::telegramOnBus,
                     [&heard](int sender, bus::Telegram) { heard += sender != 0 ? 1 : 0; });
    // find({3, 1}) is dereferenced without a check, so the project must hold a module at 3/1.
    const auto level = [&bus] { return bus.modules().find({3, 1})->light.level; };
    // Each step with the telegrams it puts on the bus, heard before the next one starts.
    const struct {
        QStringList what;
        int telegrams;
        int level;
    } steps[] = {{{QStringLiteral("level"), QStringLiteral("30")}, 2, 30},
                 {{QStringLiteral("record")}, 1, 30},
                 {{QStringLiteral("mood"), QStringLiteral("2")}, 1, 30},
                 {{QStringLiteral("level"), QStringLiteral("90")}, 2, 90},
                 {{QStringLiteral("mood"), QStringLiteral("2")}, 1, 30}};
    // A running total of telegrams; each step waits until the count reaches it, so a step's level
    // is read only after its telegrams have arrived. After the second step the total is 2 + 1 = 3.
    int expected = 0;
    for (const auto& step : steps) {
        const CliRun run = zvrctl(dimmerArgs(project, step.what, tcp));
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        expected += step.telegrams;
        ASSERT_TRUE(waitUntil([&] { return heard >= expected; }, 10000));
        EXPECT_EQ(level(), step.level) << step.what.join(' ').toStdString();
    }
}

namespace {

// "Kleurlicht living": the light controller at group 3, address 2, Param5 off.
QStringList colourArgs(const QString& project, QStringList what, const QString& link) {
    // Same pattern as dimmerArgs, for "Kleurlicht living".
    QStringList args{QStringLiteral("colour")};
    args << what << QStringLiteral("--project") << project << QStringLiteral("--member")
         << QStringLiteral("Kleurlicht living");
    if (link.isEmpty())
        args << QStringLiteral("--dry-run");
    else
        args << QStringLiteral("--tcp") << link;
    return args;
}

} // namespace

TEST(ZvrctlColour, SendAndLoopPrintTheLiveTelegramsInChannelOrder) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const struct {
        QStringList what;
        const char* printed;
    } cases[] = {
        {{QStringLiteral("send"), QStringLiteral("--white"), QStringLiteral("200"),
          QStringLiteral("--red"), QStringLiteral("5")},
         "05 eb\n02 63\nc8 ee\n02 63\n"},
        {{QStringLiteral("send"), QStringLiteral("--fade"), QStringLiteral("--red"),
          QStringLiteral("1"), QStringLiteral("--white"), QStringLiteral("9")},
         "01 e1\n02 63\n00 e2\n02 63\n00 e3\n02 63\n00 e4\n02 63\n"},
        {{QStringLiteral("loop"), QStringLiteral("1234")}, "05 e5\n02 63\n"},
        {{QStringLiteral("loop"), QStringLiteral("stop")}, "00 e5\n02 63\n"},
        {{QStringLiteral("read")}, "03 e0\n02 d3\n"},
    };
    // The printed telegrams follow the channel order, not the order in which the options were
    // given.
    for (const auto& c : cases) {
        const CliRun run = zvrctl(colourArgs(project, c.what, {}));
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, QByteArray(c.printed)) << c.what.join(' ').toStdString();
    }
    // Red 256 is one past a byte's range, so it is refused as an argument error with exit 2 and
    // nothing printed.
    const CliRun bad = zvrctl(colourArgs(
        project, {QStringLiteral("send"), QStringLiteral("--red"), QStringLiteral("256")}, {}));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.out.isEmpty());
}

TEST(ZvrctlColour, AColourSentIsReadBackFromTheVirtualController) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    sim::VirtualBus bus;
    const auto members = sim::readProjectMembers(project);
    ASSERT_TRUE(members.ok());
    for (const sim::VirtualModule& m : members->modules)
        bus.modules().add(m);
    ASSERT_TRUE(bus.listen(0).ok());
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(bus.port());
    const CliRun sent = zvrctl(
        colourArgs(project,
                   {QStringLiteral("send"), QStringLiteral("--red"), QStringLiteral("12"),
                    QStringLiteral("--green"), QStringLiteral("34"), QStringLiteral("--blue"),
                    QStringLiteral("56"), QStringLiteral("--white"), QStringLiteral("78")},
                   tcp));
    ASSERT_EQ(sent.exitCode, 0) << sent.err.constData();
    // Waits until the controller holds 78 in its fourth colour value, which is the last of the
    // four values read back below.
    ASSERT_TRUE(waitUntil([&bus] { return bus.modules().find({3, 2})->light.colour[3] == 78; }));
    const CliRun read = zvrctl(colourArgs(project, {QStringLiteral("read")}, tcp));
    EXPECT_EQ(read.exitCode, 0) << read.err.constData();
    EXPECT_EQ(read.out, QByteArray("12 34 56 78\n"));
}
