// zvrctl program and readout on a relay member of the demo house against the virtual bus.
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"
#include "reports/pdf_text.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house in a temporary folder, its members' modules on a virtual bus that listens on
// loopback; `heard` counts the telegrams tools put on the bus.
struct DemoHouseOnBus {
    TempDir dir;
    QString project = copyDemoHouse(dir);
    sim::VirtualBus bus;
    QString tcp;
    int heard = 0;

    DemoHouseOnBus() {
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
    // --project, --member and --tcp for a command on that member.
    QStringList on(const QString& member) const {
        return {QStringLiteral("--project"), project, QStringLiteral("--member"), member,
                QStringLiteral("--tcp"),     tcp};
    }
};

} // namespace

TEST(ZvrctlProgram, DryRunPrintsTheMembersRowsAsProgModuleSendsThem) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const CliRun run =
        zvrctl({QStringLiteral("program"), QStringLiteral("--project"), project,
                QStringLiteral("--member"), QStringLiteral("Hal"), QStringLiteral("--slots"),
                QStringLiteral("2-43"), QStringLiteral("--dry-run")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QStringList telegrams = lines(run.out);
    ASSERT_EQ(telegrams.size(), 42 * 3);
    // Hal is group 1, address 5; slot 2 holds the relay timer as "Program Timerwaarde" writes
    // it (ModInfo1 3), slot 43 a Reset of the kitchen relay (group 1, address 1).
    EXPECT_EQ(telegrams.mid(0, 3), (QStringList{"05 f1", "03 00", "02 00"}));
    EXPECT_EQ(telegrams.mid(3, 3), (QStringList{"05 f1", "00 00", "03 00"}));
    EXPECT_EQ(telegrams.mid(123, 3), (QStringList{"05 f1", "01 11", "2b 00"}));

    // Hal is a KXW_3: its parameters live in slot 126, which no row may overwrite.
    const CliRun whole =
        zvrctl({QStringLiteral("program"), QStringLiteral("--project"), project,
                QStringLiteral("--member"), QStringLiteral("Hal"), QStringLiteral("--dry-run")});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.constData();
    const QStringList all = lines(whole.out);
    ASSERT_EQ(all.size(), 125 * 3);
    for (qsizetype i = 2; i < all.size(); i += 3)
        EXPECT_NE(all[i], QStringLiteral("7e 00"));

    // A module type whose slot image is not built yet sends nothing and says which type.
    const CliRun notBuilt =
        zvrctl({QStringLiteral("program"), QStringLiteral("--project"), project,
                QStringLiteral("--member"), QStringLiteral("Sfeerlicht eetkamer"),
                QStringLiteral("--dry-run")});
    EXPECT_EQ(notBuilt.exitCode, 1);
    EXPECT_TRUE(notBuilt.out.isEmpty());
    EXPECT_TRUE(notBuilt.err.contains("TGlo2P")) << notBuilt.err.constData();

    // A motion detector: its timer into slot 2 and the rows of slots 4 to 15, nothing else.
    const CliRun detector = zvrctl({QStringLiteral("program"), QStringLiteral("--project"), project,
                                    QStringLiteral("--member"), QStringLiteral("Beweging oprit"),
                                    QStringLiteral("--dry-run")});
    ASSERT_EQ(detector.exitCode, 0) << detector.err.constData();
    const QStringList sent = lines(detector.out);
    QStringList slotTelegrams;
    for (qsizetype i = 2; i < sent.size(); i += 3)
        slotTelegrams << sent[i];
    QStringList expected = {QStringLiteral("02 00")};
    for (int slot = 4; slot <= 15; ++slot)
        expected << QStringLiteral("%1 00").arg(slot, 2, 16, QLatin1Char('0'));
    EXPECT_EQ(slotTelegrams, expected);

    const CliRun unknown =
        zvrctl({QStringLiteral("program"), QStringLiteral("--project"), project,
                QStringLiteral("--member"), QStringLiteral("Geen"), QStringLiteral("--dry-run")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(zvrctl({QStringLiteral("program"), QStringLiteral("--member"), QStringLiteral("Hal")})
                  .exitCode,
              2);
}

TEST(ZvrctlReadout, AProgrammedRelayReadsOkEverySlotAndAChangedSlotNietOk) {
    DemoHouseOnBus house;
    auto& bus = house.bus;
    const QStringList target = house.on(QStringLiteral("Hal"));
    const CliRun program = zvrctl(QStringList{QStringLiteral("program")} + target);
    ASSERT_EQ(program.exitCode, 0) << program.err.constData();
    EXPECT_TRUE(program.out.startsWith("programmed Hal: 125 slots, 375 telegrams"));
    ASSERT_TRUE(waitUntil([&] { return house.heard == 375; })) << house.heard;

    const CliRun readout = zvrctl(QStringList{QStringLiteral("readout")} + target);
    EXPECT_EQ(readout.exitCode, 0) << readout.err.constData();
    const QStringList slotLines = lines(readout.out);
    ASSERT_EQ(slotLines.size(), 1 + 6 + 8 + 6 + 8 + 81);
    for (const QString& line : slotLines)
        EXPECT_TRUE(line.endsWith(QLatin1String("  Ok"))) << line.toStdString();
    EXPECT_TRUE(slotLines.contains(QStringLiteral("slot 43  module 01 11  project 01 11  Ok")));

    // Another tool changes slot 44; only that slot reads Niet Ok, and the status says so.
    bus.modules().apply({{1, 5}, 44, bus::Telegram::raw(9, 0x31)});
    const CliRun changed = zvrctl(QStringList{QStringLiteral("readout")} + target +
                                  QStringList{QStringLiteral("--slots"), QStringLiteral("42-50")});
    EXPECT_EQ(changed.exitCode, 1);
    const QStringList changedLines = lines(changed.out);
    ASSERT_EQ(changedLines.size(), 9);
    for (const QString& line : changedLines)
        EXPECT_EQ(line.endsWith(QLatin1String("Niet Ok")),
                  line.startsWith(QLatin1String("slot 44")))
            << line.toStdString();
}

TEST(ZvrctlMemberMove, TheProgrammedModuleMovesOnTheBusAndReadsOkAtItsNewPlace) {
    DemoHouseOnBus house;
    auto& bus = house.bus;
    const QString& project = house.project;
    const QString& tcp = house.tcp;
    const QStringList hal = house.on(QStringLiteral("Hal"));
    const CliRun program = zvrctl(QStringList{QStringLiteral("program")} + hal);
    ASSERT_EQ(program.exitCode, 0) << program.err.constData();
    ASSERT_TRUE(waitUntil([&] { return house.heard == 375; })) << house.heard;

    // Hal (1/5) moves to 3/30: the module takes its slots along, and a read-out at the place
    // the project now names finds every slot as programmed, but for slot 52: it aims at Hal
    // itself, so the project now names the new place there while the module still holds the
    // old one (rows aimed at a moved member are programmed again).
    const CliRun move =
        zvrctl({QStringLiteral("member"), QStringLiteral("move"), QStringLiteral("--project"),
                project, QStringLiteral("--member"), QStringLiteral("Hal"),
                QStringLiteral("--group"), QStringLiteral("3"), QStringLiteral("--address"),
                QStringLiteral("30"), QStringLiteral("--tcp"), tcp});
    ASSERT_EQ(move.exitCode, 0) << move.err.constData();
    EXPECT_TRUE(move.out.contains("Hal: 3/30\n4 action rows aim at Hal (BTQ 1, KXW 1, PXR 2): "
                                  "program their modules again"))
        << move.out.constData();
    ASSERT_TRUE(waitUntil([&] { return bus.modules().find({3, 30}) != nullptr; }));
    EXPECT_EQ(bus.modules().find({1, 5}), nullptr);

    const CliRun readout = zvrctl(QStringList{QStringLiteral("readout")} + hal +
                                  QStringList{QStringLiteral("--slots"), QStringLiteral("42-60")});
    EXPECT_EQ(readout.exitCode, 1) << readout.err.constData();
    const QStringList slotLines = lines(readout.out);
    ASSERT_EQ(slotLines.size(), 19);
    for (const QString& line : slotLines) {
        if (line.startsWith(QLatin1String("slot 52 ")))
            EXPECT_EQ(line, QStringLiteral("slot 52  module 05 11  project 1e 13  Niet Ok"));
        else
            EXPECT_TRUE(line.endsWith(QLatin1String("  Ok"))) << line.toStdString();
    }
}

TEST(ZvrctlReadout, AModuleThatDoesNotAnswerFailsWithoutHanging) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    sim::VirtualBus bus; // no modules: nobody answers
    ASSERT_TRUE(bus.listen(0).ok());
    const CliRun readout =
        zvrctl({QStringLiteral("readout"), QStringLiteral("--project"), project,
                QStringLiteral("--member"), QStringLiteral("Hal"), QStringLiteral("--slots"),
                QStringLiteral("3"), QStringLiteral("--tcp"),
                QStringLiteral("127.0.0.1:%1").arg(bus.port())});
    EXPECT_EQ(readout.exitCode, 1);
    EXPECT_TRUE(readout.err.contains("geen antwoord")) << readout.err.constData();
}

TEST(ZvrctlPrintRelayLogic, WritesTheLogicOfOneRelayMemberOrOfEvery) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const struct {
        const char* list;
        const char* file;
        const char* title;
    } cases[] = {{"kxw-and", "KXW_AND.PDF", "And functie"},
                 {"kxw-or", "KXW_OR.PDF", "Or functie"},
                 {"kxw-loop", "KXW_LOOP.PDF", "Loop functie"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const QString path = project + QLatin1Char('/') + QLatin1String(c.file);
        const CliRun run = zvrctl({QStringLiteral("print"), QString::fromLatin1(c.list),
                                   QStringLiteral("--project"), project, QStringLiteral("--member"),
                                   QStringLiteral("Hal")});
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.out.contains(path.toUtf8())) << run.out.constData();
        const auto pdf = readPdfText(readFileBytes(path));
        ASSERT_TRUE(pdf.isPdf);
        EXPECT_TRUE(pdf.all().contains(QLatin1String(c.title)));
        EXPECT_TRUE(pdf.all().contains(QStringLiteral("Hal")));
        EXPECT_TRUE(run.out.contains(": 1 members")) << run.out.constData();
    }
    // Without a member: every relay member of the house, to the file named.
    const QString elsewhere = dir.file(QStringLiteral("loop.pdf"));
    const CliRun all =
        zvrctl({QStringLiteral("print"), QStringLiteral("kxw-loop"), QStringLiteral("--project"),
                project, QStringLiteral("--out"), elsewhere});
    ASSERT_EQ(all.exitCode, 0) << all.err.constData();
    EXPECT_FALSE(all.out.contains(": 1 members")) << all.out.constData();
    const auto pdf = readPdfText(readFileBytes(elsewhere));
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Keuken")));
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Hal")));

    // A member that is no relay module writes nothing.
    const QString wrong = dir.file(QStringLiteral("wrong.pdf"));
    const CliRun notRelay = zvrctl(
        {QStringLiteral("print"), QStringLiteral("kxw-and"), QStringLiteral("--project"), project,
         QStringLiteral("--member"), QStringLiteral("Geen"), QStringLiteral("--out"), wrong});
    EXPECT_EQ(notRelay.exitCode, 1);
    EXPECT_FALSE(QFile::exists(wrong));
}

TEST(ZvrctlPrintButtons, WritesTheRegistersOfOnePushButtonMemberOrOfEvery) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const QString path = project + QStringLiteral("/BTQ.PDF");
    const CliRun run =
        zvrctl({QStringLiteral("print"), QStringLiteral("btq"), QStringLiteral("--project"),
                project, QStringLiteral("--member"), QStringLiteral("Drukknop keuken")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains(path.toUtf8() + ": 1 members, 34 rows")) << run.out.constData();
    const auto pdf = readPdfText(readFileBytes(path));
    ASSERT_TRUE(pdf.isPdf);
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Drukknoppen")));
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Drukknop keuken")));
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Kort drukken")));
    EXPECT_FALSE(pdf.all().contains(QStringLiteral("Drukknop living")));

    const QString elsewhere = dir.file(QStringLiteral("knoppen.pdf"));
    const CliRun all =
        zvrctl({QStringLiteral("print"), QStringLiteral("btq"), QStringLiteral("--project"),
                project, QStringLiteral("--out"), elsewhere});
    ASSERT_EQ(all.exitCode, 0) << all.err.constData();
    EXPECT_TRUE(
        readPdfText(readFileBytes(elsewhere)).all().contains(QStringLiteral("Drukknop living")));

    // A relay member is no push-button member: nothing is written.
    const QString wrong = dir.file(QStringLiteral("wrong.pdf"));
    const CliRun relay = zvrctl({QStringLiteral("print"), QStringLiteral("btq"),
                                 QStringLiteral("--project"), project, QStringLiteral("--member"),
                                 QStringLiteral("Keuken"), QStringLiteral("--out"), wrong});
    EXPECT_EQ(relay.exitCode, 1);
    EXPECT_FALSE(QFile::exists(wrong));
}
