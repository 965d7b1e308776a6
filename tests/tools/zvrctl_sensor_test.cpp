// zvrctl sensor on the demo house's sensors against the virtual bus.
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

QString copyDemoHouse(const TempDir& dir) {
    const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT));
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), dir.file(name));
    return dir.path();
}

QStringList lines(const QByteArray& out) {
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The demo house's modules on a virtual bus on loopback, "Beweging oprit" (5/2) with its And
// inputs 1 and 3 and automatic control active, "Lichtsensor buiten" (5/3) measuring 296.
struct SensorsOnBus {
    TempDir dir;
    QString project = copyDemoHouse(dir);
    sim::VirtualBus bus;
    QString tcp;

    SensorsOnBus() {
        const auto members = sim::readProjectMembers(project);
        EXPECT_TRUE(members.ok());
        if (members.ok()) {
            for (sim::VirtualModule m : members->modules) {
                if (m.at.group == 5 && m.at.address == 2)
                    m.state = {{2, 5}, {3, 48}};
                if (m.at.group == 5 && m.at.address == 3)
                    m.state = {{2, 40}, {3, 1}};
                bus.modules().add(m);
            }
        }
        EXPECT_TRUE(bus.listen(0).ok());
        tcp = QStringLiteral("127.0.0.1:%1").arg(bus.port());
    }
    QStringList read(const char* member) const {
        return {QStringLiteral("sensor"),    QStringLiteral("read"),
                QStringLiteral("--project"), project,
                QStringLiteral("--member"),  QString::fromLatin1(member),
                QStringLiteral("--tcp"),     tcp};
    }
};

} // namespace

TEST(ZvrctlSensor, ReadGivesTheDetectorsAndFunctionAndTheLightLevel) {
    SensorsOnBus house;
    const CliRun detector = zvrctl(house.read("Beweging oprit"));
    ASSERT_EQ(detector.exitCode, 0) << detector.err.constData();
    EXPECT_EQ(lines(detector.out), (QStringList{"And ingangen: 1010", "And functie: actief"}));
    // At rest: no input, not active.
    const CliRun hal = zvrctl(house.read("Beweging hal"));
    ASSERT_EQ(hal.exitCode, 0) << hal.err.constData();
    EXPECT_EQ(lines(hal.out), (QStringList{"And ingangen: 0000", "And functie: niet actief"}));
    const CliRun light = zvrctl(house.read("Lichtsensor buiten"));
    ASSERT_EQ(light.exitCode, 0) << light.err.constData();
    EXPECT_EQ(lines(light.out), (QStringList{"Meetwaarde: 296"}));
}

TEST(ZvrctlSensor, ReadDryRunPrintsTheRequestsAndARelayIsRefused) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const CliRun run = zvrctl({QStringLiteral("sensor"), QStringLiteral("read"),
                               QStringLiteral("--project"), project, QStringLiteral("--member"),
                               QStringLiteral("Beweging oprit"), QStringLiteral("--dry-run")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(lines(run.out), (QStringList{"02 e0", "02 d5", "03 e0", "02 d5"}));
    const CliRun relay = zvrctl({QStringLiteral("sensor"), QStringLiteral("read"),
                                 QStringLiteral("--project"), project, QStringLiteral("--member"),
                                 QStringLiteral("Hal"), QStringLiteral("--dry-run")});
    EXPECT_EQ(relay.exitCode, 1);
}
