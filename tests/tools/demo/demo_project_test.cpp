/*
 * Tests the demo project generator. The committed example project must be exactly what the
 * committed description produces, must pass the project check, and must give one simulated module
 * per member. A small description written in the test checks member rows, derived member IDs,
 * companion members and action rows in each table. Further cases cover touch-panel lines, one
 * error message per kind of mistake, and the program folder written for a virtual-bus session. The
 * expected numbers are traced in the comments below from the description lines that produce them.
 */
#include "demo_description.h"
#include "demo_project.h"
#include "program_folder.h"
#include "project_members.h"

#include "app/app_settings.h"
#include "bus/connection.h"
#include "common/ini_file.h"
#include "data/table.h"
#include "members/member_creation.h"
#include "platform/core_platform.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/folder_tree.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace zvr::demo;
using zvr::members::composeCompanionMemberId;
using zvr::members::composeMemberId;
using zvr::members::composePairMemberId;
using zvr::test::readFileBytes;
using zvr::test::TempDir;

namespace {

// ZVR_SOURCE_DIR is a string literal given at compile time, so these paths point into the source
// tree rather than the build folder.
const QString kSourceDir = QStringLiteral(ZVR_SOURCE_DIR);
const QString kDemoDescription = kSourceDir + QStringLiteral("/tools/demo/demo_house.txt");
const QString kCommittedDemo = kSourceDir + QStringLiteral("/examples/VoorbeeldProject");

// One table file read into its table's own definition.
std::unique_ptr<zvr::data::Table> loadTable(const QString& dir, const QString& file,
                                            const QString& component) {
    // Creates the table from the definition for the component name and then loads the file into
    // it; a failed load is reported as a test failure but the table is still returned.
    auto table = zvr::project::createTableDefinition(component);
    const zvr::Status loaded = table->loadFromFile(QDir(dir).filePath(file));
    EXPECT_TRUE(loaded) << loaded.errorText().toStdString();
    return table;
}

QString memberIdNamed(zvr::data::Table& members, const QString& name) {
    // Leaves the table's current row on the found member, and later value() calls in the tests
    // read that row; after a failed locate the returned ID means nothing.
    EXPECT_TRUE(members.locate(QStringLiteral("Name"), name)) << name.toStdString();
    return members.value(QStringLiteral("MemberID")).toString();
}

// --- The committed demo --------------------------------------------------------------------

TEST(DemoProject, CommittedFilesAreWhatTheDescriptionMakesByteForByte) {
    const auto description = readDescription(kDemoDescription);
    ASSERT_TRUE(description) << description.errorText().toStdString();
    TempDir made;
    const auto summary = writeDemoProject(*description, made.path());
    ASSERT_TRUE(summary) << summary.errorText().toStdString();

    // The file lists are compared first and fatally, so a missing or extra file is reported once
    // instead of as a byte mismatch for every file.
    ASSERT_EQ(zvr::test::filesBelow(made.path()), zvr::test::filesBelow(kCommittedDemo))
        << "regenerate with: zvr-demo-gen tools/demo/demo_house.txt examples/VoorbeeldProject";
    for (const QString& file : zvr::test::filesBelow(made.path()))
        EXPECT_EQ(readFileBytes(made.file(file)), readFileBytes(kCommittedDemo + '/' + file))
            << file.toStdString() << " differs; regenerate with zvr-demo-gen";
}

TEST(DemoProject, EveryCommittedFileFitsItsTableAndEveryMemberIsOneModule) {
    // A copy, so that the check can create nothing in the source tree.
    TempDir copy;
    // Copies keep their relative paths; parent folders are made first because QFile::copy creates
    // none.
    for (const QString& file : zvr::test::filesBelow(kCommittedDemo)) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy.file(file)).path()));
        ASSERT_TRUE(QFile::copy(kCommittedDemo + '/' + file, copy.file(file)));
    }
    TempDir appDir;
    zvr::CorePlatform platform;
    zvr::project::ProjectData data(appDir.pathWithSeparator());
    // The store runs on a real CorePlatform, so the check touches the real file system, here only
    // the temporary folders.
    zvr::project::ProjectStore store(appDir.pathWithSeparator(), platform, &data, nullptr);

    const auto lines = store.checkProject(copy.path());
    // The check gives one line per project table file plus one more, and each must report exactly
    // "ok".
    EXPECT_EQ(lines.size(), 1 + zvr::project::projectTableFiles().size());
    for (const auto& line : lines)
        EXPECT_EQ(line.status, QStringLiteral("ok")) << line.file.toStdString();
    // Comparing the file lists again catches a check that wrote into the project it checked.
    EXPECT_EQ(zvr::test::filesBelow(copy.path()), zvr::test::filesBelow(kCommittedDemo))
        << "the check created files";

    // The simulator makes one module per member: no member shares a group and address.
    const auto modules = zvr::sim::readProjectMembers(copy.path());
    ASSERT_TRUE(modules) << modules.errorText().toStdString();
    EXPECT_TRUE(modules->warnings.isEmpty()) << modules->warnings.join('\n').toStdString();
    auto members =
        loadTable(copy.path(), QStringLiteral("Members.xml"), QStringLiteral("cdsMembers"));
    // Equal counts mean no two members collapsed into one module; the range keeps the demo at the
    // size the test expects.
    EXPECT_EQ(modules->modules.size(), members->totalRowCount());
    EXPECT_GE(members->totalRowCount(), 35);
    EXPECT_LE(members->totalRowCount(), 50);
}

// --- Member identities ---------------------------------------------------------------------

TEST(DemoProject, MemberIdsAreComposedAsMemberCreationComposesThem) {
    const QTime at(10, 41, 7, 250);
    // Here the ID is 1000 × group + address (1017), then minute 41, second 7 and millisecond 250,
    // then the first two letters of the name and of the version; the hour 10 is not part of it.
    EXPECT_EQ(composeMemberId(1, 17, at, QStringLiteral("Keuken"), QStringLiteral("KXW_3")),
              QStringLiteral("1017417250KeKX"));
    // With group 0 the prefix is just the address 5, and minute 0, second 3 and millisecond 7 are
    // written without padding.
    EXPECT_EQ(
        composeMemberId(0, 5, QTime(9, 0, 3, 7), QStringLiteral("Hal"), QStringLiteral("BTQ_23")),
        QStringLiteral("5037HaBT"));
    // 2000 + 10 + 41 + 7 + 250
    EXPECT_EQ(composePairMemberId(2, 10, at, QStringLiteral("Rolluik bureau Op"),
                                  QStringLiteral("KXW_3")),
              QStringLiteral("2308RoKX"));
    // 3000 + 1 + 219, six plus six characters
    EXPECT_EQ(composeCompanionMemberId(3, 1, 219, QStringLiteral("Sfeerlicht eetkamer"),
                                       QStringLiteral("GLO2P_2")),
              QStringLiteral("3220SfeerlGLO2P_"));
}

// --- A small house, made and read back -----------------------------------------------------

const char* kSmallHouse = R"(
created 10:41:07.250 step 1.5
member "Keuken"     KXW_3  1 17
member "Rolluik Op" KXW_3  1 20 pair "Rolluik Neer" 1 21 ModInfo1=30
member "Knoppen"    BTQ_23 1 30 Pins=4 AdditionalInfo="Naast de deur"
member "Dimmer"     GLO2P_2 2 1
member "Klok"       AGD_82 2 2
member "Muziek"     GWR_2  2 40
action "Rolluik Op" slot 2: relay timer 30
action "Keuken" slot 42: Set "Knoppen"
action "Keuken" slot 43: Reset "Rolluik Op"
action "Keuken" slot 44: pause 3 min
action "Knoppen" switch 2 register 3 edge "Lang drukken": Toggle "Keuken"
action "Klok" timer 5 at 07:15 on "Ma t/m vr" info "Wekken": Set "Rolluik Op"
action "Klok" timer 5 line 2: Dimmer "Sfeer2 Dim"
)";

// Writes the small house into its own temporary folder before each test and loads its members
// table, so every test starts from freshly written files.
class SmallHouse : public ::testing::Test {
protected:
    void SetUp() override {
        const auto description = parseDescription(QString::fromLatin1(kSmallHouse));
        ASSERT_TRUE(description) << description.errorText().toStdString();
        const auto summary = writeDemoProject(*description, dir.path());
        ASSERT_TRUE(summary) << summary.errorText().toStdString();
        members =
            loadTable(dir.path(), QStringLiteral("Members.xml"), QStringLiteral("cdsMembers"));
    }
    std::unique_ptr<zvr::data::Table> table(const QString& file, const QString& component) {
        return loadTable(dir.path(), file, component);
    }

    TempDir dir;
    std::unique_ptr<zvr::data::Table> members;
};

TEST_F(SmallHouse, MembersCarryTheirTypeSettingsPairsAndCompanions) {
    // 6 lines: 7 members of their own, 11 dimmer scenes, 7 audio zones.
    EXPECT_EQ(members->totalRowCount(), 7 + 11 + 7);

    // Keuken is on the first member line, so its ID uses the created time 10:41:07.250 itself.
    const QString keuken = memberIdNamed(*members, QStringLiteral("Keuken"));
    EXPECT_EQ(keuken, QStringLiteral("1017417250KeKX"));
    // The line sets none of type, picture or ModInfo1, so these values come with the version
    // KXW_3.
    EXPECT_EQ(members->value(QStringLiteral("MemberType")).toInt(), 1);
    EXPECT_EQ(members->value(QStringLiteral("Picture")).toString(), QStringLiteral("KXW.BMP"));
    EXPECT_EQ(members->value(QStringLiteral("ModInfo1")).toInt(), 3);

    // The roll-shutter pair points both ways, both in timer mode, both changed to 30.
    const QString up = memberIdNamed(*members, QStringLiteral("Rolluik Op"));
    const QString down = memberIdNamed(*members, QStringLiteral("Rolluik Neer"));
    EXPECT_EQ(up, QStringLiteral("1020418750RoKX")); // the second line: 1.5 s later
    EXPECT_EQ(down, QStringLiteral("1819RoKX"));     // 1000 + 20 + 41 + 8 + 750
    // Both directions are checked: ScreenID holds the partner's ID on each row, and ModInfo1=30
    // given on the line reached the partner too.
    for (const auto& [self, partner] : {std::pair{up, down}, std::pair{down, up}}) {
        ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), self));
        EXPECT_EQ(members->value(QStringLiteral("ScreenID")).toString(), partner);
        EXPECT_EQ(members->value(QStringLiteral("MemberType")).toInt(), 20);
        EXPECT_TRUE(members->value(QStringLiteral("Param4")).toBool());
        EXPECT_EQ(members->value(QStringLiteral("ModInfo1")).toInt(), 30);
    }

    // The returned ID is not needed; the call only moves the current row to Knoppen.
    memberIdNamed(*members, QStringLiteral("Knoppen"));
    EXPECT_EQ(members->value(QStringLiteral("Pins")).toInt(), 4);
    EXPECT_EQ(members->value(QStringLiteral("AdditionalInfo")).toString(),
              QStringLiteral("Naast de deur"));

    // The dimmer's scenes on 219..229 of its group; the gateway's zones after its address.
    ASSERT_TRUE(members->locate({QStringLiteral("Group"), QStringLiteral("Address")}, {2, 221}));
    // Address 221 is a scene of the dimmer at group 2, address 1, and its ID follows the companion
    // rule: 2000 + 1 + 221 = 2222, then six characters of the name and six of the version.
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("Sfeer1 Dim"));
    EXPECT_EQ(members->value(QStringLiteral("Version")).toString(), QStringLiteral("SDim"));
    EXPECT_EQ(members->value(QStringLiteral("MemberID")).toString(),
              QStringLiteral("2222DimmerGLO2P_"));
    // Seven zones after the gateway's address 40 end at address 47, which carries zone number 8.
    ASSERT_TRUE(members->locate({QStringLiteral("Group"), QStringLiteral("Address")}, {2, 47}));
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("Muziek Zone 8"));
    EXPECT_EQ(members->value(QStringLiteral("ModInfo5")).toInt(), 5 + 2 * 6);
    EXPECT_EQ(members->value(QStringLiteral("ModInfo6")).toInt(), 7);
}

TEST_F(SmallHouse, ActionRowsLandInTheirSlotsWithTheirRowNumbers) {
    const QString keuken = memberIdNamed(*members, QStringLiteral("Keuken"));
    const QString knoppen = memberIdNamed(*members, QStringLiteral("Knoppen"));
    const QString up = memberIdNamed(*members, QStringLiteral("Rolluik Op"));

    auto kxw = table(QStringLiteral("KXW.xml"), QStringLiteral("cdsKXW"));
    EXPECT_EQ(kxw->totalRowCount(), 3 * 126); // slots 2..127 of three relays
    struct Row {
        QString member;
        int slot;
        QString actionId;
        int function;
    };
    // Keuken's slot 2 is never described, yet a RELTIM60 row is expected there, so a slot the
    // description leaves alone still holds a row; Set stores function 48 and Reset 16.
    for (const Row& r :
         {Row{up, 2, QStringLiteral("RELTIM30"), 0}, Row{keuken, 2, QStringLiteral("RELTIM60"), 0},
          Row{keuken, 42, knoppen, 48}, Row{keuken, 43, up, 16},
          Row{keuken, 44, QStringLiteral("PAUZE23"), 0}}) {
        // Names the slot in any failure, since the loop checks several rows with the same
        // assertions.
        SCOPED_TRACE(r.slot);
        ASSERT_TRUE(kxw->locate({QStringLiteral("MemberID"), QStringLiteral("ActionNr")},
                                {r.member, r.slot}));
        EXPECT_EQ(kxw->value(QStringLiteral("ActionID")).toString(), r.actionId);
        EXPECT_EQ(kxw->value(QStringLiteral("Function")).toInt(), r.function);
        EXPECT_TRUE(kxw->value(QStringLiteral("On_Off")).toBool());
    }
    // Group 1, address 17, slot 42.
    ASSERT_TRUE(
        kxw->locate({QStringLiteral("MemberID"), QStringLiteral("ActionNr")}, {keuken, 42}));
    // Relay row numbers here are 100 + address + slot: 100 + 17 + 42 = 159.
    EXPECT_EQ(kxw->value(QStringLiteral("KXWModuleID")).toInt(), 100 + 17 + 42);

    // Switch 2, register 3 is slot 15; its row number 100 + 30 + 5 + 3 + 1.
    auto btq = table(QStringLiteral("BTQ.xml"), QStringLiteral("cdsBtq"));
    EXPECT_EQ(btq->totalRowCount(), 34);
    ASSERT_TRUE(btq->locate({QStringLiteral("Switch"), QStringLiteral("Register")}, {2, 3}));
    EXPECT_EQ(btq->value(QStringLiteral("ActionNr")).toInt(), 15);
    EXPECT_EQ(btq->value(QStringLiteral("BtqModuleID")).toInt(), 139);
    // The edge "Lang drukken" is stored as Flank 4, and Toggle as Function 32.
    EXPECT_EQ(btq->value(QStringLiteral("Flank")).toInt(), 4);
    EXPECT_EQ(btq->value(QStringLiteral("Function")).toInt(), 32);
    EXPECT_EQ(btq->value(QStringLiteral("ActionID")).toString(), keuken);
    // A row the description never wrote, at slot 2, still carries an ActionID, PushPulse.
    ASSERT_TRUE(btq->locate(QStringLiteral("ActionNr"), 2));
    EXPECT_EQ(btq->value(QStringLiteral("ActionID")).toString(), QStringLiteral("PushPulse"));

    auto agd = table(QStringLiteral("AGD.xml"), QStringLiteral("cdsAGD"));
    EXPECT_EQ(agd->totalRowCount(), 48);
    // Timer 5 without a line number is register 1, stored as slot 26; 07:15 splits into Hrs 7 and
    // Min 15, and the day text becomes Dow 8 while ADow keeps the text itself.
    ASSERT_TRUE(agd->locate({QStringLiteral("Switch"), QStringLiteral("Register")}, {5, 1}));
    EXPECT_EQ(agd->value(QStringLiteral("ActionNr")).toInt(), 26);
    EXPECT_EQ(agd->value(QStringLiteral("Hrs")).toInt(), 7);
    EXPECT_EQ(agd->value(QStringLiteral("Min")).toInt(), 15);
    EXPECT_EQ(agd->value(QStringLiteral("Dow")).toInt(), 8);
    EXPECT_EQ(agd->value(QStringLiteral("ADow")).toString(), QStringLiteral("Ma t/m vr"));
    EXPECT_EQ(agd->value(QStringLiteral("ActionInfo")).toString(), QStringLiteral("Wekken"));
    EXPECT_EQ(agd->value(QStringLiteral("ActionID")).toString(), up);
    ASSERT_TRUE(agd->locate({QStringLiteral("Switch"), QStringLiteral("Register")}, {5, 2}));
    EXPECT_EQ(agd->value(QStringLiteral("Function")).toInt(), 128);
    EXPECT_EQ(agd->value(QStringLiteral("ActionID")).toString(),
              QStringLiteral("2223DimmerGLO2P_"));
}

TEST(DemoTouchPanel, TouchLinesMakeAScreenAButtonThatTogglesAndAReaction) {
    const auto description = parseDescription(
        QStringLiteral("created 10:00:00.000 step 1\n"
                       "member \"Keuken\" KXW_3 1 1\n"
                       "touch screen \"Beneden\"\n"
                       "touch button \"Beneden\" \"Licht\": Toggle \"Keuken\"\n"
                       "touch reaction \"Keuken\" Set: start \"http://127.0.0.1/\"\n"));
    ASSERT_TRUE(description) << description.errorText().toStdString();
    TempDir dir;
    ASSERT_TRUE(writeDemoProject(*description, dir.path()));
    const auto nav =
        loadTable(dir.path(), QStringLiteral("PCTouchNav.xml"), QStringLiteral("cdsPCTouchNav"));
    ASSERT_EQ(nav->totalRowCount(), 1);
    ASSERT_TRUE(nav->first());
    EXPECT_EQ(nav->value(QStringLiteral("Caption")).toString(), QStringLiteral("Beneden"));
    EXPECT_EQ(nav->value(QStringLiteral("Name")).toString(), QStringLiteral("Nav1100")); // 10:00:01
    const auto act =
        loadTable(dir.path(), QStringLiteral("PCTouchAct.xml"), QStringLiteral("cdsPCTouchAct"));
    ASSERT_EQ(act->totalRowCount(), 4);
    ASSERT_TRUE(act->locate(QStringLiteral("Register"), 1));
    EXPECT_EQ(act->value(QStringLiteral("Function")).toInt(), 32); // Toggle
    EXPECT_EQ(act->value(QStringLiteral("Flank")).toInt(), 1);
    EXPECT_TRUE(act->value(QStringLiteral("On_Off")).toBool());
    // Keuken was made at 10:00:00.000, so its ID is 1001 followed by minute, second and
    // millisecond, each written as 0, then Ke and KX.
    EXPECT_EQ(act->value(QStringLiteral("ActionID")).toString(), QStringLiteral("1001000KeKX"));
    const auto react = loadTable(dir.path(), QStringLiteral("PCTouchReact.xml"),
                                 QStringLiteral("cdsPCTouchReact"));
    ASSERT_EQ(react->totalRowCount(), 1);
    ASSERT_TRUE(react->first());
    // Set is function 48 here, as in the relay rows.
    EXPECT_EQ(react->value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_EQ(react->value(QStringLiteral("StartIt1")).toString(),
              QStringLiteral("http://127.0.0.1/"));
}

// --- Mistakes in a description -------------------------------------------------------------

TEST(DemoDescription, MistakesAreRefusedNamingTheLine) {
    const QString head = QStringLiteral("created 10:00:00.000 step 1\n"
                                        "member \"Keuken\" KXW_3 1 1\n"
                                        "member \"Knop\" BTQ_23 1 2\n");
    struct Case {
        const char* lines;
        const char* error;
    };
    const Case cases[] = {
        {"member \"Open quote KXW_3 1 3", "line 4: a double quote is not closed"},
        {"member \"Hal\" KXW_3 16 1", "line 4: the group must be a number from 0 to 15"},
        {"member \"Hal\" KXW_3 1 1", "line 4: 'Hal' is on group 1, address 1, where 'Keuken'"},
        {"member \"Hal\" KXW_3 10 253", "line 4: group 10, address 253 is blocked"},
        {"member \"Hal\" ZZZ_1 1 3", "line 4: the version 'ZZZ_1' is of no module type"},
        {"member \"Hal\" KXW_3 1 3 Colour=red", "line 4: the members table has no column 'Colour'"},
        {"member \"Hal\" KXW_3 1 3 MemberID=x", "line 4: MemberID is given on the line itself"},
        {"action \"Keuken\" slot 43: Flash \"Knop\"", "line 4: unknown function 'Flash'"},
        {"action \"Keuken\" slot 43: Set \"Zolder\"", "line 4: no member is named 'Zolder'"},
        {"action \"Zolder\" slot 43: Set \"Keuken\"", "line 4: no member is named 'Zolder'"},
        {"action \"Keuken\" slot 1: Set \"Knop\"", "line 4: 'Keuken' has no such row in cdsKXW"},
        {"action \"Keuken\" slot 20: pause 5 s", "line 4: a pause is a loop row of a relay"},
        {"action \"Keuken\" switch 1 register 1: Set \"Knop\"", "line 4: 'Keuken' has no switches"},
        {"action \"Knop\" slot 3: Set \"Keuken\"", "line 4: an input's rows are 'switch S"},
        {"action \"Knop\" switch 1 register 1 edge \"Dubbel\": Set \"Keuken\"",
         "line 4: unknown edge 'Dubbel'"},
        {"action \"Keuken\" slot 43 Set \"Knop\"", "line 4: ':' expected"},
        {"actie \"Keuken\"",
         "line 4: a line begins with 'created', 'member', 'action', 'touch' or 'legacy'"},
        {"legacy wires NAAMMODULE=x", "line 4: unknown legacy line 'wires'"},
        {"legacy module NAAMMODULE", "line 4: 'NAAMMODULE' is no field"},
        {"legacy module KLEUR=rood", "line 4: cdsOutputsDbfXml.KLEUR"},
        {"touch button \"Zolder\" \"Licht\": Toggle \"Keuken\"", "line 4: no screen 'Zolder'"},
        {"touch reaction \"Keuken\" Set: open \"x\"", "line 4: 'start' expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // A mistake is caught either while parsing or only when the project is written; the error
        // from whichever step failed is compared by prefix, since the full messages go on past the
        // part given.
        const auto description = parseDescription(head + QLatin1String(c.lines));
        QString error = description.errorText();
        if (description) {
            TempDir dir;
            error = writeDemoProject(*description, dir.path()).errorText();
        }
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << error.toStdString();
    }
}

// --- The program folder of a session on the virtual bus ------------------------------------

TEST(VirtualBusSettings, TheToolOpensTheProjectAndConnectsOnlyToTheLocalPort) {
    TempDir appDir;
    TempDir project;
    // A project that names a LAN interface of its own: the local endpoint wins.
    zvr::IniFile projSett(project.file(QStringLiteral("ProjSett.ini")));
    ASSERT_TRUE(
        projSett.writeString(QStringLiteral("Com"), QStringLiteral("LanCon"), QStringLiteral("1")));
    ASSERT_TRUE(projSett.writeString(QStringLiteral("Com"), QStringLiteral("LanHost"),
                                     QStringLiteral("lan.invalid")));

    // The port 41234 must arrive unchanged in ConnectionSettings as tcpPort.
    const zvr::Status written = writeVirtualBusSettings(appDir.path(), project.path(), 41234);
    ASSERT_TRUE(written) << written.errorText().toStdString();

    const QString zvrIni = appDir.file(QStringLiteral("zvr.ini"));
    zvr::bus::ConnectionSettings connection;
    zvr::bus::readStartupComSettings(connection, zvrIni);
    zvr::bus::readConnectionSettings(connection, project.file(QStringLiteral("ProjSett.ini")),
                                     zvrIni);
    EXPECT_TRUE(connection.UseLocalIP);
    EXPECT_FALSE(connection.UseComPort);
    EXPECT_FALSE(connection.LanCon);
    EXPECT_EQ(connection.tcpHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connection.tcpPort, 41234);

    const auto app = zvr::app::readAppSettings(zvrIni, QStringLiteral("elsewhere"));
    // ProjDir is stored as the absolute path of the project folder.
    EXPECT_EQ(app.ProjDir, QDir(project.path()).absolutePath());
    EXPECT_FALSE(app.AutoUpdate) << "an update check would go to the internet";
    EXPECT_FALSE(app.Logging);
    EXPECT_FALSE(zvr::app::readMeNeeded(zvrIni));

    // Port 0 is refused, and so is 70000, which is above the 16-bit maximum of 65535.
    EXPECT_FALSE(writeVirtualBusSettings(appDir.path(), project.path(), 0));
    EXPECT_FALSE(writeVirtualBusSettings(appDir.path(), project.path(), 70000));
}

} // namespace
