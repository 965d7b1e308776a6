// zvrctl climate and zvrctl display on the demo house against the virtual bus.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house on a virtual bus on loopback; "Temperatuur living" (5/4) keeps comfort 2
// (22 degrees) at 20,5 degrees, its heating on.
struct ClimateOnBus : DemoHouseOnBus {
    // The third member of the options is called once for each module of the demo house. Returning
    // true keeps every one of them on the bus, and only the sensor at group 5, address 4 is
    // changed before it starts.
    ClimateOnBus()
        : DemoHouseOnBus({{}, {}, [](sim::VirtualModule& m) {
                              if (m.at.group == 5 && m.at.address == 4) {
                                  // Slot 6, the comfort number and the state are set together. The
                                  // store test below finds slot 6 rewritten, so this is the value
                                  // that slot starts from.
                                  m.memory[6] = bus::Telegram::raw(34, 44);
                                  m.climate.comfort = 2;
                                  m.state = {{26, 48}};
                              }
                              return true;
                          }}) {}
    // Appends the project, the member and the TCP address of this house's bus, so every call
    // reaches the same running bus. args is taken by value, so the caller's list stays as it was.
    QStringList command(QStringList args, const char* member) const {
        args << QStringLiteral("--project") << project << QStringLiteral("--member")
             << QString::fromLatin1(member) << QStringLiteral("--tcp") << tcp;
        return args;
    }
};

} // namespace

TEST(ZvrctlClimate, ShowPrintsTemperatureSetPointComfortAndHeatingState) {
    ClimateOnBus house;
    // Exit code 0 means success. Throughout these tests, 1 means the bus or the project gave a
    // failure and 2 means the arguments were refused. The captured stderr is printed when an
    // assertion fails.
    const CliRun run = zvrctl(house.command({"climate", "show"}, "Temperatuur living"));
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(lines(run.out),
              (QStringList{"Temp.: 20,5  Instelling: 22  Comfort: Dag  Toestand: Actief"}));

    // Comfort 1 chosen: the sensor follows, and its state file says so.
    const CliRun comfort = zvrctl(house.command({"climate", "comfort", "1"}, "Temperatuur living"));
    ASSERT_EQ(comfort.exitCode, 0) << comfort.err.constData();
    // The module's comfort is polled with waitUntil rather than read at once, since the change may
    // land after the command has returned.
    EXPECT_TRUE(waitUntil([&] { return house.bus.modules().find({5, 4})->climate.comfort == 1; }));
    const CliRun again = zvrctl(house.command({"climate", "show"}, "Temperatuur living"));
    ASSERT_EQ(again.exitCode, 0) << again.err.constData();
    // With comfort 1 the set point and the comfort name change, while the measured temperature and
    // the state stay the same.
    EXPECT_EQ(lines(again.out),
              (QStringList{"Temp.: 20,5  Instelling: 17  Comfort: Nacht  Toestand: Actief"}));

    // Not a temperature sensor.
    EXPECT_EQ(zvrctl(house.command({"climate", "show"}, "Vloerverwarming")).exitCode, 1);
}

TEST(ZvrctlClimate, ShowWithoutAnswerFailsAndDryRunPrintsTheRequests) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    // With --dry-run and no --tcp nothing is sent; each request is printed as two hex bytes per
    // line, and a show prints three of them.
    const CliRun dry = zvrctl(
        {"climate", "show", "--project", project, "--member", "Temperatuur living", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
    EXPECT_EQ(lines(dry.out), (QStringList{"04 55", "1a e0", "04 d5"}));
    // A bus on which the sensor is missing: no answer, said so.
    sim::VirtualBus empty;
    // Port 0 leaves the choice of port to the system, and port() gives the one actually taken.
    ASSERT_TRUE(empty.listen(0).ok());
    const CliRun silent =
        zvrctl({"climate", "show", "--project", project, "--member", "Temperatuur living", "--tcp",
                QStringLiteral("127.0.0.1:%1").arg(empty.port())});
    // With no module to answer, the command fails with 1 and says so on stderr.
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.err.contains("geen antwoord")) << silent.err.constData();
    // Comfort 5 is refused with exit code 2 even in a dry run, so the value is checked before any
    // request is printed.
    EXPECT_EQ(zvrctl({"climate", "comfort", "5", "--project", project, "--member",
                      "Temperatuur living", "--dry-run"})
                  .exitCode,
              2);
}

TEST(ZvrctlDisplay, TextIsProgrammedIntoTheDisplayAndStoredInItsRow) {
    ClimateOnBus house;
    // Adds a display member of version HVW_1 at group 5, address 20 to the project this bus runs.
    // find may still return null for that spot, hence the null check inside the wait.
    const CliRun added =
        zvrctl({"member", "add", "--project", house.project, "--name", "Thermostaat living",
                "--version", "HVW_1", "--group", "5", "--address", "20"});
    ASSERT_EQ(added.exitCode, 0) << added.err.constData();
    const CliRun run = zvrctl(house.command({"display", "text", "--comfort", "2", "--text", "Dag"},
                                            "Thermostaat living"));
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // The test waits for slot 23, and reads slots 20 to 22 only after it has arrived.
    EXPECT_TRUE(waitUntil([&] {
        const sim::VirtualModule* display = house.bus.modules().find({5, 20});
        return display && display->memory[23] == bus::Telegram::raw(32, 32);
    }));
    const sim::VirtualModule* display = house.bus.modules().find({5, 20});
    ASSERT_TRUE(display);
    EXPECT_EQ(display->memory[20], bus::Telegram::raw(68, 97));
    EXPECT_EQ(display->memory[21], bus::Telegram::raw(103, 32));
    EXPECT_EQ(display->memory[22], bus::Telegram::raw(32, 32));
    // The row of slot 20 holds the text with its blanks.
    QFile file(house.project + QStringLiteral("/HVW.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("DataName=\"Dag     \""))) << xml.toStdString();

    // Too long: refused before anything is stored or sent.
    const CliRun tooLong = zvrctl(
        house.command({"display", "text", "--save", "--text", "Opgeslagen"}, "Thermostaat living"));
    // "Opgeslagen" has ten characters, two more than the padded "Dag" row above, and is refused
    // with exit code 2.
    EXPECT_EQ(tooLong.exitCode, 2);
    const CliRun dry = zvrctl({"display", "text", "--man-temp", "--text", "Manueel", "--project",
                               house.project, "--member", "Thermostaat living", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
    // Only the first three printed requests are compared.
    EXPECT_EQ(lines(dry.out).mid(0, 3), (QStringList{"14 f5", "4d 61", "20 00"}));
}

TEST(ZvrctlClimate, SetPointComfortZeroAndStoredComfortsReachTheThermostat) {
    ClimateOnBus house;
    // A direct set point: the thermostat keeps it, without a comfort.
    const CliRun set = zvrctl(house.command({"climate", "setpoint", "21,5"}, "Temperatuur living"));
    ASSERT_EQ(set.exitCode, 0) << set.err.constData();
    // The set point 21,5 sets the module's direct flag and arrives in climate.setPoint as 43.
    EXPECT_TRUE(waitUntil([&] { return house.bus.modules().find({5, 4})->climate.direct; }));
    EXPECT_EQ(house.bus.modules().find({5, 4})->climate.setPoint, 43);
    const CliRun shown = zvrctl(house.command({"climate", "show"}, "Temperatuur living"));
    // With a direct set point, the comfort column shows 0 instead of a name.
    EXPECT_EQ(lines(shown.out),
              (QStringList{"Temp.: 20,5  Instelling: 21,5  Comfort: 0  Toestand: Actief"}));

    // The comforts stored in the member and the module, then "Dag" started: 22 degrees.
    const CliRun stored = zvrctl(
        house.command({"climate", "store", "12,22,17,17", "--start", "2"}, "Temperatuur living"));
    ASSERT_EQ(stored.exitCode, 0) << stored.err.constData();
    EXPECT_TRUE(waitUntil([&] { return house.bus.modules().find({5, 4})->climate.comfort == 2; }));
    const sim::VirtualModule* sensor = house.bus.modules().find({5, 4});
    // Storing the four comforts and starting comfort 2 clears the direct flag again.
    EXPECT_FALSE(sensor->climate.direct);
    // The numbers written into slots 6 and 7 reappear in the same order as ModInfo1 to ModInfo4 in
    // Members.xml below.
    EXPECT_EQ(sensor->memory[6], bus::Telegram::raw(24, 44));
    EXPECT_EQ(sensor->memory[7], bus::Telegram::raw(34, 34));
    const auto members = sim::readProjectMembers(house.project);
    // The members file must still read as a whole after the store.
    ASSERT_TRUE(members.ok());
    QFile file(house.project + QStringLiteral("/Members.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("ModInfo1=\"24\" ModInfo2=\"44\" ModInfo3=\"34\" "
                                            "ModInfo4=\"34\"")))
        << xml.toStdString();

    // Comfort 0 and the dry runs.
    const auto dry = [&house](QStringList args) {
        // Adds the project and the member but no --tcp, so each call only prints its requests.
        args << QStringLiteral("--project") << house.project << QStringLiteral("--member")
             << QStringLiteral("Temperatuur living") << QStringLiteral("--dry-run");
        return zvrctl(args);
    };
    EXPECT_EQ(lines(dry({"climate", "comfort", "0"}).out), (QStringList{"0a e0", "04 d5"}));
    // A point is accepted as well as a comma for the decimal part.
    EXPECT_EQ(lines(dry({"climate", "setpoint", "21.5"}).out),
              (QStringList{"2b 70", "2b c0", "04 b5"}));
    // 41 is refused with exit code 2, as is a store with three comforts instead of four.
    EXPECT_EQ(dry({"climate", "setpoint", "41"}).exitCode, 2);
    EXPECT_EQ(dry({"climate", "store", "12,22,17"}).exitCode, 2);
}
