// zvrctl on the demo house's older push-button module ("Oude drukknop tuinhuis", 7/1, kb_1.25)
// against the virtual bus: programming a contact by the version's rule, its edge by name, the
// refusal of a version without a rule, and a press that the relay follows.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "support/test_support.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

const QString kKnop = QStringLiteral("Oude drukknop tuinhuis");

// A missing module gives a default-constructed Telegram, so it compares equal to bus::Telegram{}.
bus::Telegram slotOf(sim::VirtualBus& bus, int group, int address, int slot) {
    const sim::VirtualModule* m = bus.modules().find({group, address});
    return m ? m->memory[static_cast<std::size_t>(slot)] : bus::Telegram{};
}

} // namespace

TEST(ZvrctlOldInput, ContactOneIsProgrammedByItsRuleAndAPressTogglesTheRelay) {
    DemoHouseOnBus house;
    // Slots 2-11 are ten slots of three telegrams each, as the output line reports.
    const CliRun program = zvrctl(QStringList{QStringLiteral("program")} + house.on(kKnop) +
                                  QStringList{QStringLiteral("--slots"), QStringLiteral("2-11")});
    ASSERT_EQ(program.exitCode, 0) << program.err.constData();
    EXPECT_TRUE(program.out.contains("10 slots, 30 telegrams")) << program.out.constData();
    // Slots 2 and 3 are read right after zvrctl exits, without waiting.
    EXPECT_EQ(slotOf(house.bus, 7, 1, 2), bus::Telegram::raw(2, 0x27));
    EXPECT_EQ(slotOf(house.bus, 7, 1, 3), bus::Telegram::raw(0x82, 0));

    // "I" of contact 1: the module sends its Toggle; the older relay at 7/2 follows.
    const bool before = house.bus.modules().find({7, 2})->output;
    const CliRun press =
        zvrctl({QStringLiteral("send"), QStringLiteral("ds"), QStringLiteral("7"),
                QStringLiteral("--group"), QStringLiteral("7"), QStringLiteral("--address"),
                QStringLiteral("1"), QStringLiteral("--tcp"), house.tcp});
    ASSERT_EQ(press.exitCode, 0) << press.err.constData();
    EXPECT_TRUE(waitUntil([&] { return house.bus.modules().find({7, 2})->output != before; }));
}

TEST(ZvrctlOldInput, TheEdgeIsSetByItsNameFromTheModulesEdgeList) {
    DemoHouseOnBus house;
    const CliRun run =
        zvrctl({QStringLiteral("action"), QStringLiteral("--project"), house.project,
                QStringLiteral("--member"), kKnop, QStringLiteral("--slot"), QStringLiteral("4"),
                QStringLiteral("--function"), QStringLiteral("Set"), QStringLiteral("--target"),
                QStringLiteral("Oude relais tuinhuis"), QStringLiteral("--edge"),
                QStringLiteral("Uitgang")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // The edge is checked in the saved InOld.xml, not in the command's output.
    auto rows = data::createProjectTableDefinition(QStringLiteral("cdsInOld"));
    ASSERT_TRUE(rows->loadFromFile(house.project + QStringLiteral("/InOld.xml")).ok());
    // flank stays -1 when no row matches, which fails the check against 9.
    int flank = -1;
    for (bool more = rows->first(); more; more = rows->next()) {
        if (rows->value(QStringLiteral("ActionNr")).toInt() == 4 &&
            rows->value(QStringLiteral("MemberID")).toString().endsWith(QStringLiteral("Oukb")))
            flank = rows->value(QStringLiteral("Flank")).toInt();
    }
    // The name Uitgang is stored as the number 9.
    EXPECT_EQ(flank, 9);
    const CliRun unknown =
        zvrctl({QStringLiteral("action"), QStringLiteral("--project"), house.project,
                QStringLiteral("--member"), kKnop, QStringLiteral("--slot"), QStringLiteral("4"),
                QStringLiteral("--function"), QStringLiteral("Set"), QStringLiteral("--target"),
                QStringLiteral("Oude relais tuinhuis"), QStringLiteral("--edge"),
                QStringLiteral("Pulsen")});
    // An unknown edge name fails with exit 1, and the message includes Uitgang.
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("Uitgang")) << unknown.err.constData();
}

TEST(ZvrctlOldInput, AVersionWithoutARuleIsRefusedAndNothingIsSent) {
    DemoHouseOnBus house;
    QFile members(house.project + QStringLiteral("/Members.xml"));
    ASSERT_TRUE(members.open(QIODevice::ReadOnly));
    QByteArray text = members.readAll();
    members.close();
    // Checking for the attribute first makes sure the replace below changes something.
    ASSERT_TRUE(text.contains("Version=\"kb_1.25\""));
    // kb_8 is a version that zvrctl has no programming rule for.
    text.replace("Version=\"kb_1.25\"", "Version=\"kb_8\"");
    ASSERT_TRUE(members.open(QIODevice::WriteOnly | QIODevice::Truncate));
    members.write(text);
    members.close();

    const CliRun program = zvrctl(QStringList{QStringLiteral("program")} + house.on(kKnop));
    EXPECT_NE(program.exitCode, 0);
    EXPECT_TRUE(program.err.contains("Geen programmeerregel voor versie kb_8: niets verzonden."))
        << program.err.constData();
    // Slot 2 of 7/1 is still a default Telegram, so no program telegram reached the module.
    EXPECT_EQ(slotOf(house.bus, 7, 1, 2), bus::Telegram{});
}
