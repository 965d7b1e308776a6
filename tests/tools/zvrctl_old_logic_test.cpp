// zvrctl ask and the loop pauses of zvrctl action on the demo house's older logic module
// ("Oude relais tuinhuis", 7/2) against the virtual bus.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "project_members.h"

#include <gtest/gtest.h>

#include <map>

using namespace zvr;
using namespace zvr::test;

namespace {

const QString kLogic = QStringLiteral("Oude relais tuinhuis");

// The demo house's modules on a virtual bus on loopback; the older logic module's And inputs
// 1 and 3 are on. Without `withLogic` that module is not on the bus.
// With `paced` the bus carries telegrams at its own rate, as `zvr-sim --pace` does.
struct LogicOnBus : DemoHouseOnBus {
    explicit LogicOnBus(bool withLogic = true, std::map<int, int> state = {{3, 5}},
                        bool paced = false)
        : DemoHouseOnBus({pacedOptions(paced), {}, [withLogic, state](sim::VirtualModule& m) {
                              const bool logic = m.at.group == 7 && m.at.address == 2;
                              if (logic)
                                  m.state = state;
                              return !logic || withLogic;
                          }}) {}
    static sim::BusOptions pacedOptions(bool paced) {
        sim::BusOptions o;
        o.paceTelegramsPerSecond = paced ? sim::kBusTelegramsPerSecond : 0;
        return o;
    }
    QStringList ask(int code) const {
        return {QStringLiteral("ask"),
                QStringLiteral("--project"),
                project,
                QStringLiteral("--member"),
                kLogic,
                QStringLiteral("--code"),
                QString::number(code),
                QStringLiteral("--tcp"),
                tcp};
    }
};

QVariant savedSlot(const QString& project, int slot, const QString& column) {
    auto rows = data::createProjectTableDefinition(QStringLiteral("cdsOldLogic"));
    if (!rows->loadFromFile(project + QStringLiteral("/OldLogic.xml")).ok())
        return {};
    for (bool more = rows->first(); more; more = rows->next()) {
        if (rows->value(QStringLiteral("ActionNr")).toInt() == slot &&
            rows->value(QStringLiteral("MemberID")).toString().endsWith(QStringLiteral("OuQ_")))
            return rows->value(column);
    }
    return {};
}

} // namespace

TEST(ZvrctlAsk, TheAndInputsOfTheOlderLogicModuleWithTheInputsTheyMark) {
    LogicOnBus house;
    const CliRun run = zvrctl(house.ask(3));
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(lines(run.out), (QStringList{"edAskAndIn: 5", "Ingangen actief: 1 3"}));
    // The Or inputs rest at 0.
    const CliRun orInputs = zvrctl(house.ask(4));
    ASSERT_EQ(orInputs.exitCode, 0) << orInputs.err.constData();
    EXPECT_EQ(lines(orInputs.out), (QStringList{"edAskOrIn: 0", "Ingangen actief: geen"}));
    // A code the window does not send is refused before anything is sent, naming those it does.
    const CliRun other = zvrctl(house.ask(5));
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.err.contains("its codes: 1, 3, 4, 6, 7, 8, 9, 19, 20, 23"))
        << other.err.constData();
    EXPECT_TRUE(other.out.isEmpty());
}

// The requests whose reply the window leaves to the bus monitor: sent as the window sends them,
// and the reply the bus carries printed as the monitor shows it, at the bus's own pace.
TEST(ZvrctlAsk, ARequestWhoseReplyOnlyTheBusMonitorShowsPrintsTheReply) {
    // The loop runs continuously (64) at position 12, 40 seconds into its timer.
    LogicOnBus house(true, {{6, 64}, {7, 12}, {8, 40}}, true);
    const struct {
        int code;
        const char* reply; // the monitor line up to its sender
    } cases[] = {
        {6, "System 0 64 - "},
        {7, "System 0 12 - "},
        {8, "System 0 40 - "},
        {9, "System 0 0 - "},
    };
    for (const auto& c : cases) {
        const CliRun run = zvrctl(house.ask(c.code));
        ASSERT_EQ(run.exitCode, 0) << c.code << " " << run.err.constData();
        const QStringList replies = lines(run.out);
        ASSERT_EQ(replies.size(), 1) << c.code << " " << run.out.constData();
        EXPECT_TRUE(replies.first().startsWith(QLatin1String(c.reply)))
            << c.code << " " << replies.first().toStdString();
    }
    // "Parameter1-8 opvragen": the module's first parameter byte.
    const CliRun parameters = zvrctl(house.ask(1));
    ASSERT_EQ(parameters.exitCode, 0) << parameters.err.constData();
    ASSERT_EQ(lines(parameters.out).size(), 1) << parameters.out.constData();
    EXPECT_TRUE(lines(parameters.out).first().startsWith(QLatin1String("System 0 ")));
    // The request goes out as the window sends it.
    const CliRun dry = zvrctl(
        {"ask", "--project", house.project, "--member", kLogic, "--code", "23", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
    EXPECT_EQ(lines(dry.out), (QStringList{"17 e0", "02 d7"}));
}

TEST(ZvrctlAsk, ARequestForTheMonitorThatGetsNoReplyExitsWithTheReason) {
    // The module is not on the bus.
    LogicOnBus house(false);
    const CliRun run = zvrctl(house.ask(7));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("geen antwoord")) << run.err.constData();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
}

TEST(ZvrctlAsk, NoReplyExitsWithTheReason) {
    LogicOnBus house(false);
    const CliRun run = zvrctl(house.ask(3));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("geen antwoord")) << run.err.constData();
    EXPECT_TRUE(run.out.isEmpty());
}

TEST(ZvrctlAction, APauseLineOfTheOlderLogicModuleAndTheRelay) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const CliRun run = zvrctl(
        {"action", "--project", project, "--member", kLogic, "--slot", "70", "--pause", "5s"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(savedSlot(project, 70, "ActionID").toString(), QStringLiteral("PAUZE85"));
    EXPECT_EQ(savedSlot(project, 70, "Function").toInt(), 224);
    EXPECT_TRUE(savedSlot(project, 70, "On_Off").toBool());
    EXPECT_TRUE(run.out.contains("Internal Pauze: 5 sec")) << run.out.constData();

    const CliRun minutes = zvrctl(
        {"action", "--project", project, "--member", "Hal", "--slot", "60", "--pause", "3min"});
    ASSERT_EQ(minutes.exitCode, 0) << minutes.err.constData();
    EXPECT_TRUE(minutes.out.contains("slot 60")) << minutes.out.constData();

    // The cycle's start is no loop line; a pause needs its unit.
    EXPECT_EQ(zvrctl({"action", "--project", project, "--member", kLogic, "--slot", "65", "--pause",
                      "5s"})
                  .exitCode,
              1);
    EXPECT_EQ(
        zvrctl({"action", "--project", project, "--member", kLogic, "--slot", "70", "--pause", "5"})
            .exitCode,
        2);
}
