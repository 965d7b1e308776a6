// zvrctl on an older clock display ("Klokdisplay", cw_63 at 5/63) and an older infrared
// receiver ("Afstandsbediening", hc_1.2 at 3/10) added to the demo house, against the virtual
// bus: the timers programmed, the module clock set, and a remote's key that toggles Keuken.
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/module_tables.h"
#include "project_members.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

const QString kKeuken = QStringLiteral("1001417250KeKX"); // 1/1

// Rows of a member appended to an action table's file of the project, with values per slot.
void addRows(const QString& project, WindowId window, const QString& memberId,
             const QList<std::pair<int, QList<std::pair<const char*, QVariant>>>>& values) {
    // The window selects the module type, whose actionTable names the table definition; the
    // catalogue row of the window gives the file inside the project.
    const modules::ModuleType& type = *modules::moduleTypeFor(window);
    auto t = data::createProjectTableDefinition(type.actionTable);
    const QString file = project + QLatin1Char('/') + data::catalogueRowOfWindow(window)->file;
    // A failed ASSERT here returns only from addRows; the test is still marked failed.
    ASSERT_TRUE(t->loadFromFile(file).ok());
    // Default rows for the member are created first, so each slot asked for below has a row to
    // find and edit.
    ASSERT_TRUE(modules::createMemberDefaultRows(type, *t, memberId).ok());
    t->setFiltered(false);
    for (const auto& [slot, fields] : values) {
        // found is true only when the loop breaks on a row with this member and ActionNr equal to
        // slot; if no row matches, the last comparison leaves it false.
        bool found = false;
        for (bool more = t->first(); more; more = t->next()) {
            found = t->value(QStringLiteral("MemberID")).toString() == memberId &&
                    t->value(QStringLiteral("ActionNr")).toInt() == slot;
            if (found)
                break;
        }
        ASSERT_TRUE(found) << slot;
        // The fields are set by name on the found row, and post() commits it before the next slot
        // is searched; the file is saved once, after all slots.
        for (const auto& [field, value] : fields)
            ASSERT_TRUE(t->setValue(QString::fromLatin1(field), value)) << field;
        ASSERT_TRUE(t->post().ok());
    }
    ASSERT_TRUE(t->saveToFile(file).ok());
}

// Holds a copy of the demo house with two older modules added to Members.xml and their action rows
// written. It loads every project member into a virtual bus that listens on a free port, given in
// tcp. dir is declared before project because project's initializer uses it.
struct OldModulesOnBus {
    TempDir dir;
    QString project = copyDemoHouse(dir);
    sim::VirtualBus bus;
    QString tcp;

    OldModulesOnBus() {
        auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
        const QString file = project + QStringLiteral("/Members.xml");
        // The constructor uses EXPECT because gtest's fatal ASSERT cannot be used in a
        // constructor; after a failure, setup goes on.
        EXPECT_TRUE(members->loadFromFile(file).ok());
        test::appendMembers(*members, {{"0563Kl", "Klokdisplay", 5, 63, "cw_63"},
                                       {"0310Af", "Afstandsbediening", 3, 10, "hc_1.2"}});
        EXPECT_TRUE(members->saveToFile(file).ok());
        // Timer 1 at 07:15:00 Sets Keuken; channel 1 toggles it.
        addRows(project, WindowId::OldKlok, QStringLiteral("0563Kl"),
                {{1,
                  {{"Uur", 7},
                   {"Min", 15},
                   {"ActionID", kKeuken},
                   {"Function", 48},
                   {"On_Off", true}}}});
        addRows(project, WindowId::OldRC5, QStringLiteral("0310Af"),
                {{3, {{"ActionID", kKeuken}, {"Function", 32}, {"On_Off", true}}}});
        // The modules are read from the project after both edits, so the two added members are
        // among them.
        const auto onBus = sim::readProjectMembers(project);
        EXPECT_TRUE(onBus.ok());
        if (onBus.ok()) {
            for (const sim::VirtualModule& m : onBus->modules)
                bus.modules().add(m);
        }
        // Port 0 lets the bus take a free port, and tcp is built from the port it got.
        EXPECT_TRUE(bus.listen(0).ok());
        tcp = QStringLiteral("127.0.0.1:%1").arg(bus.port());
    }
    // Returns the hex bytes of slot n of the module at group/address, separated by spaces, or an
    // empty string when no module is there.
    QString slot(int group, int address, int n) const {
        const sim::VirtualModule* m = bus.modules().find({group, address});
        if (!m)
            return {};
        const bus::Telegram t = m->memory[static_cast<std::size_t>(n)];
        return QString::fromLatin1(bus::toBytes(bus::Sequence{t}).toHex(' '));
    }
    // Appends both the project and the bus address, so the command reads this project and talks to
    // this bus.
    QStringList withProject(const QStringList& args) const {
        return args +
               QStringList{QStringLiteral("--project"), project, QStringLiteral("--tcp"), tcp};
    }
};

} // namespace

TEST(ZvrctlOldClock, ProgramWritesTheTimersAndClockSetTheModuleClockThenTheRequest) {
    OldModulesOnBus house;
    const CliRun program = zvrctl(house.withProject(
        {QStringLiteral("program"), QStringLiteral("--member"), QStringLiteral("Klokdisplay")}));
    ASSERT_EQ(program.exitCode, 0) << program.err.constData();
    // 288 telegrams for 96 slots is three telegrams per slot.
    EXPECT_TRUE(program.out.contains("96 slots, 288 telegrams")) << program.out.constData();
    // Slot 8 is polled until it matches; slots 6 and 7 are then compared without waiting, so they
    // must already be written by that time.
    ASSERT_TRUE(waitUntil([&] { return house.slot(5, 63, 8) == QLatin1String("01 31"); }))
        << program.out.constData() << house.slot(5, 63, 8).toStdString();
    EXPECT_EQ(house.slot(5, 63, 6), QStringLiteral("00 8f"));
    EXPECT_EQ(house.slot(5, 63, 7), QStringLiteral("07 00"));

    const CliRun set = zvrctl(house.withProject(
        {QStringLiteral("clock"), QStringLiteral("set"), QStringLiteral("--member"),
         QStringLiteral("Klokdisplay"), QStringLiteral("--weekday"), QStringLiteral("5"),
         QStringLiteral("--time"), QStringLiteral("2024-02-09 23:59:07")}));
    ASSERT_EQ(set.exitCode, 0) << set.err.constData();
    // The printed date and time have no leading zeros on day, month or seconds.
    EXPECT_EQ(lines(set.out), (QStringList{"9/2/2024      23:59:7"}));
    // Same pattern: slot 5 is polled, then slots 2 to 4 are compared directly.
    ASSERT_TRUE(waitUntil([&] { return house.slot(5, 63, 5) == QLatin1String("24 00"); }));
    EXPECT_EQ(house.slot(5, 63, 2), QStringLiteral("07 59"));
    EXPECT_EQ(house.slot(5, 63, 3), QStringLiteral("23 05"));
    EXPECT_EQ(house.slot(5, 63, 4), QStringLiteral("09 02"));

    // The dry run shows the four program sequences, then the request (17, 0xE0), (63, 0xD5).
    const CliRun dry =
        zvrctl({QStringLiteral("clock"), QStringLiteral("set"), QStringLiteral("--project"),
                house.project, QStringLiteral("--member"), QStringLiteral("Klokdisplay"),
                QStringLiteral("--weekday"), QStringLiteral("5"), QStringLiteral("--time"),
                QStringLiteral("2024-02-09 23:59:07"), QStringLiteral("--dry-run")});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.constData();
    const QStringList sent = lines(dry.out);
    // Four sequences of three telegrams plus the two request telegrams make 14 lines; mid(12) is
    // the request, with 0x11 = 17 and 0x3f = 63.
    ASSERT_EQ(sent.size(), 14);
    EXPECT_EQ(sent.mid(12), (QStringList{"11 e0", "3f d5"}));
    // Without --weekday, or out of range: refused before anything is sent.
    for (const QString& weekday : {QString(), QStringLiteral("8")}) {
        QStringList args = {QStringLiteral("clock"),     QStringLiteral("set"),
                            QStringLiteral("--project"), house.project,
                            QStringLiteral("--member"),  QStringLiteral("Klokdisplay"),
                            QStringLiteral("--dry-run")};
        if (!weekday.isEmpty())
            args << QStringLiteral("--weekday") << weekday;
        const CliRun refused = zvrctl(args);
        EXPECT_EQ(refused.exitCode, 2) << weekday.toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
    }
}

TEST(ZvrctlOldClock, AfterProgramAnRc5KeyTogglesKeuken) {
    OldModulesOnBus house;
    const CliRun program =
        zvrctl(house.withProject({QStringLiteral("program"), QStringLiteral("--member"),
                                  QStringLiteral("Afstandsbediening")}));
    ASSERT_EQ(program.exitCode, 0) << program.err.constData();
    // Slot 3 is the slot addRows filled for the remote, so polling it waits until program has
    // written the module.
    ASSERT_TRUE(waitUntil([&] { return house.slot(3, 10, 3) == QLatin1String("01 21"); }))
        << program.out.constData() << house.slot(3, 10, 3).toStdString();
    // A toggle only flips the output, so the test keeps the earlier state and waits for any change
    // rather than a fixed value.
    const bool before = house.bus.modules().find({1, 1})->output;
    const CliRun key = zvrctl(
        {QStringLiteral("sim"), QStringLiteral("rc5"), QStringLiteral("--group"),
         QStringLiteral("3"), QStringLiteral("--address"), QStringLiteral("10"),
         QStringLiteral("--channel"), QStringLiteral("1"), QStringLiteral("--tcp"), house.tcp});
    ASSERT_EQ(key.exitCode, 0) << key.err.constData();
    ASSERT_TRUE(waitUntil([&] { return house.bus.modules().find({1, 1})->output != before; }));
    const CliRun bad =
        zvrctl({QStringLiteral("sim"), QStringLiteral("rc5"), QStringLiteral("--group"),
                QStringLiteral("3"), QStringLiteral("--address"), QStringLiteral("10"),
                QStringLiteral("--channel"), QStringLiteral("62"), QStringLiteral("--dry-run")});
    // Channel 62 is refused with exit 2, even as a dry run.
    EXPECT_EQ(bad.exitCode, 2);
}
