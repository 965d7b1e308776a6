// Every zvrctl command that names a member takes the member of that MemberID, or the one member
// of that name: a name two members carry is refused with both MemberIDs, and nothing is written
// or sent.
#include "project_members.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "support/folder_tree.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string_view>

#include <functional>

using namespace zvr;
using namespace zvr::test;

namespace {

// The status of a refused member name, as zvrctl action and zvrctl member give it.
constexpr int kRefused = 1;

const QString kHal = QStringLiteral("10054336934HaKX");      // relay 1/5
const QString kKeuken = QStringLiteral("1001417250KeKX");    // relay 1/1, named "Hal" here
const QString kLiving = QStringLiteral("50045335670TeHV");   // thermostat 5/4
const QString kBadkamer = QStringLiteral("5005541391TeHV");  // thermostat 5/5, "Temperatuur living"
const QString kClock = QStringLiteral("60015450512KlAG");    // clock module 6/1
const QString kOldRelay = QStringLiteral("70025757617OuQ_"); // older relay 7/2

std::unique_ptr<data::Table> loadMembers(const QString& project) {
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    EXPECT_TRUE(members->loadFromFile(project + QStringLiteral("/Members.xml")).ok());
    return members;
}

void rename(const QString& project, const QString& memberId, const QString& name) {
    auto members = loadMembers(project);
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), memberId));
    ASSERT_TRUE(members->setValue(QStringLiteral("Name"), name));
    ASSERT_TRUE(members->post().ok());
    ASSERT_TRUE(members->saveToFile(project + QStringLiteral("/Members.xml")).ok());
}

// A second member of a type under a name the project has already; its MemberID.
QString addNamesake(const QString& project, const char* name, const char* version, int group,
                    int address) {
    const CliRun added =
        zvrctl({"member", "add", "--project", project, "--name", QString::fromLatin1(name),
                "--version", QString::fromLatin1(version), "--group", QString::number(group),
                "--address", QString::number(address)});
    EXPECT_EQ(added.exitCode, 0) << added.err.constData();
    return QString::fromUtf8(added.out).section(QLatin1Char('\t'), 0, 0);
}

QList<int> modInfos(const QString& project, const QString& memberId) {
    auto members = loadMembers(project);
    QList<int> values;
    if (!members->locate(QStringLiteral("MemberID"), memberId))
        return values;
    for (int n = 1; n <= 4; ++n)
        values << members->value(QStringLiteral("ModInfo%1").arg(n)).toInt();
    return values;
}

// The demo house, its legacy lines with it, where two relays are named "Hal", two thermostats
// "Temperatuur living", two clock modules "Klokmodule" and two older relays "Oude relais
// tuinhuis"; its modules on a virtual bus on loopback.
struct Namesakes {
    TempDir dir;
    QString project = dir.file(QStringLiteral("project"));
    QString clock2;
    QString oldRelay2;
    sim::VirtualBus bus;
    QString tcp;
    int heard = 0;

    Namesakes() {
        QDir().mkpath(project);
        const QDir demo(QStringLiteral(ZVR_EXAMPLE_PROJECT));
        for (const QString& name : demo.entryList(QDir::Files))
            QFile::copy(demo.filePath(name), project + QLatin1Char('/') + name);
        QDir(project).mkpath(QStringLiteral("ZVRConversionFiles"));
        const QDir legacy(demo.filePath(QStringLiteral("ZVRConversionFiles")));
        for (const QString& name : legacy.entryList(QDir::Files))
            QFile::copy(legacy.filePath(name),
                        project + QStringLiteral("/ZVRConversionFiles/") + name);
        rename(project, kKeuken, QStringLiteral("Hal"));
        rename(project, kBadkamer, QStringLiteral("Temperatuur living"));
        clock2 = addNamesake(project, "Klokmodule", "AGD_82", 6, 2);
        oldRelay2 = addNamesake(project, "Oude relais tuinhuis", "Q_1_5", 7, 9);

        const auto members = sim::readProjectMembers(project);
        EXPECT_TRUE(members.ok());
        if (members.ok()) {
            for (const sim::VirtualModule& m : members->modules)
                bus.modules().add(m);
        }
        EXPECT_TRUE(bus.listen(0).ok());
        tcp = QStringLiteral("127.0.0.1:%1").arg(bus.port());
        QObject::connect(&bus, &sim::VirtualBus::telegramOnBus,
                         [this](int sender, bus::Telegram) { heard += sender != 0 ? 1 : 0; });
    }
};

} // namespace

TEST(ZvrctlMemberResolver, ANameTwoMembersCarryIsRefusedAndTheMemberIdDoesTheWork) {
    Namesakes house;
    ASSERT_FALSE(house.clock2.isEmpty());
    ASSERT_FALSE(house.oldRelay2.isEmpty());
    const QString& project = house.project;
    int heardBefore = 0; // the telegrams on the bus before the run with the MemberID

    struct Case {
        const char* command;
        QStringList args; // without --project and --member
        QString name;     // carried by both candidates
        QStringList candidates;
        QString memberId;  // the member the work is asked for
        bool changesFiles; // with the MemberID
        std::function<void(const CliRun&)> didTheWork;
    };
    const QList<Case> cases = {
        {"climate store",
         {"climate", "store", "12,22,17,17", "--tcp", house.tcp},
         "Temperatuur living",
         {kLiving, kBadkamer},
         kBadkamer,
         true,
         [&](const CliRun&) {
             EXPECT_EQ(modInfos(project, kBadkamer), (QList<int>{24, 44, 34, 34}));
             EXPECT_NE(modInfos(project, kLiving), (QList<int>{24, 44, 34, 34}));
         }},
        {"climate show",
         {"climate", "show", "--dry-run"},
         "temperatuur LIVING",
         {kLiving, kBadkamer},
         kBadkamer,
         false,
         [](const CliRun& run) { EXPECT_EQ(lines(run.out).value(0), QStringLiteral("05 55")); }},
        {"clock set",
         {"clock", "set", "--time", "2026-03-14 15:09:26", "--dry-run"},
         "Klokmodule",
         {kClock, house.clock2},
         house.clock2,
         false,
         [](const CliRun& run) {
             const QStringList sent = lines(run.out);
             ASSERT_FALSE(sent.isEmpty());
             EXPECT_TRUE(sent.first().startsWith(QLatin1String("02 f6"))) << run.out.constData();
         }},
        {"program --dry-run",
         {"program", "--slots", "42-45", "--dry-run"},
         "Hal",
         {kHal, kKeuken},
         kHal,
         false,
         [](const CliRun& run) {
             // Slot 43 of the hall's relay (1/5): a Reset of the kitchen's.
             EXPECT_EQ(lines(run.out).mid(3, 3), (QStringList{"05 f1", "01 11", "2b 00"}));
         }},
        {"program",
         {"program", "--slots", "42-45", "--tcp", house.tcp},
         "Hal",
         {kHal, kKeuken},
         kHal,
         false,
         [&](const CliRun& run) {
             EXPECT_TRUE(run.out.startsWith("programmed Hal: 4 slots, 12 telegrams"))
                 << run.out.constData();
             EXPECT_TRUE(waitUntil([&] { return house.heard == heardBefore + 12; }))
                 << house.heard - heardBefore;
         }},
        // Reads back what the row before programmed into the hall's module; the kitchen's
        // (1/1) holds nothing, and its rows there are empty.
        {"readout",
         {"readout", "--slots", "42-45", "--tcp", house.tcp},
         "Hal",
         {kHal, kKeuken},
         kHal,
         false,
         [](const CliRun& run) {
             const QStringList slotLines = lines(run.out);
             EXPECT_EQ(slotLines.size(), 4) << run.out.constData();
             for (const QString& line : slotLines)
                 EXPECT_TRUE(line.endsWith(QLatin1String("  Ok"))) << line.toStdString();
             EXPECT_TRUE(
                 slotLines.contains(QStringLiteral("slot 43  module 01 11  project 01 11  Ok")))
                 << run.out.constData();
         }},
        {"import logic",
         {"import", "logic", "--part", "and"},
         "Oude relais tuinhuis",
         {kOldRelay, house.oldRelay2},
         kOldRelay,
         true,
         [&](const CliRun& run) {
             EXPECT_TRUE(
                 lines(run.out).contains(QStringLiteral("7 rows changed, 0 left to the lookup")))
                 << run.out.constData();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const QMap<QString, QByteArray> before = treeOf(project);
        heardBefore = house.heard;
        const CliRun refused =
            zvrctl(c.args + QStringList{"--project", project, "--member", c.name});
        EXPECT_EQ(refused.exitCode, kRefused) << refused.err.constData();
        EXPECT_TRUE(refused.err.contains("2 members are named")) << refused.err.constData();
        for (const QString& id : c.candidates)
            EXPECT_TRUE(refused.err.contains(id.toUtf8())) << refused.err.constData();
        EXPECT_TRUE(refused.out.isEmpty()) << refused.out.constData();
        const QStringList touched = changedFiles(before, project);
        EXPECT_TRUE(touched.isEmpty()) << "a refused command leaves the project as it was: "
                                       << touched.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(house.heard, heardBefore) << "a refused command sends nothing";

        const CliRun run =
            zvrctl(c.args + QStringList{"--project", project, "--member", c.memberId});
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        c.didTheWork(run);
        if (!c.changesFiles) {
            QStringList written = changedFiles(before, project);
            // A program or a read-out on the bus keeps what it taught about the modules (their
            // known images, saved with a version of their own); no table of the project
            // changes.
            if (c.command == std::string_view("program") ||
                c.command == std::string_view("readout")) {
                EXPECT_TRUE(written.removeAll(QStringLiteral("ModuleImages.json")) == 1)
                    << written.join(QStringLiteral(", ")).toStdString();
                written.removeIf([](const QString& file) {
                    return file.startsWith(QLatin1String("Versies/")) &&
                           (file.endsWith(QLatin1String("/ModuleImages.json.z")) ||
                            file.endsWith(QLatin1String("/index.json")));
                });
            }
            EXPECT_TRUE(written.isEmpty()) << "a dry run or a read-out writes nothing: "
                                           << written.join(QStringLiteral(", ")).toStdString();
        }
    }
}
