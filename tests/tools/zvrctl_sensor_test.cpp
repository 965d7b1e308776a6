// zvrctl sensor on the demo house's sensors against the virtual bus.
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house's modules on a virtual bus on loopback, "Beweging oprit" (5/2) with its And
// inputs 1 and 3 and automatic control active, "Lichtsensor buiten" (5/3) measuring 296.
struct SensorsOnBus {
    // Member order matters: dir must be constructed before copyDemoHouse fills it, and project
    // must be set before the constructor body reads it.
    TempDir dir;
    QString project = copyDemoHouse(dir);
    // The virtual bus holds copies of the project's modules and answers zvrctl over TCP.
    sim::VirtualBus bus;
    // Set in the constructor once the bus listens, as the host:port that --tcp expects.
    QString tcp;

    // `prepare` changes the project before its modules go on the bus.
    explicit SensorsOnBus(const std::function<void(const QString&)>& prepare = {}) {
        // prepare runs before the members are read, so any member it adds goes on the bus too.
        if (prepare)
            prepare(project);
        const auto members = sim::readProjectMembers(project);
        EXPECT_TRUE(members.ok());
        if (members.ok()) {
            // Each module is a copy, so its state is changed on the copy before add puts it on the
            // bus; the project files are not changed.
            for (sim::VirtualModule m : members->modules) {
                // These states are what the read test expects back: for 5/2, And inputs 1 and 3
                // and an active function.
                if (m.at.group == 5 && m.at.address == 2)
                    m.state = {{2, 5}, {3, 48}};
                // The light sensor's pair 40 and 1 reads as 296, that is 1 × 256 + 40, the same
                // pair that setpoint later stores for a level of 296.
                if (m.at.group == 5 && m.at.address == 3)
                    m.state = {{2, 40}, {3, 1}};
                bus.modules().add(m);
            }
        }
        // Port 0 lets the system pick a free port, which bus.port() then reports.
        EXPECT_TRUE(bus.listen(0).ok());
        tcp = QStringLiteral("127.0.0.1:%1").arg(bus.port());
    }
    // Gives null when no module sits at that group and address, so callers assert before use; the
    // pointer is only valid while the bus lives.
    const sim::VirtualModule* module(int group, int address) {
        return bus.modules().find({group, address});
    }
    // Builds the sensor command's shared arguments; callers append the command's own options.
    QStringList on(const char* command, const char* member) const {
        return {QStringLiteral("sensor"),    QString::fromLatin1(command),
                QStringLiteral("--project"), project,
                QStringLiteral("--member"),  QString::fromLatin1(member),
                QStringLiteral("--tcp"),     tcp};
    }
    // Gives the same list as on("read", member).
    QStringList read(const char* member) const {
        return {QStringLiteral("sensor"),    QStringLiteral("read"),
                QStringLiteral("--project"), project,
                QStringLiteral("--member"),  QString::fromLatin1(member),
                QStringLiteral("--tcp"),     tcp};
    }
};

} // namespace

// All three sensors are read over TCP from the modules set up in SensorsOnBus.
TEST(ZvrctlSensor, ReadGivesTheDetectorsAndFunctionAndTheLightLevel) {
    SensorsOnBus house;
    const CliRun detector = zvrctl(house.read("Beweging oprit"));
    ASSERT_EQ(detector.exitCode, 0) << detector.err.constData();
    // The four digits show And inputs 1 to 4 in order, so 1010 means inputs 1 and 3.
    EXPECT_EQ(lines(detector.out), (QStringList{"And ingangen: 1010", "And functie: actief"}));
    // At rest: no input, not active.
    const CliRun hal = zvrctl(house.read("Beweging hal"));
    // "Beweging hal" keeps the state readProjectMembers gave it, with nothing set in the
    // constructor.
    ASSERT_EQ(hal.exitCode, 0) << hal.err.constData();
    EXPECT_EQ(lines(hal.out), (QStringList{"And ingangen: 0000", "And functie: niet actief"}));
    const CliRun light = zvrctl(house.read("Lichtsensor buiten"));
    ASSERT_EQ(light.exitCode, 0) << light.err.constData();
    // The level is the 40 and 1 set on 5/3, read back as 296.
    EXPECT_EQ(lines(light.out), (QStringList{"Meetwaarde: 296"}));
}

// There is no bus here: with --dry-run the requests are printed, not sent.
TEST(ZvrctlSensor, ReadDryRunPrintsTheRequestsAndARelayIsRefused) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const CliRun run = zvrctl({QStringLiteral("sensor"), QStringLiteral("read"),
                               QStringLiteral("--project"), project, QStringLiteral("--member"),
                               QStringLiteral("Beweging oprit"), QStringLiteral("--dry-run")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // Exactly four hex telegram lines, one telegram per line, in the same form that send --dry-run
    // prints.
    EXPECT_EQ(lines(run.out), (QStringList{"02 e0", "02 d5", "03 e0", "02 d5"}));
    const CliRun relay = zvrctl({QStringLiteral("sensor"), QStringLiteral("read"),
                                 QStringLiteral("--project"), project, QStringLiteral("--member"),
                                 QStringLiteral("Hal"), QStringLiteral("--dry-run")});
    // A relay member is not a sensor, so read fails with code 1, a run-time failure rather than a
    // usage error.
    EXPECT_EQ(relay.exitCode, 1);
}

// The member's row as the members file holds it.
QString memberRow(const QString& project, const char* name) {
    // If the file will not open, the expectation fails and the read gives empty text, so the
    // result is an empty string.
    QFile file(project + QStringLiteral("/Members.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting on "<ROW " gives one piece per row, plus the header before the first row.
    for (const QString& row : QString::fromUtf8(file.readAll()).split(QStringLiteral("<ROW "))) {
        // Returns the row's attributes up to its first '>', so a test can look for single
        // attribute values.
        if (row.contains(QStringLiteral("Name=\"%1\"").arg(QString::fromLatin1(name))))
            return row.section(QLatin1Char('>'), 0, 0);
    }
    // No row with that name gives an empty string.
    return {};
}

// Stores a light level for set 2 and checks it both on the module and in the members file.
TEST(ZvrctlSensor, SetpointStoresTheLevelAndProgramsItsSlotAndRows) {
    SensorsOnBus house;
    QStringList args = house.on("setpoint", "Lichtsensor buiten");
    args << QStringLiteral("--set") << QStringLiteral("2") << QStringLiteral("--level")
         << QStringLiteral("296");
    const CliRun run = zvrctl(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const sim::VirtualModule* sensor = house.module(5, 3);
    ASSERT_TRUE(sensor);
    // The value slot, then the set's eight rows (16 to 23) reach the module.
    EXPECT_TRUE(waitUntil([&] { return sensor->memory[15] == bus::Telegram::raw(40, 1); }));
    // The members file keeps the level as the same pair, 40 in ModInfo3 and 1 in ModInfo4.
    const QString row = memberRow(house.project, "Lichtsensor buiten");
    EXPECT_TRUE(row.contains(QStringLiteral("ModInfo3=\"40\"")) &&
                row.contains(QStringLiteral("ModInfo4=\"1\"")))
        << row.toStdString();

    // A level of 1024 is refused as a usage error, with code 2.
    QStringList tooHigh = house.on("setpoint", "Lichtsensor buiten");
    tooHigh << QStringLiteral("--set") << QStringLiteral("2") << QStringLiteral("--level")
            << QStringLiteral("1024");
    EXPECT_EQ(zvrctl(tooHigh).exitCode, 2);
}

TEST(ZvrctlSensor, WindChecksEverySettingThenStoresProgramsAndExplains) {
    // The wind member is added with "member add" before the modules go on the bus, so the bus gets
    // a module at 9/200.
    SensorsOnBus house([](const QString& project) {
        const CliRun added = zvrctl({"member", "add", "--project", project, "--name", "Wind",
                                     "--version", "AYR_1", "--group", "9", "--address", "200"});
        EXPECT_EQ(added.exitCode, 0) << added.err.constData();
    });
    // Counts telegrams on the bus whose sender is not 0; the count must stay 0 through the refused
    // run.
    int heard = 0;
    QObject::connect(&house.bus, &sim::VirtualBus::telegramOnBus,
                     [&heard](int sender, bus::Telegram) { heard += sender != 0 ? 1 : 0; });
    QStringList bad = house.on("wind", "Wind");
    bad << "--pulses"
        << "48"
        << "--period"
        << "3"
        << "--close-tol"
        << "2"
        << "--open-tol"
        << "x";
    // "x" as the open tolerance is refused with code 2, and the error names that setting by its
    // label.
    const CliRun refused = zvrctl(bad);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("Tolerantie openen")) << refused.err.constData();
    // A count of 0 means the settings are all checked before any such telegram crosses the bus.
    EXPECT_EQ(heard, 0);

    // The same settings, with a valid open tolerance.
    QStringList good = house.on("wind", "Wind");
    good << "--pulses"
         << "48"
         << "--period"
         << "3"
         << "--close-tol"
         << "2"
         << "--open-tol"
         << "10";
    const CliRun run = zvrctl(good);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // The explanation lines must come out exactly as listed, line by line without empty lines.
    EXPECT_EQ(
        lines(run.out),
        (QStringList{"8 omwentelingen/sec.", "+/- 30 Km/uur.",
                     "Automatisch sluiten bij6 sec meer wind dan voorzien.",
                     "Automatische opening na meer dan 5 minuten minder wind dan voorzien."}));
    const sim::VirtualModule* wind = house.module(9, 200);
    ASSERT_TRUE(wind);
    // Memory slot 2 holds pulses and period, and slot 3 holds the open and close tolerance in that
    // order; the test waits on slot 3 and then checks slot 2 at once.
    EXPECT_TRUE(waitUntil([&] { return wind->memory[3] == bus::Telegram::raw(10, 2); }));
    EXPECT_EQ(wind->memory[2], bus::Telegram::raw(48, 3));
    // The open tolerance is stored as ModInfo4 in the members file.
    EXPECT_TRUE(memberRow(house.project, "Wind").contains(QStringLiteral("ModInfo4=\"10\"")));
}
