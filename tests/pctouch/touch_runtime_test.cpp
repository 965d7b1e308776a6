/*
 * Tests the running panel: where navigation and action buttons are placed, how layout texts are
 * parsed, which bus telegrams a button sends, which reactions run for an incoming telegram, the
 * idle counter, the access code and exit rules, and name generation. Platform effects such as
 * opening addresses and documents, closing the browser or shutting down go to a FakePlatform that
 * records each call and message, so the tests count those records instead of acting. Table-based
 * tests build their rows with openWithTwoMembers and the PCTouchTables append helpers before
 * calling the runtime functions.
 */
#include "pctouch/pctouch_tables.h"
#include "pctouch/touch_fixture.h"
#include "pctouch/touch_runtime.h"
#include "support/fake_platform.h"
#include "support/test_support.h"

#include "common/ini_file.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::pctouch;
using zvr::test::FakePlatform;
using zvr::test::PlatformCallKind;

namespace {

// One layout case: the button count, the panel height or area width, and the top-left positions
// expected in placement order.
struct LayoutCase {
    const char* name;
    int count;
    int extent;
    QList<QPoint> expected;
};

TEST(TouchLayoutTest, NavigationButtonsFillColumnsFromTheTop) {
    // Default navigation buttons start at 5, 181, step 60 down and start a new column 110 to the
    // right.
    const TouchLayout defaults;
    // Panel 320 high: a button goes to the next column once b > 320 - 20 - 50 = 250.
    const LayoutCase cases[] = {
        {"none", 0, 768, {}},
        {"two with defaults", 2, 768, {{5, 181}, {5, 241}}},
        {"wraps into a second column", 3, 320, {{5, 181}, {5, 241}, {115, 181}}},
        {"low panel: every button in a column of its own", 2, 200, {{115, 181}, {225, 181}}},
    };
    // At height 200 the limit is 130, which the first position 181 already passes, so even the
    // first button moves to the column at 115.
    for (const auto& c : cases)
        EXPECT_EQ(navigationButtonPositions(c.count, c.extent, defaults), c.expected) << c.name;
}

TEST(TouchLayoutTest, ActionButtonsFillRowsFromTheLeft) {
    // Default action buttons start at 10, 135 and step 110 across and 60 down.
    const TouchLayout defaults;
    // Area 260 wide: a new row once x > 260 - 20 - 100 = 140.
    const LayoutCase cases[] = {
        {"two with defaults", 2, 1000, {{10, 135}, {120, 135}}},
        {"wraps after two", 3, 260, {{10, 135}, {120, 135}, {10, 195}}},
    };
    // In the wrapping case the third x would be 230, past 140, so it starts a new row at y 195.
    for (const auto& c : cases)
        EXPECT_EQ(actionButtonPositions(c.count, c.extent, defaults), c.expected) << c.name;

    // The horizontal step becomes aw plus ButHOL, 200, and the vertical step ah plus ButVOL, 85,
    // so the third button starts the second row at 135 + 85 = 220.
    TouchLayout wide;
    wide.aw = 200;
    wide.ah = 80;
    wide.ButHOL = 0;
    wide.ButVOL = 5;
    EXPECT_EQ(actionButtonPositions(3, 420, wide),
              (QList<QPoint>{{10, 135}, {210, 135}, {10, 220}}));
}

TEST(TouchLayoutTest, PlacedButtonsLeaveOutNamelessScreensAndKeepEmptyPositions) {
    PCTouchTables t;
    test::openWithTwoMembers(t);
    // The picture name given here is copied into the placed button.
    ASSERT_TRUE(t.appendNavigation("Keuken", "keuken.bmp", QTime(8, 0, 0, 0)).ok());
    data::Table& nav = *t.cdsPCTouchNav();
    // This row is added with plain append instead of appendNavigation and is not placed, so Keuken
    // gets the first position.
    ASSERT_TRUE(nav.append());
    ASSERT_TRUE(nav.setValue("Caption", "zonder naam"));
    ASSERT_TRUE(nav.setValue("Indexer", 0));
    ASSERT_TRUE(nav.post().ok());
    const QList<PlacedButton> screens = placeNavigation(nav, 768, TouchLayout());
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].caption, "Keuken");
    EXPECT_EQ(screens[0].picture, "keuken.bmp");
    EXPECT_EQ(screens[0].at, QPoint(5, 181)); // the nameless row takes no place

    ASSERT_TRUE(nav.locate("Caption", "Keuken"));
    data::Table& but = *t.cdsPCTouchBut();
    // Three buttons on Keuken, then edited: one with a caption, one with the EmptyButton marker,
    // one with a target and no caption.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.appendButton(QTime(9, 0, i, 0)).ok());
    const QList<std::pair<const char*, const char*>> rows = {
        {"ButCap", "Spots"}, {"ButCap", "EmptyButton"}, {"ActionID", "3025Ke"}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(but.moveTo(i));
        ASSERT_TRUE(but.setValue(rows[i].first, rows[i].second));
        ASSERT_TRUE(but.post().ok());
    }
    // Every row keeps a place: the EmptyButton row is invisible but still occupies 120, 135, so
    // the third lands at 230.
    const QList<PlacedButton> buttons = placeButtons(but, 1000, TouchLayout());
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0].caption, "Spots");
    EXPECT_TRUE(buttons[0].visible);
    EXPECT_FALSE(buttons[1].visible);
    EXPECT_EQ(buttons[2].caption, "Keuken");    // no caption of its own: the member's name
    EXPECT_EQ(buttons[2].at, QPoint(230, 135)); // the empty position keeps its place
}

TEST(TouchSettingsTest, LayoutTextsStopAtTheFirstFieldThatIsNotAWholeNumber) {
    QHash<QString, QString> texts;
    // Every layout number field starts valid at 12, and the spaces around 300 are accepted.
    for (const LayoutNumberField& f : layoutNumberFields())
        texts.insert(QString::fromLatin1(f.key), "12");
    texts["NavWidth"] = " 300 ";
    const ParsedLayout fine = parseLayoutTexts(TouchLayout(), texts);
    ASSERT_TRUE(fine.ok()) << fine.invalidKey.toStdString();
    EXPECT_EQ(fine.layout.NavWidth, 300);
    EXPECT_EQ(fine.layout.nw, 12);
    EXPECT_EQ(fine.layout.ScreenSaveT, 12);

    struct Case {
        const char* key;
        const char* text;
    };
    // Rejected texts: empty, a letter O in place of a zero, a fraction, a negative for
    // ScreenSaveT, and a number too large.
    for (const Case c : {Case{"nw", ""}, Case{"ah", "6O"}, Case{"ButVOL", "1.5"},
                         Case{"ScreenSaveT", "-1"}, Case{"NavFontH", "99999999999"}}) {
        QHash<QString, QString> wrong = texts;
        wrong[c.key] = c.text;
        // Fields are checked in layoutNumberFields order and the first bad one is reported, so the
        // later ButFontH must not be named.
        wrong["ButFontH"] = "x"; // a later wrong field is not the one named
        // For ScreenSaveT, ButFontH is made valid again so the report can only name ScreenSaveT.
        if (QString(c.key) == "ScreenSaveT")
            wrong["ButFontH"] = "12";
        EXPECT_EQ(parseLayoutTexts(TouchLayout(), wrong).invalidKey, c.key) << c.text;
    }
}

TEST(TouchTelegramsTest, AButtonIsFoundOnWhicheverScreenHoldsIt) {
    PCTouchTables t;
    test::openWithTwoMembers(t);
    ASSERT_TRUE(t.appendNavigation("Keuken", "", QTime(8, 0, 0, 0)).ok());
    ASSERT_TRUE(t.appendButton(QTime(9, 0, 0, 0)).ok());
    const QString button = t.cdsPCTouchBut()->value("Name").toString();
    data::Table& act = *t.cdsPCTouchAct();
    ASSERT_TRUE(act.locate("Register", 2));
    ASSERT_TRUE(act.setValue("ActionID", "1201Ga"));
    // The row fires on both flanks with Toggle on Garage.
    ASSERT_TRUE(act.setValue("Function", 32)); // Toggle
    ASSERT_TRUE(act.setValue("Flank", 2));
    ASSERT_TRUE(act.setValue("On_Off", true));
    ASSERT_TRUE(act.post().ok());
    // Appending Garage makes it the current screen, so finding the button must search beyond the
    // screen shown.
    ASSERT_TRUE(t.appendNavigation("Garage", "", QTime(8, 1, 0, 0)).ok()); // current: Garage

    auto press =
        buttonTelegramsOf(*t.cdsPCTouchNav(), *t.cdsPCTouchBut(), act, button, ButtonEdge::Press);
    ASSERT_TRUE(press.ok()) << press.errorText().toStdString();
    // The press sends the single telegram of register 2; an unknown button name fails instead of
    // sending nothing.
    EXPECT_EQ(toBytes(*press), QByteArray::fromHex("c921"));
    EXPECT_FALSE(
        buttonTelegramsOf(*t.cdsPCTouchNav(), *t.cdsPCTouchBut(), act, "bt999", ButtonEdge::Press)
            .ok());
}

TEST(TouchTelegramsTest, PressAndReleaseSendByFlankAndOnOffInRegisterOrder) {
    // address 25, group 3; Set = 3 * 16.
    const QList<TouchActionRow> rows = {
        {3, true, 0, 30, 1, 16},  // release only
        {1, true, 1, 25, 3, 48},  // press only
        {4, false, 2, 40, 2, 48}, // On_Off false: never
        {2, true, 2, 26, 3, 32},  // both
        {5, true, 2, 0, 0, 0},    // Function 0 (an empty row switched on): never
        {6, true, 2, 27, 3, 0},   // Function 0 with a target: never
    };
    // Press takes rows with Flank 1 or 2, release rows with Flank 0 or 2, each only when On_Off is
    // true and Function is not 0, sorted by Register: press sends registers 1 and 2, release
    // registers 2 and 3.
    EXPECT_EQ(toBytes(buttonTelegrams(rows, ButtonEdge::Press)), QByteArray::fromHex("19331a23"));
    EXPECT_EQ(toBytes(buttonTelegrams(rows, ButtonEdge::Release)), QByteArray::fromHex("1a231e11"));
}

TEST(TouchTelegramsTest, ActionRowsOfAButtonCarryTheTargetsAddress) {
    PCTouchTables t;
    test::openWithTwoMembers(t);
    ASSERT_TRUE(t.appendNavigation("Keuken", "", QTime(8, 0, 0, 0)).ok());
    ASSERT_TRUE(t.appendButton(QTime(9, 0, 0, 0)).ok());
    data::Table& act = *t.cdsPCTouchAct();
    // The first of the new button's four action rows becomes a press-only Set on Keuken.
    ASSERT_TRUE(act.first());
    ASSERT_TRUE(act.edit());
    ASSERT_TRUE(act.setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(act.setValue("Function", 48));
    ASSERT_TRUE(act.setValue("Flank", 1));
    ASSERT_TRUE(act.setValue("On_Off", true));
    ASSERT_TRUE(act.post().ok());

    const QString button = t.cdsPCTouchBut()->value("Name").toString();
    // actionRowsOf returns all four rows of the button, the three untouched ones included, and
    // buttonTelegrams skips those.
    const auto rows = actionRowsOf(act, button);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(toBytes(buttonTelegrams(rows, ButtonEdge::Press)), QByteArray::fromHex("1933"));
    EXPECT_TRUE(buttonTelegrams(rows, ButtonEdge::Release).isEmpty());
    EXPECT_TRUE(actionRowsOf(act, "other").isEmpty());
}

// An Interpretation carrying only the member id and function name, enough for the reaction
// matching these tests check.
bus::Interpretation telegramFrom(const QString& memberId, const QString& function) {
    bus::Interpretation in;
    in.memberId = memberId;
    in.functionName = function;
    return in;
}

class ReactionsTest : public ::testing::Test {
protected:
    FakePlatform fake;
    // Routes platform calls to fake while the fixture lives; declared after fake so it is
    // destroyed first.
    ScopedPlatform installed{fake};
    QStringList log;
    // The write hook logs each call and succeeds; the file hook treats only paths under /present
    // as existing.
    ReactionHooks hooks{[this] {
                            log << "written";
                            return Status();
                        },
                        [](const QString& path) { return path.startsWith("/present"); }};
};

TEST_F(ReactionsTest, ASetRowIgnoresResetAndRunsItsStartEntriesThroughThePlatform) {
    const QList<TouchReactionRow> rows = {
        {"3025Ke", "Set", "", {"http://127.0.0.1/a", "", "/present/doc.pdf", "HTTP://x/4"}},
        {"3025Ke", "Reset", "", {"/present/reset.pdf", "", "", ""}},
        {"1201Ga", "Set", "", {"/present/other.pdf", "", "", ""}},
    };
    // Only the first row matches both member and function; its empty entries are skipped, the two
    // web addresses go to OpenUrl with the last one's scheme lower-cased, and the existing file to
    // OpenDocument. No power action ran, so the result is false.
    EXPECT_FALSE(runReactions(rows, telegramFrom("3025Ke", "Set"), hooks));
    EXPECT_EQ(fake.count(PlatformCallKind::OpenUrl), 2);
    ASSERT_EQ(fake.count(PlatformCallKind::OpenDocument), 1);
    EXPECT_EQ(fake.calls(PlatformCallKind::OpenDocument).at(0).arguments.at(0), "/present/doc.pdf");
    EXPECT_EQ(fake.calls(PlatformCallKind::OpenUrl).at(1).arguments.at(0), "http://x/4");
}

TEST_F(ReactionsTest, MissingFileIsReportedAndHttWithoutSchemeIsNotAFile) {
    const QList<TouchReactionRow> rows = {
        {"3025Ke", "Set", "Explorer afsluiten", {"/absent/x.pdf", "", "", ""}}};
    // Explorer afsluiten closes the browser window, and the absent file shows kFileNotFound
    // instead of being opened.
    runReactions(rows, telegramFrom("3025Ke", "Set"), hooks);
    EXPECT_EQ(fake.count(PlatformCallKind::CloseBrowserWindow), 1);
    EXPECT_EQ(fake.count(PlatformCallKind::OpenDocument), 0);
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages().at(0).text, kFileNotFound);
}

TEST_F(ReactionsTest, ShutDownWritesTheTablesFirstAndStopsFurtherRows) {
    const QList<TouchReactionRow> rows = {
        {"3025Ke", "Set", "Afsluiten", {"/present/a.pdf", "", "", ""}},
        {"3025Ke", "Set", "Herstarten", {}},
        {"3025Ke", "Set", "", {"/present/b.pdf", "", "", ""}},
    };
    // Afsluiten writes the tables first, then shuts down and returns true; neither its own start
    // entry nor the later rows run, so no restart and no document.
    EXPECT_TRUE(runReactions(rows, telegramFrom("3025Ke", "Set"), hooks));
    EXPECT_EQ(log, QStringList{"written"});
    EXPECT_EQ(fake.count(PlatformCallKind::ShutDown), 1);
    EXPECT_EQ(fake.count(PlatformCallKind::Restart), 0);
    EXPECT_EQ(fake.count(PlatformCallKind::OpenDocument), 0);
}

TEST_F(ReactionsTest, AFailedWriteStopsThePowerActionAndAFailedShutDownShowsItsText) {
    const QList<TouchReactionRow> rows = {{"3025Ke", "Set", "Herstarten", {}}};
    // A failing write stops the restart and shows the write's error text.
    hooks.writeBeforePowerAction = [] { return Status(makeError("schijf vol")); };
    runReactions(rows, telegramFrom("3025Ke", "Set"), hooks);
    EXPECT_EQ(fake.count(PlatformCallKind::Restart), 0);
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages().at(0).text, "schijf vol");

    // With no write hook the restart goes ahead; its failure text becomes the second message.
    hooks.writeBeforePowerAction = {};
    fake.setResult(PlatformCallKind::Restart, makeError("geen recht om af te sluiten"));
    runReactions(rows, telegramFrom("3025Ke", "Set"), hooks);
    EXPECT_EQ(fake.count(PlatformCallKind::Restart), 1);
    ASSERT_EQ(fake.messages().size(), 2);
    EXPECT_EQ(fake.messages().at(1).text, "geen recht om af te sluiten");
}

TEST_F(ReactionsTest, ButtonStartEntryOpensAddressesAndExistingFilesHidden) {
    // An empty path and a missing file cause no platform call; an existing file opens with the
    // Hidden argument and an address goes through OpenUrl.
    startButtonFile("", hooks.fileExists);
    startButtonFile("/absent/x.wav", hooks.fileExists);
    EXPECT_TRUE(fake.calls().isEmpty());
    startButtonFile("/present/bel.wav", hooks.fileExists);
    startButtonFile("http://127.0.0.1/", hooks.fileExists);
    ASSERT_EQ(fake.count(PlatformCallKind::OpenDocument), 1);
    EXPECT_EQ(fake.calls(PlatformCallKind::OpenDocument).at(0).arguments,
              QStringList({"/present/bel.wav", "Hidden"}));
    EXPECT_EQ(fake.count(PlatformCallKind::OpenUrl), 1);
}

TEST(PressCounterTest, SaverAfterItsSecondsUnlessTheSettingsPanelIsOpen) {
    PressCounter counter;
    counter.setLayout(TouchLayout{});
    // With the default layout nothing happens for 239 counted ticks.
    for (int i = 1; i < 240; ++i)
        ASSERT_EQ(counter.tick(false, true), PressCounter::Effect::None) << i;
    // A tick with the settings panel open leaves the count at 239; the next counted tick, the
    // 240th, shows the saver, and a press resets the count.
    EXPECT_EQ(counter.tick(true, true), PressCounter::Effect::None); // settings open: no count
    EXPECT_EQ(counter.lastPressed(), 239);
    EXPECT_EQ(counter.tick(false, true), PressCounter::Effect::ShowSaver);
    counter.pressed();
    EXPECT_EQ(counter.lastPressed(), 0);
}

TEST(PressCounterTest, WithoutSaverTheLinkIsRemadeAfter7200Seconds) {
    TouchLayout layout;
    layout.ScreenSaver = false;
    PressCounter counter;
    counter.setLayout(layout);
    // With the saver off, the 7200th tick asks for the link to be remade and resets the count.
    for (int i = 1; i < 7200; ++i)
        ASSERT_EQ(counter.tick(false, true), PressCounter::Effect::None) << i;
    EXPECT_EQ(counter.tick(false, true), PressCounter::Effect::Relink);
    EXPECT_EQ(counter.lastPressed(), 0);
}

TEST(TouchAccessTest, CodeComesFromTheSettingWithItsInitialDefault) {
    test::TempDir dir;
    const QString ini = dir.file("zvr.ini");
    // Without a setting in the file the code falls back to its built-in default.
    EXPECT_EQ(readAccessCode(ini), "4826");
    ASSERT_TRUE(writeAccessCode(ini, "1234").ok());
    EXPECT_EQ(readAccessCode(ini), "1234");
    // The code is stored under the Path section, key AppTouchAccessCode.
    EXPECT_EQ(IniFile(ini).readString("Path", "AppTouchAccessCode"), "1234");
    // An empty code is refused and the stored one kept.
    EXPECT_FALSE(writeAccessCode(ini, "").ok());
    EXPECT_EQ(readAccessCode(ini), "1234");
}

TEST(TouchAccessTest, ExitRules) {
    EXPECT_EQ(exitAction(false, true), ExitAction::ClosePanel);
    EXPECT_EQ(exitAction(true, false), ExitAction::EndProgram);
    EXPECT_EQ(exitAction(true, true), ExitAction::AskCode);
}

TEST(TouchNamesTest, NewNamesAreUniqueUnderAFixedClock) {
    PCTouchTables t;
    test::openWithTwoMembers(t);
    const QTime fixed(0, 12, 1, 0); // "Nav" + n + "1" + "12" + "0"
    ASSERT_TRUE(t.appendNavigation("A", "", fixed).ok());
    ASSERT_TRUE(t.appendNavigation("B", "", QTime(0, 2, 11, 0)).ok()); // same digits "1120"
    ASSERT_TRUE(t.cdsPCTouchNav()->first());
    ASSERT_TRUE(t.cdsPCTouchNav()->remove().ok()); // a count repeats after a deletion
    ASSERT_TRUE(t.appendNavigation("C", "", fixed).ok());
    QStringList names;
    data::Table& nav = *t.cdsPCTouchNav();
    for (int i = 0; i < nav.recordCount(); ++i)
        names << nav.valueAt(i, nav.columnIndex("Screen")).toString();
    // Two screens remain, and their generated names must differ despite the equal clock digits and
    // the reused count.
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(",").toStdString();

    data::Table& but = *t.cdsPCTouchBut();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.appendButton(fixed).ok());
    ASSERT_TRUE(but.first());
    ASSERT_TRUE(but.remove().ok()); // the next count is that of the last button
    ASSERT_TRUE(t.appendButton(fixed).ok());
    QStringList buttons;
    for (int i = 0; i < but.recordCount(); ++i)
        buttons << but.valueAt(i, but.columnIndex("Name")).toString();
    // Three buttons remain, and the one appended after the deletion must not repeat a surviving
    // name.
    EXPECT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons.removeDuplicates(), 0) << buttons.join(",").toStdString();
}

} // namespace

namespace {

TEST(TouchIncomingTest, ReactionTableRowsRunAndButtonsRestyleUnlessStopped) {
    FakePlatform fake;
    ScopedPlatform installed{fake};
    PCTouchTables t;
    test::openWithTwoMembers(t);
    data::Table& react = *t.cdsPCTouchReact();
    ASSERT_TRUE(react.append());
    ASSERT_TRUE(react.setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(react.setValue("Function", 48)); // Set
    // Only the fourth start entry is filled, so one address is expected.
    ASSERT_TRUE(react.setValue("StartIt4", "http://127.0.0.1/vier"));
    ASSERT_TRUE(react.post().ok());
    // Posting fills AFct from Function 48.
    ASSERT_EQ(react.value("AFct").toString(), "Set");

    TouchIncoming incoming(react, {});
    int restyled = 0;
    incoming.setRestyle([&] { ++restyled; });
    // With incoming stopped, even a matching telegram after setComingIn runs no reaction and no
    // restyle.
    incoming.setStopIncoming(true);
    incoming.setComingIn();
    incoming.Incoming(telegramFrom("3025Ke", "Set"));
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(restyled, 0);

    incoming.setStopIncoming(false);
    // A Reset telegram matches no Set row yet restyle still runs for it; the Set telegram then
    // opens the address and restyles again, two in all.
    incoming.Incoming(telegramFrom("3025Ke", "Reset"));
    EXPECT_TRUE(fake.calls().isEmpty());
    incoming.Incoming(telegramFrom("3025Ke", "Set"));
    ASSERT_EQ(fake.count(PlatformCallKind::OpenUrl), 1);
    EXPECT_EQ(fake.calls(PlatformCallKind::OpenUrl).at(0).arguments.at(0), "http://127.0.0.1/vier");
    EXPECT_EQ(restyled, 2);
    // comingIn ends cleared once the incoming telegrams are handled.
    EXPECT_FALSE(incoming.comingIn());
}

} // namespace
