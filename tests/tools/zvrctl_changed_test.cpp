// Programming only what changed: each module's last known image in the project folder, the
// members out of date after a change, `program --changed` and `readout --changed`, and what a
// dropped link or a differing read-out leaves.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "modules/commissioning.h"
#include "modules/member_module.h"
#include "modules/module_state.h"
#include "modules/slot_image.h"
#include "project/known_images.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zvr;
using namespace zvr::test;
using zvr::modules::ModuleState;

namespace {

QString copyDemoWithLegacy(const TempDir& dir) {
    const QString project = copyDemoHouse(dir);
    const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT "/ZVRConversionFiles"));
    QDir(project).mkpath(QStringLiteral("ZVRConversionFiles"));
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), project + QStringLiteral("/ZVRConversionFiles/") + name);
    return project;
}

// Every member's module known to hold its whole image, as after a full program.
void learnWholeHouse(const QString& project) {
    modules::HeadlessProject house;
    ASSERT_TRUE(house.open(project).ok());
    const auto all = modules::chooseMembers(house, modules::MemberSelection{true, {}, {}});
    ASSERT_TRUE(all.ok());
    project::KnownImages known;
    for (const modules::ChosenMember& who : *all) {
        const modules::MemberImage image = modules::memberImage(house, who);
        if (image.skipped.isEmpty())
            modules::learnProgrammed(known, image.member, image.image,
                                     QDateTime::currentDateTimeUtc());
    }
    ASSERT_TRUE(project::saveKnownImages(project, known, QStringLiteral("program --all")).ok());
}

// The members that are not current: "Name: unknown" or "Name: 44 45" (the slots out of
// date), in address order.
QStringList notCurrent(const QString& project) {
    modules::HeadlessProject house;
    EXPECT_TRUE(house.open(project).ok());
    const auto known = project::KnownImages::load(project);
    EXPECT_TRUE(known.ok());
    const auto all = modules::chooseMembers(house, modules::MemberSelection{true, {}, {}});
    QStringList out;
    for (const modules::ChosenMember& who : *all) {
        const modules::MemberImage image = modules::memberImage(house, who);
        if (!image.skipped.isEmpty())
            continue;
        const modules::MemberState state = modules::memberState(*known, image.member, image.image);
        if (state.state == ModuleState::Unknown) {
            out << who.name + QStringLiteral(": unknown");
        } else if (state.state == ModuleState::OutOfDate) {
            QStringList numbers;
            for (const modules::SlotValue& v : state.changed)
                numbers << QString::number(v.slot);
            out << who.name + QStringLiteral(": ") + numbers.join(QLatin1Char(' '));
        }
    }
    return out;
}

// What a program of the changed slots sends, member by member in address order, as the core
// builds it.
QStringList changedTelegrams(const QString& project) {
    modules::HeadlessProject house;
    EXPECT_TRUE(house.open(project).ok());
    const auto known = project::KnownImages::load(project);
    const auto all = modules::chooseMembers(house, modules::MemberSelection{true, {}, {}});
    QStringList out;
    for (const modules::ChosenMember& who : *all) {
        const modules::MemberImage image = modules::memberImage(house, who);
        if (!image.skipped.isEmpty())
            continue;
        const modules::MemberState state = modules::memberState(*known, image.member, image.image);
        for (const bus::Telegram& t :
             modules::programImage(*image.type, image.member, image.image, state.changed))
            out << t.toHex();
    }
    return out;
}

QStringList telegramLines(const QByteArray& out) {
    static const QRegularExpression telegram(QStringLiteral("^[0-9a-f]{2} [0-9a-f]{2}$"));
    QStringList found;
    for (const QString& line : lines(out)) {
        if (telegram.match(line).hasMatch())
            found << line;
    }
    return found;
}

// A bus interface on loopback that hands every telegram back and stores what is programmed;
// its first connection goes away after `dropAfter` telegrams (0: never).
struct EchoInterface {
    QTcpServer server;
    sim::VirtualModules modules;
    int dropAfter = 0;
    int connections = 0;
    int telegrams = 0;

    explicit EchoInterface(int afterTelegrams = 0) : dropAfter(afterTelegrams) {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                const bool drops = connections++ == 0 && dropAfter > 0;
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

QStringList args(std::initializer_list<const char*> words, const QString& project) {
    QStringList out;
    for (const char* w : words)
        out << (QLatin1String(w) == QLatin1String("DIR") ? project : QString::fromUtf8(w));
    return out;
}

} // namespace

// Each way a slot changes makes exactly the affected slots out of date (a moved member's own
// module unknown); the dry run of `program --changed` prints exactly their sequences, and
// after the program every member is current.
TEST(ZvrctlChanged, EachWayASlotChangesMakesExactlyThoseSlotsOutOfDate) {
    const struct {
        const char* name;
        std::function<void(const QString& project)> change;
        QStringList outOfDate;
    } cases[] = {
        {"a row stored by a window",
         [](const QString& project) {
             modules::HeadlessProject house;
             ASSERT_TRUE(house.open(project).ok());
             ASSERT_TRUE(house.selectMember(QStringLiteral("Hal")).ok());
             // Slot 43: a Reset of the kitchen becomes a Set.
             ASSERT_TRUE(house.storeRowFields(43, {{QStringLiteral("Function"), 48}}).ok());
         },
         {QStringLiteral("Hal: 43")}},
        {"zvrctl action",
         [](const QString& project) {
             const CliRun run =
                 zvrctl(args({"action", "--project", "DIR", "--member", "Hal", "--slot", "44",
                              "--function", "btnSet", "--target", "Garage"},
                             project));
             ASSERT_EQ(run.exitCode, 0) << run.err.constData();
         },
         {QStringLiteral("Hal: 44")}},
        {"an import",
         [](const QString& project) {
             const CliRun run = zvrctl(args({"import", "logic", "--project", "DIR", "--member",
                                             "Oude relais tuinhuis", "--part", "and"},
                                            project));
             ASSERT_EQ(run.exitCode, 0) << run.err.constData();
         },
         // Seven rows written; three of them already held those bytes.
         {QStringLiteral("Oude relais tuinhuis: 8 9 13 14")}},
        {"a member move",
         [](const QString& project) {
             const CliRun run =
                 zvrctl(args({"member", "move", "--project", "DIR", "--member", "Garage", "--group",
                              "1", "--address", "40", "--project-only"},
                             project));
             ASSERT_EQ(run.exitCode, 0) << run.err.constData();
         },
         // The rows that name it by its place, and its own module at the new place.
         // (Hal's slot 48 and the push-button register 19 of "Drukknop hal").
         {QStringLiteral("Hal: 48"), QStringLiteral("Garage: unknown"),
          QStringLiteral("Drukknop hal: 19")}},
        {"a removal's detach",
         [](const QString& project) {
             const CliRun run = zvrctl(
                 args({"member", "remove", "--project", "DIR", "--member", "Garage"}, project));
             ASSERT_EQ(run.exitCode, 0) << run.err.constData();
         },
         // The same rows emptied: the register loses its edge byte as well.
         {QStringLiteral("Hal: 48"), QStringLiteral("Drukknop hal: 19 20")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString project = copyDemoWithLegacy(dir);
        learnWholeHouse(project);
        ASSERT_TRUE(notCurrent(project).isEmpty());
        c.change(project);
        EXPECT_EQ(notCurrent(project).join(QStringLiteral("; ")).toStdString(),
                  c.outOfDate.join(QStringLiteral("; ")).toStdString());

        const QStringList expected = changedTelegrams(project);
        const CliRun dry = zvrctl(
            args({"program", "--project", "DIR", "--all", "--changed", "--dry-run"}, project));
        ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
        EXPECT_EQ(lines(dry.out), expected);
        EXPECT_EQ(telegramLines(dry.out), expected) << "nothing but the sequences";
        EXPECT_FALSE(expected.isEmpty());

        EchoInterface bus;
        const CliRun program =
            zvrctl(args({"program", "--project", "DIR", "--all", "--changed", "--tcp"}, project) +
                   QStringList{bus.tcp()});
        ASSERT_EQ(program.exitCode, 0) << program.err.constData();
        EXPECT_EQ(bus.telegrams, expected.size());
        EXPECT_TRUE(notCurrent(project).isEmpty());
    }
}

// A link that drops part-way: the slots that went out whole are current, the slot it cut and
// the slots never sent are out of date, and `--changed` (or `--resume` with it) sends just
// those, after which every member is current.
TEST(ZvrctlChanged, ADroppedLinkLeavesTheUnsentSlotsOutOfDateAndChangedFinishesThem) {
    const struct {
        const char* name;
        QStringList extra;
    } cases[] = {{"--changed", {}}, {"--changed --resume", {QStringLiteral("--resume")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString project = copyDemoHouse(dir);
        learnWholeHouse(project);
        for (const char* slot : {"44", "45", "46"}) {
            const CliRun run =
                zvrctl(args({"action", "--project", "DIR", "--member", "Hal", "--slot", slot,
                             "--function", "btnSet", "--target", "Garage"},
                            project));
            ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        }
        // Keuken's slot 43 too, so the run holds two members.
        const CliRun keuken =
            zvrctl(args({"action", "--project", "DIR", "--member", "Keuken", "--slot", "43",
                         "--function", "btnSet", "--target", "Garage", "--on"},
                        project));
        ASSERT_EQ(keuken.exitCode, 0) << keuken.err.constData();
        const QStringList before = notCurrent(project);
        ASSERT_EQ(before.size(), 2) << before.join(QStringLiteral("; ")).toStdString();
        const QStringList all = changedTelegrams(project);

        // Keuken's slot and Hal's first go out whole, Hal's second is cut after its second
        // telegram.
        EchoInterface bus(3 + 3 + 2);
        const QStringList program =
            args({"program", "--project", "DIR", "--all", "--changed", "--tcp"}, project) +
            QStringList{bus.tcp()};
        const CliRun dropped = zvrctl(program);
        EXPECT_EQ(dropped.exitCode, 1);
        EXPECT_TRUE(dropped.err.contains("closed during member Hal")) << dropped.err.constData();
        const QStringList after = notCurrent(project);
        EXPECT_EQ(after, QStringList{QStringLiteral("Hal: 45 46")});

        const CliRun finished = zvrctl(program + c.extra);
        ASSERT_EQ(finished.exitCode, 0) << finished.err.constData();
        EXPECT_EQ(bus.telegrams, all.size() + 2) << "the cut slot again, nothing else";
        EXPECT_TRUE(notCurrent(project).isEmpty());
        for (const sim::VirtualModule* m : bus.modules.all()) {
            if (m->at.group == 1 && m->at.address == 5) {
                EXPECT_EQ(m->memory[45], bus::Telegram::raw(7, 0x31));
                EXPECT_EQ(m->memory[46], bus::Telegram::raw(7, 0x31));
            }
        }
    }
}

// The demo house programmed whole on the virtual bus; three actions changed: the dry run of
// `program --changed --all` prints only those three slots' sequences, `member list --state`
// marks the three members, and after programming them every slot reads back Ok. A slot changed
// behind the project's back and read back is no longer taken as current.
TEST(ZvrctlChanged, ThreeChangedActionsProgrammedAloneReadBackOk) {
    DemoHouseOnBus house;
    int heard = 0;
    QObject::connect(&house.bus, &sim::VirtualBus::telegramOnBus,
                     [&heard](int sender, bus::Telegram) { heard += sender != 0 ? 1 : 0; });
    const QStringList onBus = {QStringLiteral("--project"), house.project, QStringLiteral("--all"),
                               QStringLiteral("--tcp"), house.tcp};
    const CliRun whole = zvrctl(QStringList{QStringLiteral("program")} + onBus);
    ASSERT_EQ(whole.exitCode, 0) << whole.err.constData();
    EXPECT_TRUE(QFile::exists(QDir(house.project).filePath(project::kKnownImagesFile)));

    const auto state = [&](const QString& name) {
        const CliRun list =
            zvrctl(args({"member", "list", "--project", "DIR", "--state"}, house.project));
        EXPECT_EQ(list.exitCode, 0) << list.err.constData();
        for (const QString& line : lines(list.out)) {
            if (line.contains(QStringLiteral(" %1  [").arg(name)))
                return line.section(QStringLiteral("  "), -1);
        }
        return QString();
    };
    EXPECT_EQ(state(QStringLiteral("Hal")), QStringLiteral("current"));
    EXPECT_EQ(state(QStringLiteral("Touchscreen hal")), QStringLiteral("unknown"));
    EXPECT_EQ(state(QStringLiteral("Alles uit")), QStringLiteral("-"));

    const struct {
        const char* member;
        const char* slot;
        QStringList sequence;
    } changes[] = {
        {"Hal", "44", {"05 f1", "07 31", "2c 00"}},
        {"Keuken", "43", {"01 f1", "07 31", "2b 00"}},
        {"Garage", "43", {"07 f1", "01 31", "2b 00"}},
    };
    QStringList expected;
    for (const auto& c : changes) {
        const CliRun run =
            zvrctl(args({"action", "--project", "DIR", "--member", c.member, "--slot", c.slot,
                         "--function", "btnSet", "--on", "--target",
                         QLatin1String(c.member) == QLatin1String("Garage") ? "Keuken" : "Garage"},
                        house.project));
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    }
    // In address order: Keuken (1/1), Hal (1/5), Garage (1/7).
    expected << changes[1].sequence << changes[0].sequence << changes[2].sequence;
    const CliRun dry = zvrctl(
        args({"program", "--project", "DIR", "--all", "--changed", "--dry-run"}, house.project));
    ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
    EXPECT_EQ(lines(dry.out), expected);
    for (const auto& c : changes)
        EXPECT_EQ(state(QString::fromLatin1(c.member)), QStringLiteral("out of date (1 slot)"))
            << c.member;
    EXPECT_EQ(state(QStringLiteral("Living plafond")), QStringLiteral("current"));

    heard = 0;
    const CliRun changed =
        zvrctl(QStringList{QStringLiteral("program")} + onBus + QStringList{"--changed"});
    ASSERT_EQ(changed.exitCode, 0) << changed.err.constData();
    EXPECT_EQ(heard, expected.size());
    for (const auto& c : changes)
        EXPECT_EQ(state(QString::fromLatin1(c.member)), QStringLiteral("current")) << c.member;
    const CliRun readout = zvrctl(QStringList{QStringLiteral("readout")} + onBus);
    EXPECT_EQ(readout.exitCode, 0) << readout.out.constData() << readout.err.constData();

    // Another tool changes slot 44 of Hal; the read-out that finds it makes it unknown, and
    // only that slot is then sent or read again.
    house.bus.modules().apply({{1, 5}, 44, bus::Telegram::raw(9, 0x31)});
    EXPECT_EQ(
        zvrctl(QStringList{QStringLiteral("readout")} + house.on(QStringLiteral("Hal"))).exitCode,
        1);
    EXPECT_EQ(state(QStringLiteral("Hal")), QStringLiteral("out of date (1 slot)"));
    const CliRun again =
        zvrctl(args({"program", "--project", "DIR", "--member", "Hal", "--changed", "--dry-run"},
                    house.project));
    EXPECT_EQ(lines(again.out), changes[0].sequence);
    heard = 0;
    const CliRun readChanged =
        zvrctl(QStringList{QStringLiteral("readout")} + onBus + QStringList{"--changed"});
    EXPECT_EQ(readChanged.exitCode, 1);
    EXPECT_TRUE(readChanged.out.contains("Hal (1/5): 1 slots read, 0 Ok, 1 Niet Ok"))
        << readChanged.out.constData();
    EXPECT_TRUE(readChanged.err.contains("current Keuken")) << readChanged.err.constData();
}

// A slot cut off part-way is unknown even when the project's bytes for it are those the module
// was known to hold: the module may now hold anything there.
TEST(ZvrctlChanged, ASlotCutOffPartWayIsUnknownEvenWithTheSameBytes) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    learnWholeHouse(project);
    // Keuken's slot 2 goes out whole, slot 3 is cut after its first telegram.
    EchoInterface bus(3 + 1);
    const CliRun dropped =
        zvrctl(args({"program", "--project", "DIR", "--member", "Keuken", "--tcp"}, project) +
               QStringList{bus.tcp()});
    EXPECT_EQ(dropped.exitCode, 1);
    EXPECT_EQ(notCurrent(project), QStringList{QStringLiteral("Keuken: 3")});
    const CliRun dry =
        zvrctl(args({"program", "--project", "DIR", "--all", "--changed", "--dry-run"}, project));
    EXPECT_EQ(lines(dry.out), (QStringList{"01 f1", "00 00", "03 00"}));
}
