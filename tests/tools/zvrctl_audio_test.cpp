// zvrctl audio and display on the demo house's gateway "Muziek" (GWK24 at 6/10, its zones at
// 6/11 to 6/13) and a music display added to it, against the virtual bus.
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "project_members.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// Each test builds its own copy of the demo house in a temporary folder and adds a display member
// "Muziek keuken" of version AVQ_1 at 6/20. Every project member is then loaded as a module on a
// virtual bus that listens on loopback. dir must stay declared before project: members initialise
// in declaration order, and project is copied into dir.
struct AudioOnBus {
    TempDir dir;
    QString project = copyDemoHouse(dir);
    sim::VirtualBus bus;
    // Host and port for --tcp, filled in only after the bus listens.
    QString tcp;

    AudioOnBus() {
        const CliRun added =
            zvrctl({"member", "add", "--project", project, "--name", "Muziek keuken", "--version",
                    "AVQ_1", "--group", "6", "--address", "20"});
        EXPECT_EQ(added.exitCode, 0) << added.err.constData();
        // Read after the add, so the new display at 6/20 joins the demo house's modules on the
        // bus. EXPECT is used here, so a failed step still lets the test go on and report later
        // failures.
        const auto members = sim::readProjectMembers(project);
        EXPECT_TRUE(members.ok());
        if (members.ok()) {
            for (const sim::VirtualModule& m : members->modules)
                bus.modules().add(m);
        }
        // Port 0 leaves the choice of port to the listen call; the actual port is read back
        // through bus.port() for tcp.
        EXPECT_TRUE(bus.listen(0).ok());
        tcp = QStringLiteral("127.0.0.1:%1").arg(bus.port());
    }
    // Looks only in group 6. Callers dereference the result at once, so the address must be one of
    // the loaded modules, such as 10, 11, 13 or 20.
    const sim::VirtualModule* module(int address) { return bus.modules().find({6, address}); }
    // Puts --project and --member right after the command words and the given tail after them. A
    // subcommand and its options, such as "volume up --tcp ...", therefore go in tail.
    CliRun run(QStringList args, const char* member, QStringList tail = {}) {
        args << QStringLiteral("--project") << project << QStringLiteral("--member")
             << QString::fromLatin1(member) << tail;
        return zvrctl(args);
    }
};

} // namespace

TEST(ZvrctlAudio, ZoneCommandsReachTheZoneAndTheTableTheMainModule) {
    AudioOnBus house;
    const CliRun input =
        house.run({"audio", "zone"}, "Muziek Zone 2", {"input", "3", "--tcp", house.tcp});
    ASSERT_EQ(input.exitCode, 0) << input.err.constData();
    const CliRun volume =
        house.run({"audio", "zone"}, "Muziek Zone 2", {"volume", "up", "--tcp", house.tcp});
    ASSERT_EQ(volume.exitCode, 0) << volume.err.constData();
    // The test polls until one volume step has reached zone module 6/11. The input, sent by the
    // earlier run, is then checked without waiting.
    ASSERT_TRUE(waitUntil([&] { return house.module(11)->zone.volume == 1; }));
    EXPECT_EQ(house.module(11)->zone.input, 3);

    // The ArtSound window offers no mute: refused, nothing sent.
    const CliRun mute = house.run({"audio", "zone"}, "Muziek Zone 2", {"mute", "on", "--dry-run"});
    // Exit code 1 with empty standard output: the refusal comes before any telegram is printed.
    EXPECT_EQ(mute.exitCode, 1);
    EXPECT_TRUE(mute.out.isEmpty());

    // "Muziek Zone 4" (ModInfo5 9, ModInfo6 3): slots 9 and 10 of the main module 6/10.
    const CliRun dry = house.run({"audio", "table"}, "Muziek Zone 4", {"--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
    // Two slots, three lines each. The first line names module 0x0a = 10, the second holds the
    // slot's two bytes and the third the slot number, 0x09 then 0x0a. This matches memory[9] = 1,2
    // and memory[10] = 3,4, checked below.
    EXPECT_EQ(lines(dry.out), (QStringList{"0a f6", "01 02", "09 00", "0a f6", "03 04", "0a 00"}));
    const CliRun table = house.run({"audio", "table"}, "Muziek Zone 4", {"--tcp", house.tcp});
    ASSERT_EQ(table.exitCode, 0) << table.err.constData();
    // Slot 10 is the later of the two, so once it holds 3,4 slot 9 is checked without another
    // wait.
    ASSERT_TRUE(
        waitUntil([&] { return house.module(10)->memory[10] == bus::Telegram::raw(3, 4); }));
    EXPECT_EQ(house.module(10)->memory[9], bus::Telegram::raw(1, 2));
}

// `zvrctl program` takes a gateway member's conversion table as "Prog Omzettingstabel
// kanaalnummers" programs it: a zone's table into the main module.
TEST(ZvrctlProgram, AGatewayMembersTableGoesWhereTheWindowProgramsIt) {
    AudioOnBus house;
    const CliRun button = house.run({"audio", "table"}, "Muziek Zone 4", {"--dry-run"});
    ASSERT_EQ(button.exitCode, 0) << button.err.constData();
    const CliRun dry = house.run({"program"}, "Muziek Zone 4", {"--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
    // The program dry run must print exactly the audio table's lines.
    EXPECT_EQ(lines(dry.out), lines(button.out));

    const CliRun zone = house.run({"program"}, "Muziek Zone 4", {"--tcp", house.tcp});
    ASSERT_EQ(zone.exitCode, 0) << zone.err.constData();
    ASSERT_TRUE(
        waitUntil([&] { return house.module(10)->memory[10] == bus::Telegram::raw(3, 4); }));
    EXPECT_EQ(house.module(10)->memory[9], bus::Telegram::raw(1, 2));
    // 13 is "Muziek Zone 4"'s own address; its slot 9 must stay empty.
    EXPECT_EQ(house.module(13)->memory[9], bus::Telegram{}) << "not into the zone's address";

    // The whole house: the gateway and each of its zones write their table into 6/10.
    const CliRun all = zvrctl({"program", "--project", house.project, "--all", "--tcp", house.tcp});
    ASSERT_EQ(all.exitCode, 0) << all.err.constData();
    // No Muziek member may be skipped in the whole-house run.
    EXPECT_FALSE(all.out.contains("skipped Muziek")) << all.out.constData();
    ASSERT_TRUE(waitUntil([&] { return house.module(10)->memory[6] == bus::Telegram::raw(3, 4); }));
    for (const int slot : {3, 5, 7, 9})
        EXPECT_EQ(house.module(10)->memory[slot], bus::Telegram::raw(1, 2)) << slot;
}

TEST(ZvrctlProgram, AGatewayTableWhoseMainModuleIsNoBusAddressIsRefusedNamingTheMember) {
    AudioOnBus house;
    // "Muziek Zone 4" at 13 with a zone offset of 20: the main module would be at -7.
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    const QString file = house.project + QStringLiteral("/Members.xml");
    ASSERT_TRUE(members->loadFromFile(file).ok());
    bool found = false;
    // Walks every row, so a second "Muziek Zone 4" would be edited too; found proves at least one
    // row matched.
    for (bool more = members->first(); more; more = members->next()) {
        if (members->value(QStringLiteral("Name")).toString() == QLatin1String("Muziek Zone 4")) {
            ASSERT_TRUE(members->setValue(QStringLiteral("ModInfo6"), 20));
            // post commits the edited row before saveToFile writes the table back to Members.xml.
            ASSERT_TRUE(members->post().ok());
            found = true;
        }
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(members->saveToFile(file).ok());
    // Both commands must refuse alike: exit 1, nothing on standard output, and an error naming the
    // member and the subtraction.
    for (const char* command : {"program", "audio table"}) {
        // Splits "audio table" into its two command words; "program" stays one word.
        const CliRun run = house.run(QString::fromLatin1(command).split(QLatin1Char(' ')),
                                     "Muziek Zone 4", {"--dry-run"});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_TRUE(run.out.isEmpty()) << command << run.out.constData();
        EXPECT_TRUE(run.err.contains("Muziek Zone 4")) << run.err.constData();
        EXPECT_TRUE(run.err.contains("13 - ModInfo6 20 = -7")) << run.err.constData();
    }
}

TEST(ZvrctlAudio, DisplayTextProgramsAChannelsLinesAndKeepsThemInTheRows) {
    AudioOnBus house;
    const CliRun text = house.run({"display", "text"}, "Muziek keuken",
                                  {"--channel", "2", "--line1", "Radio", "--tcp", house.tcp});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    ASSERT_TRUE(
        waitUntil([&] { return house.module(20)->memory[35] == bus::Telegram::raw(' ', '2'); }));
    EXPECT_EQ(house.module(20)->memory[28], bus::Telegram::raw('R', 'a'));
    EXPECT_EQ(house.module(20)->memory[30], bus::Telegram::raw('o', ' '));

    auto rows = data::createProjectTableDefinition(QStringLiteral("cdsAVQ"));
    ASSERT_TRUE(rows->loadFromFile(house.project + QStringLiteral("/AVQ.xml")).ok());
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 28));
    EXPECT_EQ(rows->value(QStringLiteral("DataName")).toString(), QStringLiteral("Radio   "));
    EXPECT_EQ(rows->value(QStringLiteral("ActionID")).toString(), QStringLiteral("DATAW"));
    // Line 2 not given: sent and kept as the member's row holds it (the new member's "KANAAL 2").
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 29));
    EXPECT_EQ(rows->value(QStringLiteral("DataName")).toString(), QStringLiteral("KANAAL 2"));

    // A line of nine characters and a gateway are refused.
    EXPECT_EQ(house
                  .run({"display", "text"}, "Muziek keuken",
                       {"--off", "--line1", "123456789", "--dry-run"})
                  .exitCode,
              2);
    // A nine-character line fails with 2, as wrong arguments do; the gateway "Muziek" is refused
    // with 1.
    EXPECT_EQ(
        house.run({"display", "text"}, "Muziek", {"--off", "--line1", "x", "--dry-run"}).exitCode,
        1);
}

TEST(ZvrctlAudio, DisplayTextKeepsTheLineNotGiven) {
    AudioOnBus house;
    // Both lines are set first, so each case below has a stored other line to keep.
    const CliRun both =
        house.run({"display", "text"}, "Muziek keuken",
                  {"--channel", "2", "--line1", "Radio", "--line2", "FM", "--tcp", house.tcp});
    ASSERT_EQ(both.exitCode, 0) << both.err.constData();
    // Channel 2 of the display at 6/20: line 1 in slots 28 to 31 and row 28, line 2 in slots 32
    // to 35 and row 29.
    const struct {
        const char* option;
        const char* text;
        QStringList keptSlot; // the kept line's first slot as it goes out
        int keptRow;
        const char* keptName;
    } cases[] = {
        {"--line1", "Jazz", {"14 f6", "46 4d", "20 00"}, 29, "FM      "},
        {"--line2", "Pop", {"14 f6", "4a 61", "1c 00"}, 28, "Jazz    "},
    };
    for (const auto& c : cases) {
        const QStringList given = {"--channel", "2", QString::fromLatin1(c.option),
                                   QString::fromLatin1(c.text)};
        const CliRun dry =
            house.run({"display", "text"}, "Muziek keuken", given + QStringList{"--dry-run"});
        ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
        // Joining with '|' checks that the kept slot's three lines appear together, in order,
        // somewhere in the dry run.
        EXPECT_TRUE(
            lines(dry.out).join(QLatin1Char('|')).contains(c.keptSlot.join(QLatin1Char('|'))))
            << c.option << ": " << dry.out.constData();
        const CliRun one = house.run({"display", "text"}, "Muziek keuken",
                                     given + QStringList{"--tcp", house.tcp});
        ASSERT_EQ(one.exitCode, 0) << one.err.constData();
        // Reloaded from AVQ.xml on each pass, so the row reflects what the TCP run just saved.
        auto rows = data::createProjectTableDefinition(QStringLiteral("cdsAVQ"));
        ASSERT_TRUE(rows->loadFromFile(house.project + QStringLiteral("/AVQ.xml")).ok());
        ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), c.keptRow));
        EXPECT_EQ(rows->value(QStringLiteral("DataName")).toString(),
                  QString::fromLatin1(c.keptName))
            << c.option;
    }
}
