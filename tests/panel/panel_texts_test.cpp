// The panel's text screens and thermostat displays: the text table, where a line lies, the
// display rows written from the page and read back, erasing, and the refusals before anything
// is written.
#include "panel_fixture.h"

#include "panel/panel_displays.h"
#include "panel/panel_job.h"
#include "panel/panel_records.h"
#include "panel/panel_texts.h"

using namespace zvr;
using namespace zvr::panel;
using test::PanelProject;

namespace {

// Makes the panel's records through the store's table files; every test that reads "cdsGPNText" or
// "cdsGPNDisp" asserts this is ok() first, because the panel starts with no records.
Result<CreatedRecords> create(PanelProject& p) {
    members::StoreTableFiles files(p.store);
    return CreateGPNModule(p.data, files, PanelProject::kPanel);
}

// Keeps only the two value bytes of each position and drops its place, so a test can compare what
// a panel receives without spelling out pages and positions.
QList<std::pair<int, int>> pairsOf(const QList<PositionValue>& values) {
    QList<std::pair<int, int>> out;
    for (const PositionValue& v : values)
        out.append({v.value.byte0, v.value.byte1});
    return out;
}

// Display 3 on "Linksboven" of text screen 2, keys on graphic screen 5; regime 1 heats to 18,
// regime 2 cools to 21 with its sensor at 8/12.
DisplayPage display3Page() {
    // Starting from the defaults keeps regime 1's description at its default, which the display 3
    // test expects to see sent as "Nacht".
    DisplayPage page = defaultDisplayPage();
    page.active = true;
    // The choices are zero-based: text screen index 1 is screen 2, location 0 is "Linksboven" and
    // keys screen 4 is graphic screen 5.
    chooseTextScreen(page, 1);
    chooseLocation(page, 0);
    page.keysScreen = 4;
    page.regimes[0].setValue = QStringLiteral("18");
    page.regimes[1].description = QStringLiteral("Dag-1");
    page.regimes[1].setValue = QStringLiteral("21");
    page.regimes[1].heating = false;
    // Group 8 and address 12 come back in display 3's last pair as {12, 8 + 176}.
    page.regimes[1].sensorGroup = QStringLiteral("8");
    page.regimes[1].sensorAddress = QStringLiteral("12");
    page.regimes[1].sensorName = QStringLiteral("Temp living");
    return page;
}

} // namespace

// Each kept character's code is its ASCII value minus 32: space 32 gives 0, '0' 48 gives 16, 'A'
// 65 gives 33, 'z' 122 gives 90. '@', '.', '!', '{' and 'é' are not in the table and give 0, the
// same as a space.
TEST(PanelTexts, TheTextTableKeepsItsCharactersAndGivesASpaceForTheOthers) {
    const struct {
        char16_t c;
        int code;
    } cases[] = {{u' ', 0},  {u'"', 2},  {u'#', 3},     {u'*', 10}, {u'-', 13}, {u'/', 15},
                 {u'0', 16}, {u'9', 25}, {u':', 26},    {u';', 27}, {u'=', 29}, {u'A', 33},
                 {u'Z', 58}, {u'_', 63}, {u'a', 65},    {u'z', 90}, {u'@', 0},  {u'.', 0},
                 {u'!', 0},  {u'{', 0},  {u'\u00e9', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(textCode(QChar(c.c)), c.code) << char(c.c);
}

TEST(PanelTexts, ALineLiesInItsScreensPageFifteenPositionsAfterTheLineBefore) {
    const struct {
        int screen, line, page, first;
    } cases[] = {{1, 1, 1, 0},    {1, 8, 1, 105}, {1, 9, 2, 0},     {3, 9, 6, 0},
                 {3, 16, 6, 105}, {11, 1, 5, 0},  {8, 16, 16, 105}, {16, 1, 15, 0}};
    for (const auto& c : cases) {
        // An empty text still yields all 15 positions, filled with spaces.
        const QList<PositionValue> line = textLinePositions(c.screen, c.line, QString());
        ASSERT_EQ(line.size(), 15);
        for (int p = 0; p < 15; ++p)
            EXPECT_EQ(line[p].at, (PanelPosition{0, c.page, c.first + p}))
                << c.screen << ":" << c.line << " pair " << p;
    }
    // Each position is written as three two-byte telegrams, so a 15-position line takes 45
    // telegrams, or 90 bytes.
    EXPECT_EQ(bus::toBytes(writePositions(8, 1, textLinePositions(3, 9, QString()))).size(),
              45 * 2);
}

TEST(PanelTexts, ATextIsSentInPairsPaddedWithSpaces) {
    // Two characters go into each position, so "AB" fills the first pair and the other 14 pairs
    // are spaces; a line of 15 pairs holds 30 characters.
    QList<std::pair<int, int>> ab = {{33, 34}};
    for (int i = 0; i < 14; ++i)
        ab.append({0, 0});
    EXPECT_EQ(pairsOf(textLinePositions(1, 1, QStringLiteral("AB"))), ab);
    // The lone '@' has no code, so the third pair is (0, 0), the same as padding. In the hex
    // below, the third telegram is position 105 (0x69) on page 6, with no 128 added.
    EXPECT_EQ(pairsOf(textLinePositions(1, 1, QStringLiteral("a=b_@"))).mid(0, 3),
              (QList<std::pair<int, int>>{{65, 29}, {66, 63}, {0, 0}}));
    // The program sequence of a position carries no 128 on a text page.
    EXPECT_EQ(
        bus::toBytes(writePositions(8, 1, textLinePositions(3, 16, QStringLiteral("AB")).mid(0, 1)))
            .toHex(' '),
        QByteArray("01 f8 21 22 69 06"));
}

// A screen above 8 overwrites screen n-8 (9 overwrites 1, 16 overwrites 8), so the question for 11
// names screen 3, and screen 9 has no screen code of its own.
TEST(PanelTexts, ScreensAboveEightShareThePagesOfTheScreenEightBelow) {
    EXPECT_EQ(textScreenOverwritten(8), std::nullopt);
    EXPECT_EQ(textScreenOverwritten(9), 1);
    EXPECT_EQ(textScreenOverwritten(16), 8);
    EXPECT_EQ(textLinePositions(11, 1, QString()), textLinePositions(3, 1, QString()));
    EXPECT_TRUE(sharedPagesQuestion(11).contains(QStringLiteral("tekstscherm 3")));
    EXPECT_EQ(textScreenCode(9), std::nullopt);
}

// One line is stored in the screen's row and read back from it. A refused store returns a falsy
// status and leaves the stored text as it was.
TEST(PanelTexts, ALineIsStoredInItsScreenRowAndTheScreenIsProgrammedFromTheRow) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    data::Table& texts = p.table("cdsGPNText");
    ASSERT_TRUE(storeTextLine(texts, PanelProject::kPanel, 2, 9, QStringLiteral("Welkom")).ok());
    EXPECT_EQ(textLineOf(texts, PanelProject::kPanel, 2, 9), QStringLiteral("Welkom"));
    // Too long, or no such line: refused, the row unchanged.
    EXPECT_FALSE(storeTextLine(texts, PanelProject::kPanel, 2, 9, QString(31, QLatin1Char('x'))));
    EXPECT_FALSE(storeTextLine(texts, PanelProject::kPanel, 2, 17, QStringLiteral("x")));
    EXPECT_EQ(textLineOf(texts, PanelProject::kPanel, 2, 9), QStringLiteral("Welkom"));

    const auto line = textScreenPositions(texts, PanelProject::kPanel, 2, 9);
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(*line, textLinePositions(2, 9, QStringLiteral("Welkom")));
    const auto screen = textScreenPositions(texts, PanelProject::kPanel, 2, 0);
    ASSERT_TRUE(screen.ok());
    EXPECT_EQ(screen->size(), 16 * 15);
    EXPECT_EQ(screen->mid(8 * 15, 15), *line);
    // A member that is not the panel has no rows, so the positions are refused.
    EXPECT_FALSE(textScreenPositions(texts, QStringLiteral("other"), 2, 9).ok());
}

// Display 3 occupies positions 160 to 174 of page 105, one per row.
TEST(PanelDisplays, Display3IsWrittenIntoItsRowsAndProgrammedIntoPage105) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    data::Table& displays = p.table("cdsGPNDisp");
    ASSERT_TRUE(storeDisplay(displays, PanelProject::kPanel, 3, display3Page()).ok());
    const auto positions = displayPositions(displays, PanelProject::kPanel, 3);
    ASSERT_TRUE(positions.ok()) << positions.errorText().toStdString();
    ASSERT_EQ(positions->size(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(positions->at(i).at, (PanelPosition{0, 105, 160 + i}));
    // Place (62, 0 + 17) with the keys screen's index 4 added; "Nacht" and "Dag-1" in pairs;
    // the measured place (94, 17); 18 heating and 21 cooling; the sensor with System (176).
    EXPECT_EQ(pairsOf(*positions), (QList<std::pair<int, int>>{{62, 21},
                                                               {46, 65},
                                                               {67, 72},
                                                               {84, 0},
                                                               {0, 0},
                                                               {94, 17},
                                                               {36, 224},
                                                               {0, 176},
                                                               {36, 65},
                                                               {71, 13},
                                                               {17, 0},
                                                               {0, 0},
                                                               {94, 17},
                                                               {42, 225},
                                                               {12, 8 + 176}}));
    // The 15 display positions also make 45 telegrams of two bytes.
    EXPECT_EQ(bus::toBytes(writePositions(8, 1, *positions)).size(), 45 * 2);
    // Position 6 is regime 1's set value (36, 224) placed at 166 = 160 + 6 on page 105 (0x69).
    EXPECT_EQ(bus::toBytes(writePositions(8, 1, positions->mid(6, 1))).toHex(' '),
              QByteArray("01 f8 24 e0 a6 69"));
}

TEST(PanelDisplays, AStoredDisplayReadsBackAsItWasWritten) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    data::Table& displays = p.table("cdsGPNDisp");
    const DisplayPage page = display3Page();
    ASSERT_TRUE(storeDisplay(displays, PanelProject::kPanel, 3, page).ok());
    // Every field of the page has to survive being written into the rows and read back, so the
    // whole page compares equal.
    EXPECT_EQ(readDisplay(displays, PanelProject::kPanel, 3), page);
    // A display never stored shows the defaults and no place.
    const DisplayPage fresh = readDisplay(displays, PanelProject::kPanel, 4);
    EXPECT_FALSE(fresh.active);
    EXPECT_EQ(fresh.regimes, defaultDisplayPage().regimes);
    EXPECT_EQ(fresh.location, -1);
    // DataAd 46 in row B is "Linksonder".
    DisplayPage low = page;
    chooseLocation(low, 2);
    ASSERT_TRUE(storeDisplay(displays, PanelProject::kPanel, 1, low).ok());
    const DisplayPage read = readDisplay(displays, PanelProject::kPanel, 1);
    EXPECT_EQ(displayLocations()[read.location].name, QStringLiteral("Linksonder"));
    EXPECT_EQ(read.displayBank, QStringLiteral("128"));
    EXPECT_EQ(sensorDefaultPlace(read),
              (QStringList{QStringLiteral("128"), QStringLiteral("108"), QStringLiteral("17")}));
}

// Storing an inactive page over a stored one clears it: all 15 pairs become (0, 0), and every row
// from 160 to 174 loses its On_Off and its ActionID.
TEST(PanelDisplays, AnErasedDisplaySendsZerosAtEveryPositionKeysAndSensorsIncluded) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    data::Table& displays = p.table("cdsGPNDisp");
    ASSERT_TRUE(storeDisplay(displays, PanelProject::kPanel, 3, display3Page()).ok());
    DisplayPage off = display3Page();
    off.active = false;
    ASSERT_TRUE(storeDisplay(displays, PanelProject::kPanel, 3, off).ok());
    const auto positions = displayPositions(displays, PanelProject::kPanel, 3);
    ASSERT_TRUE(positions.ok());
    EXPECT_EQ(pairsOf(*positions), (QList<std::pair<int, int>>(15, {0, 0})));
    for (const modules::ActionRow& r : displayRows(displays, PanelProject::kPanel, 160, 174)) {
        EXPECT_FALSE(r.onOff);
        EXPECT_TRUE(r.actionId.isEmpty());
    }
}

TEST(PanelDisplays, EveryFieldIsCheckedBeforeAnyRowIsWritten) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    data::Table& displays = p.table("cdsGPNDisp");
    ASSERT_TRUE(storeDisplay(displays, PanelProject::kPanel, 3, display3Page()).ok());
    const auto before = displayPositions(displays, PanelProject::kPanel, 3);
    const struct {
        const char* what;
        std::function<void(DisplayPage&)> spoil;
        const char* named;
    } cases[] = {
        {"set value", [](DisplayPage& d) { d.regimes[1].setValue = QStringLiteral("2x"); },
         "Ingestelde waarde (regime 2)"},
        {"set value range", [](DisplayPage& d) { d.regimes[0].setValue = QStringLiteral("41"); },
         "regime 1"},
        {"sensor group", [](DisplayPage& d) { d.regimes[1].sensorGroup = QStringLiteral("16"); },
         "Groep sensor"},
        {"description",
         [](DisplayPage& d) { d.regimes[0].description = QStringLiteral("Nachtrust"); },
         "Omschrijving"},
        {"bank", [](DisplayPage& d) { d.displayBank = QStringLiteral("64"); }, "Bank (display)"},
        {"no location",
         [](DisplayPage& d) {
             d.location = -1;
             d.displayPosition.clear();
         },
         "locatie"},
    };
    // Every spoiled page also changes regime 1's description to "Anders", which is a valid change.
    // Because the positions stay equal to those stored before, even that valid field was not
    // written when another field failed. Each error must name the bad field.
    for (const auto& c : cases) {
        DisplayPage page = display3Page();
        page.regimes[0].description = QStringLiteral("Anders");
        c.spoil(page);
        const Status s = storeDisplay(displays, PanelProject::kPanel, 3, page);
        ASSERT_FALSE(s) << c.what;
        EXPECT_TRUE(s.errorText().contains(QString::fromLatin1(c.named)))
            << s.errorText().toStdString();
        EXPECT_EQ(displayPositions(displays, PanelProject::kPanel, 3)->size(), 15);
        EXPECT_EQ(*displayPositions(displays, PanelProject::kPanel, 3), *before) << c.what;
    }
}

// The tables are saved to the store because jobPositions reads them through a PanelPlace built on
// the project data, the store's table files, the project folder and the app folder.
TEST(PanelDisplays, TextAndDisplayJobsGiveThePositionsOfTheirRows) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    ASSERT_TRUE(
        storeTextLine(p.table("cdsGPNText"), PanelProject::kPanel, 1, 1, QStringLiteral("Welkom"))
            .ok());
    ASSERT_TRUE(p.store.saveTable(&p.table("cdsGPNText")));
    ASSERT_TRUE(storeDisplay(p.table("cdsGPNDisp"), PanelProject::kPanel, 1, display3Page()).ok());
    ASSERT_TRUE(p.store.saveTable(&p.table("cdsGPNDisp")));
    members::StoreTableFiles files(p.store);
    const PanelPlace place{p.data, files, p.dir, p.appDir.path()};
    PanelJob text{PanelJob::Kind::Text, 1, {}};
    text.line = 1;
    const auto line = jobPositions(place, PanelProject::kPanel, 8, 1, text);
    ASSERT_TRUE(line.ok()) << line.errorText().toStdString();
    EXPECT_EQ(*line, textLinePositions(1, 1, QStringLiteral("Welkom")));
    const auto display =
        jobPositions(place, PanelProject::kPanel, 8, 1, PanelJob{PanelJob::Kind::Display, 1, {}});
    ASSERT_TRUE(display.ok());
    // Display 1 was stored from the same page as display 3, so its first pair is again (62, 21).
    EXPECT_EQ(display->first().value, bus::Telegram::raw(62, 21));
    // A display job for display 9 gives no positions.
    EXPECT_FALSE(
        jobPositions(place, PanelProject::kPanel, 8, 1, PanelJob{PanelJob::Kind::Display, 9, {}}));
}

TEST(PanelDisplays, ADisplayWithAMissingRowIsRefusedNamingItAndNoRowIsWritten) {
    const struct {
        const char* what;
        QList<int> gone; // ActionNr of the rows of display 3 (160..174) that are missing
        bool active;
    } cases[] = {{"its first row", {160}, true},
                 {"a regime 2 row", {169}, true},
                 {"its last row and another", {165, 174}, true},
                 {"erasing it", {172}, false}};
    // Each case starts a fresh project, so the rows removed in one case are present again in the
    // next.
    for (const auto& c : cases) {
        PanelProject p;
        ASSERT_TRUE(create(p).ok());
        data::Table& displays = p.table("cdsGPNDisp");
        for (int actionNr : c.gone) {
            // Rows are found by the index key of member and ActionNr before each is removed.
            ASSERT_TRUE(displays.gotoRow(displays.findKey(QStringLiteral("cdsGPNDispIndex"),
                                                          {PanelProject::kPanel, actionNr})));
            ASSERT_TRUE(displays.remove());
        }
        // The snapshot is taken after the removals, so the comparison below checks only what
        // storeDisplay did.
        const auto rowsBefore = displays.storedRows();
        DisplayPage page = display3Page();
        page.active = c.active;
        const Status s = storeDisplay(displays, PanelProject::kPanel, 3, page);
        ASSERT_FALSE(s) << c.what;
        for (int actionNr : c.gone)
            EXPECT_TRUE(s.errorText().contains(QString::number(actionNr)))
                << c.what << ' ' << s.errorText().toStdString();
        // Besides naming every missing ActionNr, the error must say that nothing was saved, and
        // that holds for erasing as well.
        EXPECT_TRUE(s.errorText().contains(QLatin1String("niets bewaard")))
            << s.errorText().toStdString();
        // Not a row of the display changed.
        EXPECT_EQ(displays.storedRows(), rowsBefore) << c.what;
    }
}
