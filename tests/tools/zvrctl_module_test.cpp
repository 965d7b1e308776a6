// zvrctl program and readout on a relay member of the demo house against the virtual bus.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"
#include "reports/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house in a temporary folder, its members' modules on a virtual bus that listens on
// loopback; `heard` counts the telegrams tools put on the bus.
// The demo house on the bus, counting what the tool puts on it.
struct HouseOnBus : DemoHouseOnBus {
    int heard = 0;

    explicit HouseOnBus(sim::BusOptions options = {}) : DemoHouseOnBus({options, {}, {}}) {
        QObject::connect(&bus, &sim::VirtualBus::telegramOnBus,
                         [this](int sender, bus::Telegram) { heard += sender != 0 ? 1 : 0; });
    }
};

// A bus interface on loopback that hands back every telegram (as the interface does) to modules
// that store what is programmed, and that goes away after `dropAfter` telegrams on its first
// connection.
struct DroppingInterface {
    QTcpServer server;
    sim::VirtualModules modules;
    int dropAfter = 0;
    int connections = 0;
    int telegrams = 0;

    explicit DroppingInterface(int afterTelegrams) : dropAfter(afterTelegrams) {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                const bool drops = connections++ == 0;
                auto pending = std::make_shared<QByteArray>();
                auto closed = std::make_shared<bool>(false);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
                    *pending += socket->readAll();
                    while (pending->size() >= 2 && !*closed) {
                        const auto t = bus::Telegram::raw(static_cast<quint8>(pending->at(0)),
                                                          static_cast<quint8>(pending->at(1)));
                        pending->remove(0, 2);
                        modules.hear(1, t);
                        ++telegrams;
                        const char echo[2] = {static_cast<char>(t.byte0),
                                              static_cast<char>(t.byte1)};
                        socket->write(echo, 2);
                        if (drops && telegrams == dropAfter) {
                            // The echoes written so far still reach the tool.
                            *closed = true;
                            socket->disconnectFromHost();
                            return;
                        }
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString tcp() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }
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
    const CliRun notBuilt = zvrctl({QStringLiteral("program"), QStringLiteral("--project"), project,
                                    QStringLiteral("--member"), QStringLiteral("Touchscreen hal"),
                                    QStringLiteral("--dry-run")});
    EXPECT_EQ(notBuilt.exitCode, 1);
    EXPECT_TRUE(notBuilt.out.isEmpty());
    EXPECT_TRUE(notBuilt.err.contains("TGPNSetting")) << notBuilt.err.constData();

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
    HouseOnBus house;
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

// At the bus's own rate the replies of one slot range are still coming in when the range is
// complete: the next range's session must not count them as its own.
TEST(ZvrctlReadout, AWholeRelayReadsOkAtTheBussOwnPace) {
    sim::BusOptions paced;
    paced.paceTelegramsPerSecond = sim::kBusTelegramsPerSecond;
    HouseOnBus house(paced);
    const QStringList target = house.on(QStringLiteral("Hal"));
    const CliRun program = zvrctl(QStringList{QStringLiteral("program")} + target);
    ASSERT_EQ(program.exitCode, 0) << program.err.constData();
    ASSERT_TRUE(waitUntil([&] { return house.heard == 375; })) << house.heard;

    const CliRun readout = zvrctl(QStringList{QStringLiteral("readout")} + target);
    EXPECT_EQ(readout.exitCode, 0) << readout.err.constData();
    EXPECT_TRUE(readout.err.isEmpty()) << readout.err.constData();
    const QStringList slotLines = lines(readout.out);
    ASSERT_EQ(slotLines.size(), 1 + 6 + 8 + 6 + 8 + 81);
    for (const QString& line : slotLines)
        EXPECT_TRUE(line.endsWith(QLatin1String("  Ok"))) << line.toStdString();
}

TEST(ZvrctlMemberMove, TheProgrammedModuleMovesOnTheBusAndReadsOkAtItsNewPlace) {
    HouseOnBus house;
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

// The whole demo house: every member with a slot image programmed in address order, the others
// listed as skipped; read back all Ok; a slot changed in one module is named, and only that.
TEST(ZvrctlCommissioning, ProgramAllThenReadoutAllIsOkAndNamesAChangedSlot) {
    HouseOnBus house;
    const QStringList all = {QStringLiteral("--project"), house.project, QStringLiteral("--all"),
                             QStringLiteral("--tcp"), house.tcp};
    // The telegrams a dry run of the same selection prints, one a line.
    const CliRun dryRun =
        zvrctl({QStringLiteral("program"), QStringLiteral("--project"), house.project,
                QStringLiteral("--all"), QStringLiteral("--dry-run")});
    ASSERT_EQ(dryRun.exitCode, 0) << dryRun.err.constData();
    const QRegularExpression telegram(QStringLiteral("^[0-9a-f]{2} [0-9a-f]{2}$"));
    int expected = 0;
    for (const QString& line : lines(dryRun.out))
        expected += telegram.match(line).hasMatch() ? 1 : 0;
    ASSERT_GT(expected, 0);
    const CliRun program = zvrctl(QStringList{QStringLiteral("program")} + all);
    ASSERT_EQ(program.exitCode, 0) << program.err.constData();
    EXPECT_TRUE(program.out.contains("skipped Touchscreen hal: TGPNSetting"))
        << program.out.constData();
    EXPECT_FALSE(program.out.contains("skipped Oude thermometer kelder"))
        << program.out.constData();
    EXPECT_FALSE(program.out.contains("skipped Klokmodule")) << program.out.constData();
    EXPECT_FALSE(program.out.contains("skipped Temperatuur living")) << program.out.constData();
    EXPECT_FALSE(program.out.contains("skipped Hal")) << program.out.constData();
    EXPECT_EQ(house.heard, expected) << "every telegram of the dry run went out";

    auto readoutJson = [&](int expectedExit) {
        const CliRun run = zvrctl(QStringList{QStringLiteral("readout")} + all +
                                  QStringList{QStringLiteral("--format"), QStringLiteral("json")});
        EXPECT_EQ(run.exitCode, expectedExit) << run.err.constData();
        return QJsonDocument::fromJson(run.out).array();
    };
    const QJsonArray first = readoutJson(0);
    int compared = 0;
    for (const QJsonValue& v : first) {
        const QJsonObject m = v.toObject();
        if (m.contains(QStringLiteral("skipped")))
            continue;
        ++compared;
        EXPECT_GT(m[QStringLiteral("slotsRead")].toInt(), 0)
            << m["member"].toString().toStdString();
        EXPECT_EQ(m[QStringLiteral("ok")], m[QStringLiteral("slotsRead")]);
        EXPECT_EQ(m[QStringLiteral("notAnswered")].toInt(), 0);
    }
    EXPECT_GE(compared, 2);

    // Another tool changes slot 44 of Hal (1/5).
    house.bus.modules().apply({{1, 5}, 44, bus::Telegram::raw(9, 0x31)});
    const QJsonArray second = readoutJson(1);
    QStringList differing;
    for (const QJsonValue& v : second) {
        const QJsonObject m = v.toObject();
        for (const QJsonValue& d : m[QStringLiteral("differences")].toArray())
            differing << QStringLiteral("%1 slot %2 module %3")
                             .arg(m[QStringLiteral("member")].toString())
                             .arg(d[QStringLiteral("slot")].toInt())
                             .arg(d[QStringLiteral("module")].toString());
    }
    EXPECT_EQ(differing, QStringList{QStringLiteral("Hal slot 44 module 09 31")});

    // The same in text and csv, by member and slot.
    for (const char* format : {"text", "csv"}) {
        const CliRun run =
            zvrctl(QStringList{QStringLiteral("readout")} + house.on(QStringLiteral("Hal")) +
                   QStringList{QStringLiteral("--member"), QStringLiteral("Keuken"),
                               QStringLiteral("--format"), QString::fromLatin1(format)});
        EXPECT_EQ(run.exitCode, 1) << format;
        EXPECT_TRUE(run.out.contains("44")) << run.out.constData();
        EXPECT_TRUE(run.out.contains("09 31")) << run.out.constData();
    }

    // --report prints the comparison, every member of it, through the report engine.
    const QString pdf = house.dir.file(QStringLiteral("vergelijking.pdf"));
    const CliRun printed =
        zvrctl(QStringList{QStringLiteral("readout")} + house.on(QStringLiteral("Hal")) +
               QStringList{QStringLiteral("--member"), QStringLiteral("Keuken"),
                           QStringLiteral("--report"), pdf});
    EXPECT_EQ(printed.exitCode, 1) << printed.err.constData();
    const auto text = readPdfText(readFileBytes(pdf));
    EXPECT_TRUE(text.isPdf);
    EXPECT_TRUE(text.all().contains(QStringLiteral("Keuken"))) << "the Ok member is named too";
    EXPECT_TRUE(text.all().contains(QStringLiteral("09 31")));
}

// A link that drops half-way keeps the point reached; --resume continues there and the modules
// end as a full run leaves them; the point is gone when the run completes.
TEST(ZvrctlCommissioning, ResumeAfterADroppedLinkContinuesAtTheRightSlot) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    const QStringList members = {QStringLiteral("--project"), project,
                                 QStringLiteral("--member"),  QStringLiteral("Hal"),
                                 QStringLiteral("--member"),  QStringLiteral("Keuken")};
    // What a full run sends, stored by modules that hear all of it.
    const CliRun dry = zvrctl(QStringList{QStringLiteral("program")} + members +
                              QStringList{QStringLiteral("--dry-run")});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
    sim::VirtualModules full;
    const QStringList sent = lines(dry.out);
    for (const QString& hex : sent) {
        const QByteArray b = QByteArray::fromHex(hex.toLatin1());
        full.hear(1, bus::Telegram::raw(static_cast<quint8>(b[0]), static_cast<quint8>(b[1])));
    }
    ASSERT_GT(sent.size(), 375);

    // Past the first member (375 telegrams) and in the middle of a slot.
    DroppingInterface bus(400);
    const QString resumeFile = QDir(project).filePath(QStringLiteral("zvrctl-program.resume"));
    const QStringList args = QStringList{QStringLiteral("program")} + members +
                             QStringList{QStringLiteral("--tcp"), bus.tcp()};
    const CliRun dropped = zvrctl(args);
    EXPECT_EQ(dropped.exitCode, 1);
    EXPECT_TRUE(dropped.err.contains("closed during member")) << dropped.err.constData();
    ASSERT_TRUE(QFile::exists(resumeFile));
    EXPECT_EQ(bus.telegrams, 400);

    const CliRun resumed = zvrctl(args + QStringList{QStringLiteral("--resume")});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err.constData();
    EXPECT_FALSE(QFile::exists(resumeFile));
    // Only the slots that had not gone out whole are sent again: at most one slot repeated.
    EXPECT_LE(bus.telegrams, sent.size() + 3);
    EXPECT_GE(bus.telegrams, sent.size());
    for (const sim::VirtualModule* m : full.all()) {
        const sim::VirtualModule* got = bus.modules.find(m->at);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->memory, m->memory) << m->at.group << "/" << m->at.address;
    }

    const CliRun nothing = zvrctl(args + QStringList{QStringLiteral("--resume")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_TRUE(nothing.err.contains("nothing to resume")) << nothing.err.constData();
}
