/*
 * Runs zvrctl's pctouch commands against a project that each test builds itself. TouchProject
 * creates the project with `zvrctl project new`, adds one member to Members.xml, fills the three
 * PCTouch tables through PCTouchTables and saves them as XML in the project folder. Each test then
 * runs list, up, down, reset, layout or press on that folder. It checks the printed lines, the
 * bytes a dry run prints, or the bytes a BusPeer receives over TCP. The last test passes --appdir
 * pointing at a folder whose zvr.ini turns on a PC's own navigation file, and checks which screens
 * each command then reads and writes.
 */
#include "bus/bus_peer.h"
#include "common/ini_file.h"
#include "data/project_tables.h"
#include "pctouch/pctouch_tables.h"
#include "support/test_support.h"
#include "zvrctl_runner.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using zvr::test::waitUntil;
using zvr::test::zvrctl;

namespace {

// A new project with the member Keuken (3/25) and two screens, Keuken (Nav1213) with the
// buttons bt1324 (Set Keuken on press) and bt2435, and Living (Nav2546).
struct TouchProject {
    // dir must stay declared before project: members are built in declaration order, and project's
    // initializer calls dir.file.
    zvr::test::TempDir dir;
    QString project = dir.file(QStringLiteral("Huis"));

    // Every step uses EXPECT rather than ASSERT, because a constructor cannot return early on a
    // fatal failure; a broken step shows up as failures in the test itself.
    TouchProject() {
        EXPECT_EQ(zvrctl({"project", "new", project}).exitCode, 0);
        // Adds Keuken at group 3, address 25 with MemberID 3025Ke, which the listing prints as
        // 3/25 and the ActionID fields below refer to.
        auto members = zvr::data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
        EXPECT_TRUE(members->loadFromFile(file("Members.xml")).ok());
        EXPECT_TRUE(members->append());
        for (const auto& [column, value] : QList<std::pair<const char*, QVariant>>{
                 {"MemberID", "3025Ke"}, {"Name", "Keuken"}, {"Group", 3}, {"Address", 25}})
            EXPECT_TRUE(members->setValue(column, value)) << column;
        EXPECT_TRUE(members->post().ok());
        EXPECT_TRUE(members->saveToFile(file("Members.xml")).ok());

        zvr::pctouch::PCTouchTables t;
        // The three tables must be open before rows can be appended to them.
        for (zvr::data::Table* table : {t.cdsPCTouchNav(), t.cdsPCTouchBut(), t.cdsPCTouchAct()})
            EXPECT_TRUE(table->open().ok());
        EXPECT_TRUE(t.appendNavigation("Keuken", "", QTime(8, 1, 2, 3)).ok());
        EXPECT_TRUE(t.appendNavigation("Living", "", QTime(8, 4, 5, 6)).ok());
        // first() moves the navigation cursor back to Keuken, so both buttons appended next belong
        // to that screen, as the listing and layout show.
        EXPECT_TRUE(t.cdsPCTouchNav()->first());
        EXPECT_TRUE(t.appendButton(QTime(9, 2, 3, 4)).ok());
        EXPECT_TRUE(t.cdsPCTouchBut()->setValue("ButCap", "Spots"));
        EXPECT_TRUE(t.cdsPCTouchBut()->post().ok());
        // appendButton gives the button its action rows; locate picks register 1 and fills it with
        // Set Keuken on press, leaving row 2 empty ("- 0/0").
        EXPECT_TRUE(t.cdsPCTouchAct()->locate("Register", 1));
        for (const auto& [column, value] : QList<std::pair<const char*, QVariant>>{
                 {"ActionID", "3025Ke"}, {"Function", 48}, {"Flank", 1}, {"On_Off", true}})
            EXPECT_TRUE(t.cdsPCTouchAct()->setValue(column, value)) << column;
        EXPECT_TRUE(t.cdsPCTouchAct()->post().ok());
        // The second button gets no action rows filled, only an ActionID on the button itself,
        // which the listing prints after its caption.
        EXPECT_TRUE(t.appendButton(QTime(9, 3, 4, 5)).ok());
        EXPECT_TRUE(t.cdsPCTouchBut()->setValue("ActionID", "3025Ke"));
        EXPECT_TRUE(t.cdsPCTouchBut()->post().ok());
        // The three tables are saved under the names zvrctl reads from the project folder.
        EXPECT_TRUE(t.cdsPCTouchNav()->saveToFile(file("PCTouchNav.xml")).ok());
        EXPECT_TRUE(t.cdsPCTouchBut()->saveToFile(file("PCTouchBut.xml")).ok());
        EXPECT_TRUE(t.cdsPCTouchAct()->saveToFile(file("PCTouchAct.xml")).ok());
    }
    QString file(const char* name) const { return project + QLatin1Char('/') + name; }
    // Runs pctouch list again on every call, so it reflects any earlier up, down or reset. It
    // keeps the trimmed lines that start with prefix, so indented button lines lose their
    // indentation.
    QList<QByteArray> lines(const QByteArray& prefix) const {
        const zvr::test::CliRun r = zvrctl({"pctouch", "list", project});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QList<QByteArray> found;
        for (const QByteArray& line : r.out.split('\n'))
            if (line.trimmed().startsWith(prefix))
                found << line.trimmed();
        return found;
    }
};

TEST(ZvrctlPCTouch, ListsScreensButtonsAndActionRowsInOrder) {
    TouchProject p;
    const zvr::test::CliRun r = zvrctl({"pctouch", "list", p.project});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("screen 1 Nav1213 \"Keuken\"\n"
                                 "  button 1 bt1324 \"Spots\"\n"
                                 "    1 Set 3/25 \"Keuken\" Indrukken aan\n"
                                 "    2 - 0/0 \"\" Loslaten uit\n"))
        << r.out.toStdString();
    EXPECT_EQ(p.lines("button"), (QList<QByteArray>{"button 1 bt1324 \"Spots\"",
                                                    "button 2 bt2435 \"Keuken\" 3025Ke"}));
    EXPECT_EQ(p.lines("screen").size(), 2);
}

// up moves Living above Keuken, and down moves bt1324 below bt2435. reset is run once for one
// screen's buttons and once for the screens, after which both first entries are numbered 0.
TEST(ZvrctlPCTouch, UpDownAndResetOrderAsTheOrderingWindowDoes) {
    TouchProject p;
    ASSERT_EQ(zvrctl({"pctouch", "up", p.project, "--screen", "Nav2546"}).exitCode, 0);
    EXPECT_EQ(p.lines("screen"),
              (QList<QByteArray>{"screen 1 Nav2546 \"Living\"", "screen 2 Nav1213 \"Keuken\""}));
    ASSERT_EQ(zvrctl({"pctouch", "down", p.project, "--screen", "Nav1213", "--button", "bt1324"})
                  .exitCode,
              0);
    EXPECT_EQ(p.lines("button"), (QList<QByteArray>{"button 1 bt2435 \"Keuken\" 3025Ke",
                                                    "button 2 bt1324 \"Spots\""}));
    ASSERT_EQ(zvrctl({"pctouch", "reset", p.project, "--screen", "Nav1213"}).exitCode, 0);
    ASSERT_EQ(zvrctl({"pctouch", "reset", p.project}).exitCode, 0);
    EXPECT_EQ(p.lines("button").first(), "button 0 bt2435 \"Keuken\" 3025Ke");
    EXPECT_EQ(p.lines("screen").first(), "screen 0 Nav2546 \"Living\"");

    // An unknown screen and a missing project folder exit 1. A missing --screen and the unknown
    // subcommand sort are argument errors and exit 2.
    EXPECT_EQ(zvrctl({"pctouch", "up", p.project, "--screen", "Nav9"}).exitCode, 1);
    EXPECT_EQ(zvrctl({"pctouch", "up", p.project}).exitCode, 2);
    EXPECT_EQ(zvrctl({"pctouch", "sort", p.project}).exitCode, 2);
    EXPECT_EQ(zvrctl({"pctouch", "list", p.file("nope")}).exitCode, 1);
}

TEST(ZvrctlPCTouch, LayoutPlacesTheButtonsAsThePanelDoes) {
    TouchProject p;
    const zvr::test::CliRun r = zvrctl({"pctouch", "layout", p.project});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With no settings, navigation entries stand at x 5, 60 points apart in y; buttons are at y
    // 135, at x 10 and x 120.
    EXPECT_EQ(r.out, QByteArray("navigation 5,181 Nav1213 \"Keuken\"\n"
                                "navigation 5,241 Nav2546 \"Living\"\n"
                                "screen Nav1213\n"
                                "  button 10,135 bt1324 \"Spots\"\n"
                                "  button 120,135 bt2435 \"Keuken\"\n"
                                "screen Nav2546\n"));

    // From the project's settings: wider buttons in a narrow window wrap after one.
    ASSERT_TRUE(
        zvr::IniFile(p.file("ProjSett.ini"))
            .writeString(QStringLiteral("PCTouch"), QStringLiteral("aw"), QStringLiteral("300"))
            .ok());
    const zvr::test::CliRun narrow =
        zvrctl({"pctouch", "layout", p.project, "--width", "700", "--height", "250"});
    ASSERT_EQ(narrow.exitCode, 0) << narrow.err.toStdString();
    EXPECT_TRUE(narrow.out.contains("navigation 115,181 Nav2546")) << narrow.out.toStdString();
    EXPECT_TRUE(narrow.out.contains("  button 10,195 bt2435")) << narrow.out.toStdString();
    // A non-numeric width is an argument error and exits with 2.
    EXPECT_EQ(zvrctl({"pctouch", "layout", p.project, "--width", "wide"}).exitCode, 2);
}

TEST(ZvrctlPCTouch, PressSendsTheButtonsTelegramsOverTheLink) {
    TouchProject p;
    const zvr::test::CliRun dry =
        zvrctl({"pctouch", "press", p.project, "--button", "bt1324", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.out, QByteArray("19 33\n")); // Set Keuken on press only
    // bt1324's only action is on press, so with --edge up there is nothing to send and the output
    // is empty.
    EXPECT_EQ(
        zvrctl({"pctouch", "press", p.project, "--button", "bt1324", "--edge", "up", "--dry-run"})
            .out,
        QByteArray());

    // BusPeer listens on a loopback port and collects the bytes zvrctl sends over --tcp.
    zvr::test::BusPeer peer;
    const zvr::test::CliRun r = zvrctl({"pctouch", "press", p.project, "--button", "bt1324",
                                        "--tcp", QStringLiteral("127.0.0.1:%1").arg(peer.port())});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // After two bytes arrive, processEvents lets any later bytes in, so the exact comparison would
    // also catch an extra telegram.
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.received(), QByteArray("\x19\x33", 2));

    const zvr::test::CliRun unknown =
        zvrctl({"pctouch", "press", p.project, "--button", "bt9", "--dry-run"});
    // An unknown button exits 1, and the error names it.
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("bt9")) << unknown.err.toStdString();
    // Without --tcp or --dry-run, without --button, or with an unknown edge, press exits with 2.
    EXPECT_EQ(zvrctl({"pctouch", "press", p.project, "--button", "bt1324"}).exitCode, 2);
    EXPECT_EQ(zvrctl({"pctouch", "press", p.project, "--dry-run"}).exitCode, 2);
    EXPECT_EQ(
        zvrctl({"pctouch", "press", p.project, "--button", "bt1324", "--edge", "x", "--dry-run"})
            .exitCode,
        2);
}

// A PC with a navigation of its own (zvr.ini UseLocalNav, in the program folder --appdir
// names): its screens come from its own folder, the buttons and their actions from the
// project, as its panel takes them; what is listed, ordered and pressed are its screens.
TEST(ZvrctlPCTouch, APCsOwnNavigationIsTheOneListedOrderedAndPressed) {
    TouchProject p;
    zvr::test::TempDir pc;
    const QString own = pc.file(QStringLiteral("Scherm"));
    ASSERT_TRUE(QDir().mkpath(own));
    // This PC shows the living only.
    zvr::pctouch::PCTouchTables t;
    // The PC's own file is the project's navigation file with Nav1213 removed, saved into the PC's
    // folder.
    ASSERT_TRUE(t.cdsPCTouchNav()->loadFromFile(p.file("PCTouchNav.xml")).ok());
    ASSERT_TRUE(t.cdsPCTouchNav()->locate("Name", "Nav1213"));
    ASSERT_TRUE(t.cdsPCTouchNav()->remove().ok());
    ASSERT_TRUE(t.cdsPCTouchNav()->saveToFile(own + QStringLiteral("/PCTouchNav.xml")).ok());
    zvr::IniFile ini(pc.file(QStringLiteral("zvr.ini")));
    // UseLocalNav and UseLocalNavPath in the [Path] section of the zvr.ini in the --appdir folder
    // turn on the PC's own navigation.
    ASSERT_TRUE(ini.writeBool(QStringLiteral("Path"), QStringLiteral("UseLocalNav"), true).ok());
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Path"), QStringLiteral("UseLocalNavPath"), own).ok());
    // A byte copy of the project's navigation file, used to show that reset through the PC leaves
    // it unchanged.
    const QByteArray shared = zvr::test::readFileBytes(p.file("PCTouchNav.xml"));
    // Adds --appdir so that zvrctl reads this PC's zvr.ini; calls made without it use the
    // project's navigation.
    const auto onThisPC = [&](QStringList args) {
        return zvrctl(QStringList{QStringLiteral("pctouch")} + args +
                      QStringList{QStringLiteral("--appdir"), pc.path()});
    };

    const zvr::test::CliRun listed = onThisPC({"list", p.project});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The listing first names the folder in use; Living keeps its number 2 from the copied file.
    EXPECT_TRUE(listed.out.startsWith(QStringLiteral("navigation %1 (UseLocalNav)\n"
                                                     "screen 2 Nav2546 \"Living\"\n")
                                          .arg(own)
                                          .toUtf8()))
        << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains("Nav1213")) << listed.out.toStdString();
    // The kitchen's button is on no screen of this PC; the project's panel has it.
    EXPECT_EQ(onThisPC({"press", p.project, "--button", "bt1324", "--dry-run"}).exitCode, 1);
    // Without --appdir the same press works, because the project's Keuken screen still holds
    // bt1324.
    EXPECT_EQ(zvrctl({"pctouch", "press", p.project, "--button", "bt1324", "--dry-run"}).out,
              QByteArray("19 33\n"));
    // Ordering writes this PC's screens, never the project's.
    ASSERT_EQ(onThisPC({"reset", p.project}).exitCode, 0);
    // reset renumbered the PC's screens (Living now 0), while the project's file below is
    // unchanged.
    EXPECT_TRUE(onThisPC({"list", p.project}).out.contains("screen 0 Nav2546"));
    EXPECT_EQ(zvr::test::readFileBytes(p.file("PCTouchNav.xml")), shared);

    // A folder without its file yet: no screens, and nothing made by a listing.
    const QString empty = pc.file(QStringLiteral("Leeg"));
    // The path now points at a folder that does not exist yet.
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Path"), QStringLiteral("UseLocalNavPath"), empty).ok());
    const zvr::test::CliRun none = onThisPC({"list", p.project});
    ASSERT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_FALSE(none.out.contains("screen")) << none.out.toStdString();
    // Listing does not create the missing navigation file.
    EXPECT_FALSE(QFileInfo::exists(empty + QStringLiteral("/PCTouchNav.xml")));

    // UseLocalNav off: the project's screens.
    ASSERT_TRUE(ini.writeBool(QStringLiteral("Path"), QStringLiteral("UseLocalNav"), false).ok());
    // With UseLocalNav off the PC's path is ignored, and the project's screens come back with
    // Keuken first.
    const zvr::test::CliRun project = onThisPC({"list", p.project});
    EXPECT_TRUE(project.out.startsWith("screen 1 Nav1213")) << project.out.toStdString();
}

} // namespace
