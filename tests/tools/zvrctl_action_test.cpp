/*
 * Runs zvrctl's action command against project directories on disk and checks the tables it saves:
 * KXW.xml for module slots and AGD.xml for the clock's timers. makeProject builds a small project
 * with a members file and four empty relay slots, and copyDemoHouse supplies the demo house for
 * the timer cases. savedSlot and savedTimerField reload a table from its file for each check, so
 * they see only what zvrctl wrote. Refusals are checked by comparing the file's bytes before and
 * after the run.
 */
#include "data/project_tables.h"
#include "support/members_file.h"
#include "zvrctl_runner.h"

#include <QDir>

#include <gtest/gtest.h>

using zvr::test::lines;
using zvr::test::zvrctl;

namespace {

// A project with a relay module (slots 40 to 43 in KXW.xml), a lamp and a dimmer; the two
// dimmer groups each have a "Stop Dim", and one relay is named after the lamp's MemberID.
QString makeProject(const zvr::test::TempDir& dir) {
    // The project is a subdirectory of dir, created here so that the members file and KXW.xml can
    // be written into it.
    const QString project = dir.file(QStringLiteral("Villa"));
    EXPECT_TRUE(QDir().mkpath(project));
    // Two members share the name Stop Dim, and 1012Re is named after 1011La's MemberID; the lookup
    // cases below rely on both.
    zvr::test::writeMembersFile(project, {{"1010Re", "Relais keuken", 1, 10, "KXW_3"},
                                          {"1011La", "Lamp hal", 1, 11, "KXW_3"},
                                          {"3005Di", "Dimmer salon", 3, 5, "GLO2P_1"},
                                          {"3020St", "Stop Dim", 3, 20, "GLO2P_1"},
                                          {"4020St", "Stop Dim", 4, 20, "GLO2P_1"},
                                          {"1012Re", "1011La", 1, 12, "KXW_3"}});
    // A fresh cdsKXW table, filled in memory and then saved as KXW.xml.
    auto kxw = zvr::data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    EXPECT_TRUE(kxw->open().ok());
    // Slots 40 to 43 all belong to 1010Re, with Function 0 and On_Off false, so 43 is that
    // member's last slot; KXWModuleID runs 150 to 153.
    for (int slot = 40; slot <= 43; ++slot) {
        EXPECT_TRUE(kxw->append());
        kxw->setValue(QStringLiteral("KXWModuleID"), 110 + slot);
        kxw->setValue(QStringLiteral("MemberID"), QStringLiteral("1010Re"));
        kxw->setValue(QStringLiteral("ActionNr"), slot);
        kxw->setValue(QStringLiteral("Function"), 0);
        kxw->setValue(QStringLiteral("On_Off"), false);
        // Each row is posted before the next append starts a new one.
        EXPECT_TRUE(kxw->post().ok());
    }
    EXPECT_TRUE(kxw->saveToFile(project + QStringLiteral("/KXW.xml")).ok());
    return project;
}

// Returns an invalid QVariant when the file fails to load or no row has that ActionNr, so the
// checks then see 0 or an empty string.
QVariant savedSlot(const QString& project, int slot, const QString& column) {
    auto kxw = zvr::data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    if (!kxw->loadFromFile(project + QStringLiteral("/KXW.xml")).ok() ||
        !kxw->locate(QStringLiteral("ActionNr"), slot))
        return {};
    return kxw->value(column);
}

const QString kClock = QStringLiteral("60015450512KlAG"); // the demo house's "Klokmodule"

// A field of line `line` of the demo clock's timer, as AGD.xml holds it.
QVariant savedTimerField(const QString& project, int timer, int line, const char* column) {
    // Scans every AGD row for the clock's MemberID with Switch equal to timer and Register equal
    // to line, and returns the first match's column or an invalid QVariant.
    auto agd = zvr::data::createProjectTableDefinition(QStringLiteral("cdsAGD"));
    if (!agd->loadFromFile(project + QStringLiteral("/AGD.xml")).ok())
        return {};
    for (int i = 0; i < agd->recordCount(); ++i) {
        // Looks a column up by name on row i.
        const auto at = [&](const char* c) {
            return agd->valueAt(i, agd->columnIndex(QString::fromLatin1(c)));
        };
        if (at("MemberID").toString() == kClock && at("Switch").toInt() == timer &&
            at("Register").toInt() == line)
            return at(column);
    }
    return {};
}

} // namespace

TEST(ZvrctlAction, FillsASlotAsTheChoosersAndTheLookupDoAndSavesTheTable) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    // btnDim on Dimmer salon at slot 41 fills two rows: 41 gets Function 128 and the target's
    // MemberID, and 42 gets a DATAW row with DataAd 220 and DataGr 3.
    const auto run = zvrctl({"action", "--project", project, "--member", "Relais keuken", "--slot",
                             "41", "--function", "btnDim", "--target", "Dimmer salon"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(savedSlot(project, 41, "Function").toInt(), 128);
    EXPECT_EQ(savedSlot(project, 41, "ActionID").toString(), QStringLiteral("3005Di"));
    EXPECT_EQ(savedSlot(project, 42, "ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(savedSlot(project, 42, "DataAd").toInt(), 220);
    EXPECT_EQ(savedSlot(project, 42, "DataGr").toInt(), 3);
    // The report names both slots it wrote.
    EXPECT_TRUE(run.out.contains("slot 41")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("slot 42")) << run.out.toStdString();

    // Rewrites slot 42 as a DataTimer on Lamp hal: 30 minutes is stored as DataGr 9 and DataAd 30,
    // and the target's MemberID moves to slot 43.
    const auto timer = zvrctl({"action", "--project", project, "--member", "Relais keuken",
                               "--slot", "42", "--function", "DataTimer", "--target", "Lamp hal",
                               "--timer", "minutes", "--value", "30"});
    ASSERT_EQ(timer.exitCode, 0) << timer.err.toStdString();
    EXPECT_EQ(savedSlot(project, 42, "DataGr").toInt(), 9);
    EXPECT_EQ(savedSlot(project, 42, "DataAd").toInt(), 30);
    EXPECT_EQ(savedSlot(project, 43, "ActionID").toString(), QStringLiteral("1011La"));
}

TEST(ZvrctlAction, ARefusalLeavesTheFileAsItWas) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    // Raw bytes, so that an unchanged file is proven byte for byte.
    const QByteArray before = zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml"));
    // Slot 43 is the member's last: a two-row action does not fit.
    const auto run = zvrctl({"action", "--project", project, "--member", "Relais keuken", "--slot",
                             "43", "--function", "Switch", "--target", "Lamp hal"});
    // The refusal is exit 1 with a reason on standard error.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_EQ(zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml")), before);

    // A Data action with 300 seconds is also refused with exit 1, and the file stays unchanged.
    const auto badTimer =
        zvrctl({"action", "--project", project, "--member", "Relais keuken", "--slot", "41",
                "--function", "Data", "--timer", "seconds", "--value", "300"});
    EXPECT_EQ(badTimer.exitCode, 1);
    EXPECT_EQ(zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml")), before);
}

TEST(ZvrctlAction, AMemberOrTargetIsTheMemberIDFirstAndARepeatedNameIsRefused) {
    // Names match regardless of case, so 'stop dim' finds both Stop Dim members; a name shared by
    // several members is refused and the refusal lists their MemberIDs.
    const struct {
        const char* member;
        const char* target;
        int exitCode;
        const char* actionId; // slot 40 afterwards; empty: unchanged
        const char* error;    // part of the refusal
    } cases[] = {
        {"1010Re", "4020St", 0, "4020St", ""},
        {"Relais keuken", "1011La", 0, "1011La", ""}, // the MemberID, not the relay of that name
        {"Relais keuken", "stop dim", 1, "", "2 members are named 'stop dim'"},
        {"Stop Dim", "Lamp hal", 1, "", "3020St, 4020St"},
        {"Relais keuken", "Nobody", 1, "", "no member 'Nobody'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " -> " + c.target);
        // A fresh project for each case, so an earlier case's write cannot change the next case's
        // before bytes.
        zvr::test::TempDir dir;
        const QString project = makeProject(dir);
        const QByteArray before = zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml"));
        const auto run = zvrctl({"action", "--project", project, "--member",
                                 QString::fromUtf8(c.member), "--slot", "40", "--function",
                                 "btnSet", "--target", QString::fromUtf8(c.target)});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // A success checks slot 40's ActionID; a refusal checks the message and that KXW.xml is
        // untouched.
        if (c.exitCode == 0) {
            EXPECT_EQ(savedSlot(project, 40, "ActionID").toString(), QString::fromUtf8(c.actionId));
        } else {
            EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
            EXPECT_EQ(zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml")), before);
        }
    }
}

// A clock timer's line 1 takes its time fields and any row its On_Off, without a function;
// a dry run reports the row and writes nothing; a timer's line 2 is reported by its own slot.
TEST(ZvrctlAction, SetsATimersTimeAndARowsOnOffAndADryRunWritesNothing) {
    zvr::test::TempDir dir;
    // Copies the demo house into dir; its Klokmodule timers live in AGD.xml.
    const QString project = zvr::test::copyDemoHouse(dir);
    const QString agd = project + QStringLiteral("/AGD.xml");
    const QByteArray before = zvr::test::readFileBytes(agd);
    const QStringList timer3 = {"action",     "--project", project, "--member",
                                "Klokmodule", "--timer",   "3"};
    const QStringList fields = {"--at", "07:30",   "--day",  "Ma t/m vr", "--date",
                                "15/6", "--pulse", "--info", "%1 neer",   "--off"};
    const QString line1 = QStringLiteral("slot 16: ");
    // Expected end of the reported line: the day, the time 7:30 without a leading zero, the date,
    // puls and the info text.
    const QString when = QStringLiteral(" - Ma t/m vr @ 7:30 15/6 puls \"%1 neer\"");

    // The dry run comes first: it must report exactly one line and leave AGD.xml as it was.
    const auto dry = zvrctl(timer3 + fields + QStringList{"--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    ASSERT_EQ(lines(dry.out).size(), 1) << dry.out.toStdString();
    EXPECT_TRUE(lines(dry.out).first().startsWith(line1)) << dry.out.toStdString();
    EXPECT_TRUE(lines(dry.out).first().endsWith(when)) << dry.out.toStdString();
    EXPECT_EQ(zvr::test::readFileBytes(agd), before);

    const auto run = zvrctl(timer3 + fields);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The real run reports the same line as the dry run.
    EXPECT_EQ(lines(run.out), lines(dry.out));
    // --day 'Ma t/m vr' stores Dow 8 and keeps the text in ADow, --pulse stores Flank 1, and --off
    // stores On_Off false.
    const struct {
        const char* column;
        QVariant value;
    } stored[] = {
        {"Hrs", 7},       {"Min", 30}, {"Dow", 8},   {"ADow", QStringLiteral("Ma t/m vr")},
        {"Day", 15},      {"Mon", 6},  {"Flank", 1}, {"ActionInfo", QStringLiteral("%1 neer")},
        {"On_Off", false}};
    // Compared as strings, so a number read back as text still matches.
    for (const auto& f : stored)
        EXPECT_EQ(savedTimerField(project, 3, 1, f.column).toString(), f.value.toString())
            << f.column;

    // Line 2 switched on: reported as slot 17, the slot it is programmed into.
    const auto on = zvrctl(timer3 + QStringList{"--line", "2", "--on"});
    ASSERT_EQ(on.exitCode, 0) << on.err.toStdString();
    ASSERT_EQ(lines(on.out).size(), 1) << on.out.toStdString();
    EXPECT_TRUE(lines(on.out).first().startsWith(QStringLiteral("slot 17: ")))
        << on.out.toStdString();
    EXPECT_EQ(savedTimerField(project, 3, 2, "On_Off").toBool(), true);

    // Any row's On_Off.
    zvr::test::TempDir relayDir;
    // A separate relay project shows that --on works on a plain row with no function given.
    const QString relay = makeProject(relayDir);
    const auto relayOn =
        zvrctl({"action", "--project", relay, "--member", "Relais keuken", "--slot", "41", "--on"});
    ASSERT_EQ(relayOn.exitCode, 0) << relayOn.err.toStdString();
    EXPECT_TRUE(savedSlot(relay, 41, "On_Off").toBool());
    // Only slot 41 changes; slot 40 stays off.
    EXPECT_FALSE(savedSlot(relay, 40, "On_Off").toBool());
}

// A field outside its range, a time on line 2 or off a timer, and --on with --off are refused
// before anything is written.
TEST(ZvrctlAction, ATimeFieldOutsideItsRangeIsRefusedAndNothingIsWritten) {
    zvr::test::TempDir dir;
    const QString project = zvr::test::copyDemoHouse(dir);
    const QString agd = project + QStringLiteral("/AGD.xml");
    const QString kxw = project + QStringLiteral("/KXW.xml");
    const QByteArray agdBefore = zvr::test::readFileBytes(agd);
    const QByteArray kxwBefore = zvr::test::readFileBytes(kxw);
    const QStringList timer3 = {"action",     "--project", project, "--member",
                                "Klokmodule", "--timer",   "3"};
    const QList<QStringList> refused = {
        timer3 + QStringList{"--at", "24:00"},
        timer3 + QStringList{"--at", "7:60"},
        timer3 + QStringList{"--at", "730"},
        timer3 + QStringList{"--date", "32/1"},
        timer3 + QStringList{"--date", "1/13"},
        timer3 + QStringList{"--day", "11"},
        timer3 + QStringList{"--day", "Elke dag"},
        timer3 + QStringList{"--pulse", "--no-pulse"},
        timer3 + QStringList{"--on", "--off"},
        timer3 + QStringList{"--line", "2", "--at", "7:30"},
        {"action", "--project", project, "--member", "Hal", "--slot", "4", "--at", "7:30"},
    };
    // Both files are checked after every case, so a write to either table fails the test.
    for (const QStringList& args : refused) {
        // mid(5) skips action, --project, the path, --member and its name, so the trace shows the
        // flags under test.
        SCOPED_TRACE(args.mid(5).join(QLatin1Char(' ')).toStdString());
        const auto run = zvrctl(args);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_EQ(zvr::test::readFileBytes(agd), agdBefore);
        EXPECT_EQ(zvr::test::readFileBytes(kxw), kxwBefore);
    }
}
