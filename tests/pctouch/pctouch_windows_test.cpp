/*
 * Drives the three PC Touch editing windows (action configurator, indexer and reaction editor)
 * through their named child widgets. They run against real PCTouchTables and a fake platform that
 * answers dialogs and message boxes from a queue. A fixture builds one screen with one button and
 * its four action rows, and stands in for the panel and the window hooks by recording each call as
 * text. Tests then compare those recorded lists, the table values and the widgets. This checks
 * what each window stores, which filters it lifts, what it asks before deleting or clearing, and
 * which tables it saves on closing.
 */
#include "pctouch/pctouch_tables.h"
#include "pctouch/touch_config.h"
#include "pctouch/ui/pctouch_config.h"
#include "pctouch/ui/pctouch_indexer.h"
#include "pctouch/ui/pctouch_react.h"
#include "support/fake_platform.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;
using namespace zvr::pctouch;
using test::PlatformCallKind;
using zvr::test::requireChild;

namespace {

// The panel standing in: what the windows told it.
class PanelStandIn : public TouchPanel {
public:
    // Each override only appends its own name to told, so tests can compare the order of panel
    // calls.
    void SetButtons() override { told << "SetButtons"; }
    void leaveChangeMode() override { told << "leaveChangeMode"; }
    void CreateNewButton() override { told << "CreateNewButton"; }
    void editingWindowClosed() override { told << "editingWindowClosed"; }
    QStringList told;
};

// The panel's tables with one screen and one button (bt1002) whose four action rows are
// empty; Keuken (3/25) is a member. The hooks record what they were asked.
struct WindowsFixture {
    test::FakePlatform platform;
    PCTouchTables t;
    PanelStandIn panel;
    QStringList hooked;
    TouchWindowHooks hooks;

    WindowsFixture() {
        // Keuken is member 3025Ke with group 3 and address 25, and is on.
        EXPECT_TRUE(t.cdsLookup1()->loadRows({{"3025Ke", 3, 25, "Keuken", "KXW_3", true}}).ok());
        for (Table* table :
             {t.cdsPCTouchNav(), t.cdsPCTouchBut(), t.cdsPCTouchAct(), t.cdsPCTouchReact()})
            EXPECT_TRUE(table->open().ok());
        // Both appends start from empty tables, so the screen is Nav1001 and the button bt1002 (1,
        // second 0, minute 0, ms 1 or 2).
        EXPECT_TRUE(t.appendNavigation("Keuken", "", QTime(8, 0, 0, 1)).ok());
        EXPECT_TRUE(t.appendButton(QTime(8, 0, 0, 2)).ok());
        hooks.picturesFolder = [] { return QStringLiteral("/project/Pics"); };
        // Records the table, the chooser form as a number and the current Register; a table
        // without a Register value records 0, as the reaction test shows.
        hooks.insertData = [this](Table* table, ChooserForm form) {
            hooked << QStringLiteral("insert %1 %2 Register %3")
                          .arg(table->componentName())
                          .arg(int(form))
                          .arg(table->value("Register").toInt());
        };
        hooks.relink = [this] { hooked << QStringLiteral("relink"); };
        // Records the saved table names in the order the window passes them.
        hooks.saveTables = [this](const QList<Table*>& tables) {
            QStringList names;
            for (const Table* table : tables)
                names << table->componentName();
            hooked << QStringLiteral("save ") + names.join(' ');
        };
    }
    Table& but() { return *t.cdsPCTouchBut(); }
    Table& act() { return *t.cdsPCTouchAct(); }
    Table& react() { return *t.cdsPCTouchReact(); }
};

template <class T> T* child(QWidget& window, const char* name) {
    // Looks a child up by object name through requireChild.
    return requireChild<T>(&window, QString::fromLatin1(name));
}

void click(QWidget& window, const char* name) {
    // Clicks only when the button was found, so a missing name does not dereference null.
    if (auto* button = child<QPushButton>(window, name))
        button->click();
}

void doubleClickCell(QTableView* grid, int row, const QString& title) {
    // Finds the column by header title rather than by index and emits doubleClicked directly; an
    // unknown title records a failure instead of clicking.
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == title) {
            Q_EMIT grid->doubleClicked(grid->model()->index(row, c));
            return;
        }
    }
    ADD_FAILURE() << "no column " << title.toStdString();
}

TEST(TPCTouchConfig, OpensOnTheButtonAndItsFourActionRows) {
    WindowsFixture f;
    ASSERT_TRUE(f.but().setValue("ButCap", "Spots"));
    ASSERT_TRUE(f.but().setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(f.but().setValue("StartIt", "C:/Geluid/bel.wav"));
    ASSERT_TRUE(f.but().post().ok());
    TPCTouchConfig window(touchTables(f.t), f.platform, f.hooks);
    window.editCurrentButton();
    EXPECT_EQ(window.windowTitle(), "Zelvaron PC Touchscreen: Action Configurator");
    EXPECT_EQ(child<QLineEdit>(window, "edButCap")->text(), "Spots");
    EXPECT_EQ(child<QLineEdit>(window, "edActionID")->text(), "3025Ke");
    EXPECT_EQ(child<QLineEdit>(window, "edAutoCaption")->text(), "Keuken");
    EXPECT_EQ(child<QLineEdit>(window, "edStartIt")->text(), "C:/Geluid/bel.wav");
    EXPECT_EQ(child<QLineEdit>(window, "edButCap")->placeholderText(),
              "Automatische omschrijving vanuit de software");
    EXPECT_EQ(child<QPushButton>(window, "btnInsertData")->toolTip(),
              "Klik om een nieuwe functie in te voegen.");
    auto* grid = child<QTableView>(window, "dbgActions");
    // The grid shows the four action rows of the current button in six columns.
    ASSERT_EQ(grid->model()->rowCount(), 4);
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"G", "A", "Action Name", "Function", "Flank", "On_Off"}));

    // Double clicks: Flank 2 -> 0, On_Off toggles.
    ASSERT_TRUE(f.act().locate("Register", 3));
    ASSERT_TRUE(f.act().setValue("Flank", 2));
    ASSERT_TRUE(f.act().post().ok());
    // On row 3 (view index 2), a double click moves Flank from 2 to 0 and keeps the action cursor
    // on that row.
    doubleClickCell(grid, 2, "Flank");
    EXPECT_EQ(f.act().value("Register"), 3);
    EXPECT_EQ(f.act().value("Flank"), 0);
    doubleClickCell(grid, 2, "On_Off");
    EXPECT_EQ(f.act().value("On_Off"), true);

    // The arrow of row 3 takes its member (none: "NoAction").
    click(window, "btnUseRow3");
    // btnUseRow3 takes row 3's ActionID; the rows are empty, so the ID becomes NoAction and the
    // caption stays empty.
    EXPECT_EQ(child<QLineEdit>(window, "edActionID")->text(), "NoAction");
    EXPECT_EQ(child<QLineEdit>(window, "edAutoCaption")->text(), "");

    // Closing gives back the action table as it was, writes the tables and makes the link
    // again.
    window.close();
    EXPECT_FALSE(f.act().isFiltered());
    // Saving comes before relinking, and only the button and action tables are written.
    EXPECT_EQ(f.hooked, QStringList({"save cdsPCTouchBut cdsPCTouchAct", "relink"}));
}

TEST(TPCTouchConfig, InsertAndClearWorkOnTheSelectedRow) {
    WindowsFixture f;
    TPCTouchConfig window(touchTables(f.t), f.platform, f.hooks);
    window.editCurrentButton();
    ASSERT_TRUE(f.act().locate("Register", 4));
    click(window, "btnInsertData");
    EXPECT_EQ(f.hooked, QStringList({"insert cdsPCTouchAct 1 Register 4"})); // one-line form
    // Inserting also resets the selected row to Flank 1 and On_Off true.
    EXPECT_EQ(f.act().value("Flank"), 1);
    EXPECT_EQ(f.act().value("On_Off"), true);

    // "Wis actie" asks; No keeps the row.
    f.platform.queueAnswer(MessageAnswer::No);
    click(window, "btnClearAction");
    EXPECT_EQ(f.act().value("On_Off"), true);
    f.platform.queueAnswer(MessageAnswer::Yes);
    click(window, "btnClearAction");
    // Yes clears the row to On_Off false and Flank 0.
    EXPECT_EQ(f.act().value("On_Off"), false);
    EXPECT_EQ(f.act().value("Flank"), 0);
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_EQ(f.platform.messages()[0].buttons, MessageButtons::YesNo);
}

TEST(TPCTouchConfig, SaveWithoutIdentityShowsTheMessageAndStoresNothing) {
    WindowsFixture f;
    TPCTouchConfig window(touchTables(f.t), f.platform, f.hooks);
    window.setPanel(&f.panel);
    window.editCurrentButton();
    // A glyph alone gives no identity, because no caption or action is set. Saving then shows a
    // five-line message, leaves the window open, and keeps both the edit and the stored GlyphOn
    // untouched.
    child<QLineEdit>(window, "edGlyph")->setText("lamp.bmp");
    click(window, "btnSaveClose");
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].text.split('\n').size(), 5);
    EXPECT_TRUE(f.platform.messages()[0].text.startsWith(
        "Er is geen identiteit aan de knop toegekend.\nDuid een uitgang aan"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(f.but().value("GlyphOn").toString(), "");
    EXPECT_EQ(child<QLineEdit>(window, "edGlyph")->text(), "lamp.bmp");
    EXPECT_TRUE(f.panel.told.isEmpty());
}

// The start-file edit is filled when the configurator opens and written only by a save:
// emptying it after the save leaves the stored file alone.
TEST(TPCTouchConfig, SaveKeepsTheStoredStartFileWhenTheFieldsAreEmptied) {
    WindowsFixture f;
    test::TempDir dir;
    TPCTouchConfig window(touchTables(f.t), f.platform, f.hooks);
    window.setPanel(&f.panel);
    window.editCurrentButton();
    // The glyph edit keeps only the chosen file's name, while the start file keeps its full path;
    // both dialogs open in the pictures folder the hook supplies.
    f.platform.queueDialogResult("/project/Pics/sub/lamp.bmp");
    click(window, "btnGlyph");
    EXPECT_EQ(child<QLineEdit>(window, "edGlyph")->text(), "lamp.bmp");
    f.platform.queueDialogResult("/project/Pics/bel.wav");
    click(window, "btnStartIt");
    EXPECT_EQ(child<QLineEdit>(window, "edStartIt")->text(), "/project/Pics/bel.wav");
    const auto dialogs = f.platform.calls(PlatformCallKind::ChooseOpenFile);
    ASSERT_EQ(dialogs.size(), 2);
    // mid(1) skips the glyph dialog's first argument and checks only folder and filter.
    EXPECT_EQ(dialogs[0].arguments.mid(1), QStringList({"/project/Pics", "Tekeningen (*.bmp)"}));
    EXPECT_EQ(dialogs[1].arguments,
              QStringList({"Zoek een bestand dat moet gestart worden.", "/project/Pics", ""}));
    // A caption is identity enough: the save stores NoAction as ActionID for the empty action.
    child<QLineEdit>(window, "edButCap")->setText("Bel");

    click(window, "btnSaveClose");
    EXPECT_FALSE(window.isVisible());
    // Save and close tells the panel to set its buttons and leave change mode, then empties every
    // edit.
    EXPECT_EQ(f.panel.told, QStringList({"SetButtons", "leaveChangeMode"}));
    for (const char* name : {"edButCap", "edGlyph", "edActionID", "edAutoCaption", "edStartIt"})
        EXPECT_EQ(child<QLineEdit>(window, name)->text(), "") << name;
    // Another store of the row and the file still hold the saved values.
    ASSERT_TRUE(f.but().setValue("Caption", "x"));
    ASSERT_TRUE(f.but().post().ok());
    ASSERT_TRUE(f.but().saveToFile(dir.file("PCTouchBut.xml")).ok());
    const auto reread = createPCTouchTableDefinition("cdsPCTouchBut");
    ASSERT_TRUE(reread->loadFromFile(dir.file("PCTouchBut.xml")).ok());
    ASSERT_TRUE(reread->first());
    EXPECT_EQ(reread->value("StartIt"), "/project/Pics/bel.wav");
    EXPECT_EQ(reread->value("GlyphOn"), "lamp.bmp");
    EXPECT_EQ(reread->value("ButCap"), "Bel");
    EXPECT_EQ(reread->value("ActionID"), "NoAction");
    EXPECT_EQ(f.hooked, QStringList({"save cdsPCTouchBut cdsPCTouchAct", "relink"}));
}

TEST(TPCTouchConfig, EmptyPositionAndSaveAndNext) {
    WindowsFixture f;
    // Supplies the keyboard panel, which stays hidden until btnKeyboard is clicked.
    f.hooks.makeKeyboards = [](QWidget* parent) { return new QWidget(parent); };
    TPCTouchConfig window(touchTables(f.t), f.platform, f.hooks);
    window.setPanel(&f.panel);
    window.editCurrentButton();
    // The keyboard button shows and hides the keyboards; a save hides them.
    auto* keyboards = child<QWidget>(window, "pnlKeyboards");
    EXPECT_FALSE(keyboards->isVisible());
    click(window, "btnKeyboard");
    EXPECT_TRUE(keyboards->isVisible());
    // btnEmptyPosition writes EmptyButton into both the caption and the ActionID of the button
    // row.
    click(window, "btnEmptyPosition");
    EXPECT_EQ(f.but().value("ButCap"), "EmptyButton");
    EXPECT_EQ(f.but().value("ActionID"), "EmptyButton");
    // Save and next tells the panel the same as save and close plus CreateNewButton, hides the
    // keyboards and keeps the window open.
    click(window, "btnSaveNext");
    EXPECT_EQ(f.but().value("ActionID"), "EmptyButton");
    EXPECT_EQ(f.panel.told, QStringList({"SetButtons", "leaveChangeMode", "CreateNewButton"}));
    EXPECT_FALSE(keyboards->isVisible());
    EXPECT_TRUE(window.isVisible());

    // The start-file buttons and the help box.
    click(window, "btnHttp");
    EXPECT_EQ(child<QLineEdit>(window, "edStartIt")->text(), "http://");
    click(window, "btnClearStartIt");
    EXPECT_EQ(child<QLineEdit>(window, "edStartIt")->text(), "");
    click(window, "btnHelpStartIt");
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].caption, "Help - Externe acties starten.");
    EXPECT_TRUE(f.platform.messages()[0].text.startsWith(
        "Geef in dit vak de gegevens in van bestanden die je wil laten starten als er op de "
        "knop gedrukt wordt."));
}

TEST(TPCTouchIndexer, ButtonsMoveRowsAndCloseTellsThePanel) {
    WindowsFixture f;
    // A second button, bt2003, and a second screen, Living (Nav2004); appending Living makes it
    // the current screen.
    ASSERT_TRUE(f.t.appendButton(QTime(8, 0, 0, 3)).ok());
    ASSERT_TRUE(f.t.appendNavigation("Living", "", QTime(8, 0, 0, 4)).ok());
    // The panel left both tables restricted to what it showed last.
    ASSERT_TRUE(f.t.cdsPCTouchNav()->applyFilter("Screen = 'Nav1001'").ok());
    ASSERT_TRUE(f.but().applyFilter("Name = 'bt1002'").ok());
    TPCTouchIndexer window(touchTables(f.t), f.platform, f.hooks);
    window.setPanel(&f.panel);
    // Showing the window lifts both filters, so both screens and both buttons of the first screen
    // appear.
    window.show();
    EXPECT_EQ(child<QTableView>(window, "dbgNav")->model()->rowCount(), 2);
    auto* grid = child<QTableView>(window, "dbgButtons");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Automatische omschrijving");
    EXPECT_EQ(child<QPushButton>(window, "btnNavUp")->toolTip(),
              "Beweeg de geselecteerde lijn een plaats omhoog.");
    ASSERT_TRUE(f.t.cdsPCTouchNav()->locate("Caption", "Keuken"));
    ASSERT_TRUE(f.but().locate("Name", "bt2003"));
    // Moving bt2003 up puts it first in view order; the reset then sets the current button's
    // Indexer to 0.
    click(window, "btnButtonsUp");
    ASSERT_TRUE(f.but().first());
    EXPECT_EQ(f.but().value("Name"), "bt2003");
    click(window, "btnButtonsReset");
    EXPECT_EQ(f.but().value("Indexer"), 0);
    click(window, "btnNavDown"); // Keuken below Living
    EXPECT_EQ(f.t.cdsPCTouchNav()->position(), 1);
    click(window, "btnNavDown"); // at the bottom: nothing moves
    // The navigation reset leaves Keuken with Indexer 1, and none of these moves shows a message.
    click(window, "btnNavReset");
    EXPECT_EQ(f.t.cdsPCTouchNav()->value("Indexer"), 1);
    EXPECT_EQ(f.t.cdsPCTouchNav()->value("Caption"), "Keuken");
    EXPECT_TRUE(f.platform.messages().isEmpty());
    // Close tells the panel once and saves the navigation and button tables, in that order.
    click(window, "btnClose");
    EXPECT_EQ(f.panel.told, QStringList({"editingWindowClosed"}));
    EXPECT_EQ(f.hooked, QStringList({"save cdsPCTouchNav cdsPCTouchBut"}));
}

TEST(TPCTouchReact, InsertEditAndDeleteReactions) {
    WindowsFixture f;
    // A filter set before showing is lifted when the window is shown.
    ASSERT_TRUE(f.react().applyFilter("ActionID = 'x'").ok());
    TPCTouchReact window(&f.react(), f.platform, f.hooks);
    window.setPanel(&f.panel);
    window.show();
    EXPECT_FALSE(f.react().isFiltered());

    click(window, "btnInsertData");
    EXPECT_EQ(f.hooked, QStringList({"insert cdsPCTouchReact 2 Register 0"})); // set/reset form
    // Insert adds exactly one reaction row, starting with Flank 1.
    EXPECT_EQ(f.react().totalRowCount(), 1);
    EXPECT_EQ(f.react().value("Flank"), 1);
    auto* pcFunct = child<QComboBox>(window, "cbPCFunct");
    // Four PC functions are offered; activating index 3 stores Herstarten once the row is saved.
    ASSERT_EQ(pcFunct->count(), 4);
    pcFunct->setCurrentIndex(3);
    Q_EMIT pcFunct->activated(3);
    // btnHttp4 fills only the fourth start edit.
    click(window, "btnHttp4");
    EXPECT_EQ(child<QLineEdit>(window, "edStartIt4")->text(), "http://");
    // Save and close posts the row, hides the window, tells the panel and saves only the reaction
    // table.
    click(window, "btnSaveClose");
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(f.react().isEditing());
    EXPECT_EQ(f.react().value("PCFunct"), "Herstarten");
    EXPECT_EQ(f.react().value("StartIt4"), "http://");
    EXPECT_EQ(f.panel.told, QStringList({"editingWindowClosed"}));
    EXPECT_EQ(f.hooked.last(), "save cdsPCTouchReact");

    // Every delete asks.
    window.show();
    f.platform.queueAnswer(MessageAnswer::No);
    click(window, "btnDelete");
    EXPECT_EQ(f.react().totalRowCount(), 1);
    f.platform.queueAnswer(MessageAnswer::Yes);
    click(window, "btnDelete");
    EXPECT_EQ(f.react().totalRowCount(), 0);
    click(window, "btnDelete"); // empty: nothing asked
    // Only two questions in all: the delete on the empty table asked nothing.
    EXPECT_EQ(f.platform.messages().size(), 2);
}

} // namespace
