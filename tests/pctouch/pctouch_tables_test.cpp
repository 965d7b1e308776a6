/*
 * Tests the five PC Touch tables of a PCTouchTables set: their column definitions and file round
 * trips, the errors for files missing a column, the Indexer upgrade of older navigation
 * definitions, and the row-name format. The fixture fills the member view first, so later tests
 * can check the calculated and lookup columns that buttons, actions and reactions derive from it.
 * Appending a screen or button goes through PCTouchTables, which names, numbers and links the
 * rows. The current navigation row decides which buttons and action rows are visible, so tests
 * move the screen cursor before reading those tables.
 */
#include "pctouch/pctouch_tables.h"
#include "pctouch/table_round_trip.h"
#include "pctouch/touch_fixture.h"
#include "pctouch/touch_rows.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;
using namespace zvr::pctouch;

namespace {

// Null value for the cells a loadRows call leaves unset, so only the columns a test needs carry
// data.
const QVariant none;

// The panel's tables with two members in its view: Keuken (on) and Garage (off).
class PCTouchTablesTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from a freshly opened set with the same two
    // members.
    void SetUp() override { test::openWithTwoMembers(t); }

    // The values of one column over the visible rows, in view order.
    static QStringList column(const Table& table, const QString& name) {
        // Reads by column index on each row, so the list covers only rows the current filter
        // leaves visible; hidden rows show up only through totalRowCount.
        QStringList values;
        for (int i = 0; i < table.recordCount(); ++i)
            values << table.valueAt(i, table.columnIndex(name)).toString();
        return values;
    }

    PCTouchTables t;
};

TEST_F(PCTouchTablesTest, EveryTableWritesItsColumnsAndReadsBackTheSameRows) {
    // Each pair is a table name and its expected name:type[:size] column list. The round trip
    // checks both the table the fixture opened and a fresh definition from
    // createPCTouchTableDefinition.
    const QList<std::pair<QString, QString>> cases = {
        {"cdsPCTouchNav",
         "Name:string:20 Screen:string:20 Caption:string:40 Top:i4 Left:i4 Width:i4 Height:i4 "
         "Button:boolean Image:string:150 Indexer:i4"},
        {"cdsPCTouchBut",
         "Name:string:20 Screen:string:20 ActionID:string:20 Caption:string:50 ButCap:string:50 "
         "Top:i4 Left:i4 Width:i4 Height:i4 GlyphOn:string:100 GlyphOff:string:100 Indexer:i4 "
         "StartIt:string:100 ActionCapt:string:50 Active:boolean"},
        {"cdsPCTouchAct",
         "Name:string:20 Button:string:20 Screen:string:20 Register:i4 ActionID:string:20 "
         "Function:i4 Flank:i4 On_Off:boolean DataAd:i4 DataGr:i4 DataName:string:20"},
        {"cdsPCTouchReact",
         "PCTouchModuleID:string:20 ActionID:string:20 Function:i4 Flank:i4 On_Off:boolean "
         "DataAd:i4 DataGr:i4 DataName:string:20 PCFunct:string:20 StartIt1:string:100 "
         "StartIt2:string:100 StartIt3:string:100 StartIt4:string:100"},
        {"cdsLookup1", "MemberID:string:20 Group:i2 Address:i4 Name:string:100 Version:string:20 "
                       "On_Off:boolean"},
    };
    // The name list must match the case count, so a table added to pcTouchTableNames without a
    // case here fails at once.
    ASSERT_EQ(pcTouchTableNames().size(), cases.size());
    for (const auto& [name, fields] : cases) {
        Table* table = t.table(name);
        ASSERT_TRUE(table) << name.toStdString();
        test::expectRoundTrip(*table, fields,
                              [name = name] { return createPCTouchTableDefinition(name); });
    }
    // Names are matched exactly: a longer spelling of a known name yields no definition, and a
    // table of another module is not in the set.
    EXPECT_EQ(createPCTouchTableDefinition("cdsPCTouchNavigation"), nullptr);
    EXPECT_EQ(t.table("cdsMembers"), nullptr);
    EXPECT_EQ(t.tables().size(), 5);
}

// The messages on which the project store deletes an outdated file.
TEST_F(PCTouchTablesTest, FilesLackingAColumnNameTableAndColumn) {
    // The five button columns checked here, and Indexer for navigation, each produce the "Field
    // '...' not found" message naming both table and column.
    for (const char* column : {"StartIt", "ActionID", "Caption", "Active", "Indexer"})
        test::expectMissingColumnError(
            *t.cdsPCTouchBut(), column,
            QStringLiteral("cdsPCTouchBut: Field '%1' not found").arg(QLatin1String(column)));
    test::expectMissingColumnError(*t.cdsPCTouchNav(), "Indexer",
                                   "cdsPCTouchNav: Field 'Indexer' not found");
}

TEST_F(PCTouchTablesTest, NavigationIndexerIsTheTenthColumn) {
    // With Indexer present there are ten navigation columns, so the current definition needs no
    // change and ensureNavigationIndexer reports false.
    EXPECT_TRUE(navigationHasIndexer(*t.cdsPCTouchNav()));
    EXPECT_FALSE(ensureNavigationIndexer(*t.cdsPCTouchNav()));
    EXPECT_EQ(t.cdsPCTouchNav()->columnCount(), 10);

    // A definition of an earlier revision, without Indexer, gets a required one.
    Table old("cdsPCTouchNav");
    // Nine text columns, Name to Image, as an older definition has them.
    for (const char* name :
         {"Name", "Screen", "Caption", "Top", "Left", "Width", "Height", "Button", "Image"})
        old.addColumn(Column::text(name));
    EXPECT_FALSE(navigationHasIndexer(old));
    // The first call adds Indexer as column 9 (zero-based, so the tenth), required and integer;
    // the second call returns false because nothing is left to add.
    EXPECT_TRUE(ensureNavigationIndexer(old));
    EXPECT_TRUE(navigationHasIndexer(old));
    EXPECT_TRUE(old.column(9).isRequired);
    EXPECT_EQ(old.column(9).type, ColumnType::Integer);
    EXPECT_FALSE(ensureNavigationIndexer(old));
}

TEST(PCTouchRowNames, NavigationAndButtonNamesCarryCountAndTime) {
    // The name is the prefix, the count plus one, then seconds, minutes and milliseconds without
    // padding; hours are dropped. QTime(10,7,5,42) with count 2 gives "Nav" + 3 + 5 + 7 + 42 =
    // "Nav35742", and count 11 at 23:59:59.999 gives "bt" + 12 + 59 + 59 + 999.
    EXPECT_EQ(navigationRowName(2, QTime(10, 7, 5, 42)), "Nav35742");
    EXPECT_EQ(navigationRowName(0, QTime(0, 0, 0, 0)), "Nav1000");
    EXPECT_EQ(buttonRowName(11, QTime(23, 59, 59, 999)), "bt125959999");
    EXPECT_EQ(buttonRowName(0, QTime(1, 2, 3, 4)), "bt1324");
}

TEST_F(PCTouchTablesTest, NewScreensAndButtonsAreNamedNumberedAndLinked) {
    // Each append passes the current row count, so the two screens become Nav1213 (1, second 2,
    // minute 1, ms 3) and Nav2546 (2, 5, 4, 6). Screen repeats Name, and Indexer follows the
    // append order.
    ASSERT_TRUE(t.appendNavigation("Keuken", "keuken.bmp", QTime(8, 1, 2, 3)).ok());
    ASSERT_TRUE(t.appendNavigation("Living", "", QTime(8, 4, 5, 6)).ok());
    Table& nav = *t.cdsPCTouchNav();
    Table& but = *t.cdsPCTouchBut();
    Table& act = *t.cdsPCTouchAct();
    EXPECT_EQ(column(nav, "Name"), QStringList({"Nav1213", "Nav2546"}));
    EXPECT_EQ(column(nav, "Screen"), QStringList({"Nav1213", "Nav2546"}));
    EXPECT_EQ(column(nav, "Indexer"), QStringList({"1", "2"}));
    EXPECT_EQ(column(nav, "Image"), QStringList({"keuken.bmp", ""}));
    EXPECT_EQ(nav.value("Caption"), "Living"); // the new row is current

    // Both buttons land on Living, the screen appended last and still current.
    ASSERT_TRUE(t.appendButton(QTime(9, 0, 1, 10)).ok());
    ASSERT_TRUE(t.appendButton(QTime(9, 0, 2, 20)).ok());
    EXPECT_EQ(but.value("Name"), "bt22020"); // the new button is current
    // Moving to the first screen filters the buttons to Keuken, which has none yet, so the third
    // button counts from zero and is named bt13030.
    ASSERT_TRUE(nav.first());
    ASSERT_TRUE(t.appendButton(QTime(9, 0, 3, 30)).ok());

    EXPECT_EQ(column(but, "Name"), QStringList({"bt13030"}));
    EXPECT_EQ(column(but, "Screen"), QStringList({"Nav1213"}));
    // Each new button gets four action rows, Register 1 to 4. They are named by screen plus button
    // and start with Function 0 and On_Off false.
    EXPECT_EQ(column(act, "Register"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column(act, "Name"), QStringList(4, "Nav1213bt13030"));
    EXPECT_EQ(column(act, "Button"), QStringList(4, "bt13030"));
    EXPECT_EQ(column(act, "Function"), QStringList(4, "0"));
    EXPECT_EQ(column(act, "On_Off"), QStringList(4, "false"));

    ASSERT_TRUE(nav.last());
    // Back on Living, its two buttons show with Indexer 1 and 2. The action rows of both appear
    // sorted by Register, so each register holds one row per button.
    EXPECT_EQ(column(but, "Name"), QStringList({"bt11010", "bt22020"}));
    EXPECT_EQ(column(but, "Indexer"), QStringList({"1", "2"}));
    EXPECT_EQ(column(act, "Register"), QStringList({"1", "1", "2", "2", "3", "3", "4", "4"}));
    EXPECT_EQ(column(act, "Button"), QStringList({"bt11010", "bt22020", "bt11010", "bt22020",
                                                  "bt11010", "bt22020", "bt11010", "bt22020"}));
    // Three buttons and twelve action rows in all, four per button, whatever the filter shows.
    EXPECT_EQ(but.totalRowCount(), 3);
    EXPECT_EQ(act.totalRowCount(), 12);

    // Without a screen there is nothing to add a button to.
    nav.close();
    ASSERT_TRUE(nav.open().ok());
    EXPECT_FALSE(t.appendButton(QTime(9, 0, 4, 40)).ok());
    EXPECT_EQ(but.totalRowCount(), 3);
}

TEST_F(PCTouchTablesTest, SwitchingScreensShowsOnlyTheirButtonsInIndexerOrder) {
    Table& nav = *t.cdsPCTouchNav();
    Table& but = *t.cdsPCTouchBut();
    // Indexer is the tenth value, so NavB with 1 sorts before NavA with 2 despite the load order.
    ASSERT_TRUE(nav.loadRows({{"NavA", "NavA", "A", none, none, none, none, none, none, 2},
                              {"NavB", "NavB", "B", none, none, none, none, none, none, 1}})
                    .ok());
    ASSERT_TRUE(
        but.loadRows({{"bt3", "NavA", none, none, none, none, none, none, none, none, none, 3},
                      {"bt9", "NavB", none, none, none, none, none, none, none, none, none, 1},
                      {"bt1", "NavA", none, none, none, none, none, none, none, none, none, 1},
                      {"bt2", "NavA", none, none, none, none, none, none, none, none, none, 2}})
            .ok());
    // The first screen in view order is current, so only its button bt9 is visible. After next,
    // NavA's three buttons show sorted by Indexer, not by load order.
    EXPECT_EQ(column(nav, "Name"), QStringList({"NavB", "NavA"}));
    EXPECT_EQ(column(but, "Name"), QStringList({"bt9"}));
    ASSERT_TRUE(nav.next());
    EXPECT_EQ(column(but, "Name"), QStringList({"bt1", "bt2", "bt3"}));

    // A button row always belongs to the screen on display when it is stored.
    ASSERT_TRUE(but.setValue("Screen", "NavB"));
    // Post overwrites the edited Screen with the screen on display, so the row stays NavA's and
    // remains visible.
    ASSERT_TRUE(but.post().ok());
    EXPECT_EQ(but.value("Screen"), "NavA");
    EXPECT_EQ(column(but, "Name"), QStringList({"bt1", "bt2", "bt3"}));
}

TEST_F(PCTouchTablesTest, NewReactionStartsOnPress) {
    Table& react = *t.cdsPCTouchReact();
    ASSERT_TRUE(react.append());
    ASSERT_TRUE(react.post().ok());
    // A new reaction posted without any values set gets Flank 1 and On_Off true as defaults.
    EXPECT_EQ(react.value("Flank"), 1);
    EXPECT_EQ(react.value("On_Off"), true);
}

TEST_F(PCTouchTablesTest, ButtonShowsItsMembersNameAndState) {
    struct Case {
        const char* actionId;
        const char* caption;
        bool active;
    };
    // Each case is an ActionID with its expected ActionCapt and Active. A member's ID takes its
    // name and view state (Keuken on, Garage off). NoAction is active with no caption.
    // EmptyButton, an empty ID and an unknown ID are inactive with no caption.
    const Case cases[] = {{"3025Ke", "Keuken", true},
                          {"1201Ga", "Garage", false},
                          {"NoAction", "", true},
                          {"EmptyButton", "", false},
                          {"", "", false},
                          {"9999Weg", "", false}};
    Table& but = *t.cdsPCTouchBut();
    // Buttons need a current screen, so one is appended first; every button gets the same time,
    // which only affects its name.
    ASSERT_TRUE(t.appendNavigation("Scherm", "", QTime(1, 1, 1, 1)).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionId);
        ASSERT_TRUE(t.appendButton(QTime(1, 1, 1, 1)).ok());
        ASSERT_TRUE(but.setValue("ActionID", c.actionId));
        ASSERT_TRUE(but.post().ok());
        // Read by the design's names; the file's columns of those names stay empty.
        EXPECT_EQ(but.value("ActionCapt"), c.caption);
        EXPECT_EQ(but.value("Active"), c.active);
        EXPECT_EQ(but.value(kActionCapt), but.value("ActionCapt"));
        EXPECT_EQ(but.value(kActive), but.value("Active"));
        // The calculated caption refuses direct writes.
        EXPECT_FALSE(but.setValue("ActionCapt", "Eigen tekst")) << "calculated";
    }

    // The view's On_Off follows the bus: the buttons follow the view.
    ASSERT_TRUE(but.locate("ActionID", "1201Ga"));
    Table& members = *t.cdsLookup1();
    ASSERT_TRUE(members.locate("MemberID", "1201Ga"));
    // Turning Garage on in the view makes its button active without posting the button row again.
    ASSERT_TRUE(members.setValue("On_Off", true));
    ASSERT_TRUE(members.post().ok());
    EXPECT_EQ(but.value(kActive), true);

    test::TempDir dir;
    ASSERT_TRUE(but.saveToFile(dir.file("PCTouchBut.xml")).ok());
    const QByteArray file = test::readFileBytes(dir.file("PCTouchBut.xml"));
    // None of the calculated columns is written to the file.
    EXPECT_FALSE(file.contains("ActionCapt=")) << file.toStdString();
    EXPECT_FALSE(file.contains("Active=")) << file.toStdString();
    EXPECT_FALSE(file.contains("Calc")) << file.toStdString();
}

TEST_F(PCTouchTablesTest, ActionAndReactionRowsShowTheirTarget) {
    struct Case {
        const char* actionId;
        int function, flank, dataAd, dataGr;
        const char* dataName;
        int aad, agr;
        const char* aname;
        const char* afct;
        const char* aflank;
    };
    // Each case sets ActionID, Function, Flank, DataAd, DataGr and DataName, then expects Aad,
    // Agr, AName, AFct and AFlank. DATAW and MISCW show their own data fields. A member ID shows
    // the member's address, group and name instead: 3025Ke gives 25, 3 and Keuken, ignoring 1, 1
    // and "genegeerd". An unknown ID shows zeros and empty text. AFct maps 224, 64, 48 and 16 to
    // Data, Misc, Set and Reset, and AFlank maps 0, 1 and 2 to its three labels.
    const Case cases[] = {
        {"DATAW", 224, 1, 15, 0, "Scène", 15, 0, "Scène", "Data", "Indrukken"},
        {"MISCW", 64, 2, 7, 4, "Misc", 7, 4, "Misc", "Misc", "Indrukken en loslaten"},
        {"3025Ke", 48, 0, 1, 1, "genegeerd", 25, 3, "Keuken", "Set", "Loslaten"},
        {"9999Weg", 16, 0, 1, 1, "", 0, 0, "", "Reset", "Loslaten"},
        {"", 0, 1, 0, 0, "", 0, 0, "", "", "Indrukken"},
    };
    // Action rows are shown with their screen.
    ASSERT_TRUE(t.appendNavigation("Scherm", "", QTime(1, 1, 1, 1)).ok());
    // Action and reaction tables derive the same columns, so both run the same cases.
    for (Table* table : {t.cdsPCTouchAct(), t.cdsPCTouchReact()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((table->componentName() + ' ' + c.actionId).toStdString());
            ASSERT_TRUE(table->append());
            const QList<std::pair<const char*, QVariant>> values = {
                {"ActionID", c.actionId}, {"Function", c.function}, {"Flank", c.flank},
                {"DataAd", c.dataAd},     {"DataGr", c.dataGr},     {"DataName", c.dataName}};
            for (const auto& [name, value] : values)
                ASSERT_TRUE(table->setValue(name, value)) << name;
            ASSERT_TRUE(table->post().ok());
            EXPECT_EQ(table->value("Aad"), c.aad);
            EXPECT_EQ(table->value("Agr"), c.agr);
            EXPECT_EQ(table->value("AName"), c.aname);
            EXPECT_EQ(table->value("AFct"), c.afct);
            EXPECT_EQ(table->value("AFlank"), c.aflank);
        }
    }

    // A member renamed in the view is shown under its new name.
    ASSERT_TRUE(t.cdsPCTouchReact()->locate("ActionID", "3025Ke"));
    // The lookups are read live: reloading the view with address 26 and a new name changes the
    // reaction row without it being edited.
    ASSERT_TRUE(t.cdsLookup1()->loadRows({{"3025Ke", 3, 26, "Keuken links", "KXW_3", true}}).ok());
    EXPECT_EQ(t.cdsPCTouchReact()->value("AName"), "Keuken links");
    EXPECT_EQ(t.cdsPCTouchReact()->value("Aad"), 26);
}

} // namespace
