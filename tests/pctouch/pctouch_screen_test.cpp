/*
 * Drives the touch panel widget TPCTouchscreen against a fake platform and a set of recording
 * hooks, with no bus or real screens behind it. ScreenFixture fills the panel tables with one
 * screen holding one button, wires every hook to append to log, sent or savedLayouts, and then
 * builds and shows the panel. Each test clicks widgets, emits button signals, calls tick(),
 * setMode() or incoming().Incoming(), and then checks the tables, widget geometry, the recorded
 * hooks and the platform's call counts. CategoryMessages captures one logging category, and
 * rowsWith counts stored rows by column value, including rows outside the current view.
 */
#include "pctouch/pctouch_tables.h"
#include "pctouch/ui/pctouch_config.h"
#include "pctouch/ui/pctouch_screen.h"
#include "support/fake_platform.h"
#include "support/widget_support.h"

#include <QApplication>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::pctouch;
using test::PlatformCallKind;
using zvr::test::requireChild;

namespace {

// One screen "Keuken" with one button whose first action row sends Set to Keuken (3/25) on
// press; the hooks record what the panel asked.
struct ScreenFixture {
    // Records platform calls such as beeps, shutdowns and messages, and hands out queued answers
    // and dialog results to the panel.
    test::FakePlatform platform;
    // Declared after platform, so it is constructed after it and destroyed before it.
    ScopedPlatform installed{platform};
    PCTouchTables t;
    QStringList log;
    QList<bus::Sequence> sent;
    // The hooks read these flags and the layout below on every call, so a test can change them
    // after construction; tests that change layout or localNav hide and show the panel before
    // relying on the change.
    bool appTouch = false;
    bool withCode = false;
    bool localNav = false;
    TouchLayout layout;
    QList<TouchLayout> savedLayouts;
    // Declared after every field it uses, so the panel is destroyed first while the tables and
    // platform it was given still exist.
    std::unique_ptr<TPCTouchscreen> screen;
    // Object names of the appended rows; tests find the panel's buttons by these names.
    QString navName;
    QString butName;

    ScreenFixture() {
        // One member row, 3025Ke at 3/25 named Keuken; a test later flips its On_Off to restyle
        // the button.
        EXPECT_TRUE(t.cdsLookup1()->loadRows({{"3025Ke", 3, 25, "Keuken", "KXW_3", true}}).ok());
        // All four panel tables are opened before any row is appended to them.
        for (data::Table* table :
             {t.cdsPCTouchNav(), t.cdsPCTouchBut(), t.cdsPCTouchAct(), t.cdsPCTouchReact()})
            EXPECT_TRUE(table->open().ok());
        EXPECT_TRUE(t.appendNavigation("Keuken", "", QTime(8, 0, 0, 1)).ok());
        EXPECT_TRUE(t.appendButton(QTime(8, 0, 0, 2)).ok());
        // After each append the new row is current, so these reads give the names of the rows just
        // made.
        navName = t.cdsPCTouchNav()->value("Name").toString();
        butName = t.cdsPCTouchBut()->value("Name").toString();
        // Binds the button to member 3025Ke so its style follows that member's state.
        data::Table& but = *t.cdsPCTouchBut();
        EXPECT_TRUE(but.edit());
        EXPECT_TRUE(but.setValue("ActionID", "3025Ke"));
        EXPECT_TRUE(but.post().ok());
        // The appended button comes with four action rows, as other tests count; only the first is
        // filled in, so a press sends exactly one sequence.
        data::Table& act = *t.cdsPCTouchAct();
        EXPECT_TRUE(act.first());
        EXPECT_TRUE(act.edit());
        EXPECT_TRUE(act.setValue("ActionID", "3025Ke"));
        EXPECT_TRUE(act.setValue("Function", 48));
        EXPECT_TRUE(act.setValue("Flank", 2));
        EXPECT_TRUE(act.setValue("On_Off", true));
        EXPECT_TRUE(act.post().ok());

        // Every hook only records its call; send keeps each sequence so tests can compare the
        // bytes.
        TouchScreenHooks hooks;
        hooks.send = [this](const bus::Sequence& s) { sent << s; };
        hooks.makeLink = [this] { log << "makeLink"; };
        hooks.dropLink = [this] { log << "dropLink"; };
        hooks.appTouch = [this] { return appTouch; };
        hooks.appTouchCode = [this] { return withCode; };
        // The only code the tests type to pass the code box.
        hooks.accessCode = [] { return QStringLiteral("1234"); };
        hooks.useLocalNav = [this] { return localNav; };
        hooks.endProgram = [this] { log << "endProgram"; };
        hooks.writeTables = [this] {
            log << "writeTables";
            return Status();
        };
        hooks.layout = [this] { return layout; };
        hooks.showManual = [this] { log << "showManual"; };
        hooks.showProgramSettings = [this] { log << "showProgramSettings"; };
        hooks.saveLayout = [this](const TouchLayout& l) {
            savedLayouts << l;
            return Status();
        };
        // A bare widget of fixed minimum size stands in for the keyboards; it is parented to the
        // given widget, so Qt deletes it with that parent.
        hooks.makeKeyboards = [](QWidget* parent) {
            auto* keyboards = new QWidget(parent);
            keyboards->setMinimumSize(200, 80);
            return keyboards;
        };
        hooks.showClockScreen = [this] { log << "showClock"; };
        hooks.showClimateScreen = [this] { log << "showClimate"; };
        hooks.showColourScreen = [this] { log << "showColour"; };
        hooks.closeSubScreensForSaver = [this] { log << "closeSubScreens"; };
        // The hooks are handed over here, so every hook must be set before this line.
        screen = std::make_unique<TPCTouchscreen>(t, platform, hooks);
        // The positions and the black pixel the tests check assume this 1024 by 768 size.
        screen->resize(1024, 768);
        screen->show();
    }

    // Looks a child up by object name under the panel; the type defaults to QPushButton because
    // most lookups are buttons.
    template <class T = QPushButton> T* child(const QString& name) {
        return requireChild<T>(screen.get(), name);
    }
};

// The messages of one logging category while it lives.
struct CategoryMessages {
    // Static because the handler given to qInstallMessageHandler must be a captureless lambda that
    // converts to a function pointer; as a result only one CategoryMessages can be live at a time.
    static inline QStringList lines;
    static inline QString category;
    QtMessageHandler previous;
    explicit CategoryMessages(const char* name) {
        category = QString::fromLatin1(name);
        lines.clear();
        // Turns on info messages for this one category while the capture lives.
        QLoggingCategory::setFilterRules(category + QStringLiteral(".info=true"));
        // Messages of every other category are dropped rather than passed to the previous handler.
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                // The category pointer can be null for uncategorised messages, so it is tested
                // before the comparison.
                if (context.category && category == QLatin1String(context.category))
                    lines << message;
            });
    }
    ~CategoryMessages() {
        qInstallMessageHandler(previous);
        // Clears all filter rules instead of restoring any rules set before.
        QLoggingCategory::setFilterRules({});
    }
};

// Opening a screen drops the link and makes it again, in that order; the button then sends the
// same sequence on press and on release.
TEST(TPCTouchscreenTest, NavigationPressShowsTheScreenAndAButtonSendsOnPressAndRelease) {
    ScreenFixture f;
    auto* nav = requireChild<QPushButton>(f.screen.get(), f.navName);
    EXPECT_EQ(nav->pos(), QPoint(5, 181));
    nav->click();
    EXPECT_EQ(f.log, QStringList({"dropLink", "makeLink"}));
    auto* button = requireChild<QPushButton>(f.screen.get(), f.butName);
    EXPECT_EQ(button->pos(), QPoint(10, 135));
    EXPECT_FALSE(button->font().bold()); // Keuken is on: Active true, plain
    ASSERT_TRUE(f.t.cdsLookup1()->first());
    ASSERT_TRUE(f.t.cdsLookup1()->edit());
    ASSERT_TRUE(f.t.cdsLookup1()->setValue("On_Off", false));
    ASSERT_TRUE(f.t.cdsLookup1()->post().ok());
    bus::Interpretation set;
    set.memberId = "3025Ke";
    set.functionName = "Set";
    f.screen->incoming().Incoming(set); // restyles: Active false is bold and underlined
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->font().underline());

    // The signals are emitted directly, so no mouse event or click is involved.
    button->pressed();
    button->released();
    ASSERT_EQ(f.sent.size(), 2);
    EXPECT_EQ(bus::toBytes(f.sent[0]), QByteArray::fromHex("1933"));
    EXPECT_EQ(bus::toBytes(f.sent[1]), QByteArray::fromHex("1933"));
    // The default layout has no button sound, so the press does not beep.
    EXPECT_EQ(f.platform.count(PlatformCallKind::Beep), 0);

    // A black panel, where no button is.
    EXPECT_EQ(f.screen->grab().toImage().pixelColor(600, 700), QColor(Qt::black));
    // The top picture has its place above the buttons.
    EXPECT_EQ(f.child<QLabel>("imgTop")->geometry(), QRect(8, 5, 700, 120));
}

// Before any screen is chosen, the first one is shown; SetNavigation deletes a screen row that has
// no Name.
TEST(TPCTouchscreenTest, TheFirstShowShowsTheFirstScreenAndANamelessScreenRowGoes) {
    ScreenFixture f;
    EXPECT_TRUE(f.child(f.butName)->isVisible()); // no screen chosen yet: the first one
    data::Table& nav = *f.t.cdsPCTouchNav();
    // The appended row has a caption and index but no Name, which is what makes SetNavigation
    // remove it.
    ASSERT_TRUE(nav.append());
    ASSERT_TRUE(nav.setValue("Caption", "zonder naam"));
    ASSERT_TRUE(nav.setValue("Indexer", 2));
    ASSERT_TRUE(nav.post().ok());
    f.screen->SetNavigation();
    EXPECT_EQ(nav.totalRowCount(), 1);
    EXPECT_FALSE(nav.locate("Caption", "zonder naam"));
}

// The hide and show make the panel read the layout again, so the button sound set here takes
// effect.
TEST(TPCTouchscreenTest, PressSoundGoesThroughThePlatform) {
    ScreenFixture f;
    f.layout.ButSound = true;
    f.screen->hide();
    f.screen->show();
    f.child(f.navName)->click();
    f.child(f.butName)->pressed();
    EXPECT_EQ(f.platform.count(PlatformCallKind::Beep), 1);
}

TEST(TPCTouchscreenTest, SettingsBarOpensItsSubPanelsModesAndWindows) {
    ScreenFixture f;
    // Three ticks first, so the zero shown below proves the settings press reset the idle count.
    for (int i = 0; i < 3; ++i)
        f.screen->tick();
    f.child("imgSettings")->click(); // no code asked: the bar opens at once
    auto* bar = f.child<QWidget>("pnlSettings");
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(f.child<QLabel>("lblCounter")->text(), "0"); // the press started the count anew
    f.screen->tick();
    EXPECT_EQ(f.screen->lastPressed(), 0); // no count while the bar is open

    f.log.clear();
    // Each picture calls one hook, and the log keeps their order.
    for (const char* picture : {"imgConnect", "imgDisconnect", "imgManual", "imgProgramSettings"})
        f.child(picture)->click();
    EXPECT_EQ(f.log, QStringList({"makeLink", "dropLink", "showManual", "showProgramSettings"}));

    f.child("btnNavButtons")->click();
    auto* navSub = f.child<QWidget>("pnlNavSub");
    EXPECT_TRUE(navSub->isVisible());
    EXPECT_EQ(f.child("btnNavRemove")->text(), "Verwijderen");
    f.child("btnActButtons")->click(); // one sub-panel at a time
    auto* butSub = f.child<QWidget>("pnlButSub");
    EXPECT_FALSE(navSub->isVisible());
    EXPECT_TRUE(butSub->isVisible());
    // The move is sent at bar coordinates (5, 5); any mouse move over the bar closes an open
    // sub-panel.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move); // moving over the bar closes them
    EXPECT_FALSE(butSub->isVisible());

    f.log.clear();
    f.child("btnActButtons")->click();
    f.child("btnButChange")->click(); // button change mode works without the bus
    EXPECT_EQ(f.screen->mode(), TPCTouchscreen::Mode::ButtonChange);
    // Button change mode only drops the link and closes the bar.
    EXPECT_EQ(f.log, QStringList({"dropLink"}));
    EXPECT_FALSE(bar->isVisible());

    f.child("imgSettings")->click();
    f.child("btnSettingsClose")->click();
    EXPECT_FALSE(bar->isVisible());
}

// One field that is not a whole number blocks the save and keeps the box open; a valid save hands
// the layout to the hook and rebuilds the panel.
TEST(TPCTouchscreenTest, GeneralSettingsAreStoredOnlyWhenEveryFieldIsAWholeNumber) {
    ScreenFixture f;
    f.child(f.navName)->click();
    f.child("imgSettings")->click();
    f.child("btnGeneral")->click();
    auto* box = f.child<QWidget>("pnlGeneral");
    ASSERT_TRUE(box->isVisible());
    // These numbers come from the default TouchLayout that the layout hook returns.
    EXPECT_EQ(f.child<QLineEdit>("ednw")->text(), "100");
    EXPECT_EQ(f.child<QLineEdit>("edNavWidth")->text(), "220");
    auto* seconds = f.child<QLineEdit>("edScreenSaveT");
    EXPECT_TRUE(seconds->isEnabled());
    f.child<QCheckBox>("cbScreenSaver")->click(); // the seconds only while the saver is on
    EXPECT_FALSE(seconds->isEnabled());

    {
        // The capture lives only within this block; choosing the top picture logs its full path on
        // the panel's category.
        CategoryMessages trace("zvr.pctouch");
        // The next file dialog the panel opens returns this path.
        f.platform.queueDialogResult("/huis/Pics/boven.gif");
        f.child("btnTopImage")->click();
        EXPECT_EQ(f.child<QLineEdit>("edTopImage")->text(), "/huis/Pics/boven.gif");
        EXPECT_EQ(CategoryMessages::lines, QStringList({"/huis/Pics/boven.gif"}));
    }

    f.child<QLineEdit>("edNavWidth")->setText("300");
    f.child<QLineEdit>("edah")->setText("6O"); // a letter O
    f.child("btnGeneralSave")->click();
    // "6O" fails the check, so nothing is saved even though the other fields are valid.
    EXPECT_TRUE(f.savedLayouts.isEmpty());
    EXPECT_TRUE(box->isVisible());

    f.child<QLineEdit>("edah")->setText("60");
    f.child("btnGeneralSave")->click();
    ASSERT_EQ(f.savedLayouts.size(), 1);
    const TouchLayout saved = f.savedLayouts[0];
    EXPECT_EQ(saved.NavWidth, 300);
    EXPECT_EQ(saved.ah, 60);
    // False because the saver checkbox was clicked off above.
    EXPECT_FALSE(saved.ScreenSaver);
    EXPECT_EQ(saved.TopImage, "/huis/Pics/boven.gif");
    EXPECT_FALSE(box->isVisible());
    // The navigation is rebuilt with the new width; the buttons wait for a screen.
    EXPECT_EQ(f.child<QWidget>("pnlNavigation")->width(), 300);
    // After the rebuild no buttons panel exists until a screen is chosen again.
    EXPECT_EQ(f.screen->findChild<QWidget*>("pnlButtons"), nullptr);
    f.child(f.navName)->click();
    // The buttons panel starts where the 300 wide navigation ends.
    EXPECT_EQ(f.child<QWidget>("pnlButtons")->x(), 300);
    EXPECT_EQ(f.child(f.butName)->height(), 60);
}

// A caption is required, a chosen picture is stored by file name only, and in NavigationChange
// mode a press edits the existing row.
TEST(TPCTouchscreenTest, NavigationBoxesMakeAndChangeAScreenWithItsRequiredCaption) {
    ScreenFixture f;
    f.child("imgSettings")->click();
    f.child("btnNavButtons")->click();
    f.child("btnNavCreate")->click();
    auto* box = f.child<QWidget>("pnlNavBox");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(f.child<QLabel>("lblNavBoxTitle")->text(), "Nieuwe navigatie knop");
    // Saving with an empty caption gives one message and adds no row.
    f.child("btnNavSave")->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].text, "Voor deze knop is een omschrijving verplicht");
    EXPECT_EQ(f.t.cdsPCTouchNav()->totalRowCount(), 1);

    f.child<QLineEdit>("edNavCaption")->setText("Living");
    f.platform.queueDialogResult("/huis/Pics/living.bmp");
    f.child("btnNavImage")->click();
    EXPECT_EQ(f.child<QLineEdit>("edNavImage")->text(), "living.bmp"); // the name only
    f.child("btnNavSave")->click();
    EXPECT_FALSE(box->isVisible());
    data::Table& nav = *f.t.cdsPCTouchNav();
    ASSERT_TRUE(nav.locate("Caption", "Living"));
    EXPECT_EQ(nav.value("Image").toString(), "living.bmp");
    const QString living = nav.value("Name").toString();
    // The name is streamed into the failure message to show what was made instead.
    EXPECT_TRUE(living.startsWith("Nav2")) << living.toStdString();
    // The second screen sits at y 241, 60 below the first at y 181.
    EXPECT_EQ(f.child(living)->pos(), QPoint(5, 241));

    // In this mode a navigation press opens the box filled with that screen's row instead of
    // showing the screen.
    f.screen->setMode(TPCTouchscreen::Mode::NavigationChange);
    f.child(f.navName)->click();
    EXPECT_EQ(f.child<QLabel>("lblNavBoxTitle")->text(), "Navigatie knop aanpassen");
    EXPECT_EQ(f.child<QLineEdit>("edNavCaption")->text(), "Keuken");
    f.child<QLineEdit>("edNavCaption")->setText("Keuken beneden");
    f.child("btnNavSave")->click();
    EXPECT_EQ(f.screen->mode(), TPCTouchscreen::Mode::Normal);
    EXPECT_EQ(f.child(f.navName)->text(), "Keuken beneden");
    // The change edits the row in place, so there are still two screens.
    EXPECT_EQ(nav.totalRowCount(), 2);
}

TEST(TPCTouchscreenTest, TheSettingsCodeBoxHasKeyboardsAndTheCodeOpensTheBar) {
    ScreenFixture f;
    // With both flags on, the settings picture asks for the code before the bar opens.
    f.appTouch = true;
    f.withCode = true;
    f.child("imgSettings")->click();
    auto* box = f.child<QWidget>("pnlCode");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(f.child<QLabel>("lblCode")->text(),
              "Geef de correcte code in voor het configuratiescherm");
    EXPECT_EQ(f.child<QLabel>("lblCodeTitle")->text(), "Configuratiescherm openen");
    EXPECT_FALSE(f.child<QWidget>("pnlSettings")->isVisible());
    auto* keyboards = f.child<QWidget>("pnlCodeKeyboards");
    EXPECT_FALSE(keyboards->isVisible());
    // The keyboards stay hidden until this toggle shows them.
    f.child("btnCodeKeyboard")->click();
    EXPECT_TRUE(keyboards->isVisible());
    // The code is checked on each text change, with no confirm button: a prefix keeps the box open
    // and the full code closes it along with the keyboards.
    f.child<QLineEdit>("edtCode")->setText("123");
    EXPECT_TRUE(box->isVisible());
    f.child<QLineEdit>("edtCode")->setText("1234");
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(keyboards->isVisible());
    EXPECT_TRUE(f.child<QWidget>("pnlSettings")->isVisible());
    // The code here only opens the bar; it does not shut the program down.
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 0);
}

TEST(TPCTouchscreenTest, RemovingAButtonAsksAndNoKeepsItAndEndsTheMode) {
    ScreenFixture f;
    f.child(f.navName)->click();
    f.screen->setMode(TPCTouchscreen::Mode::ButtonRemove);
    // The queued answer is given to the next Yes/No message the panel asks.
    f.platform.queueAnswer(MessageAnswer::No);
    f.child(f.butName)->pressed();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].buttons, MessageButtons::YesNo);
    // The mode returns to Normal whatever the answer.
    EXPECT_EQ(f.screen->mode(), TPCTouchscreen::Mode::Normal);
    EXPECT_EQ(f.t.cdsPCTouchBut()->totalRowCount(), 1);
    EXPECT_EQ(f.t.cdsPCTouchAct()->totalRowCount(), 4);
    f.child(f.butName)->released();
    EXPECT_TRUE(f.sent.isEmpty()); // the press that answered No sends nothing, nor its release
    f.child(f.butName)->pressed(); // the next press is an ordinary one again
    f.child(f.butName)->released();
    EXPECT_EQ(f.sent.size(), 2);

    f.screen->setMode(TPCTouchscreen::Mode::ButtonRemove);
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.child(f.butName)->pressed();
    // Yes removes the button row, its four action rows and its widget.
    EXPECT_EQ(f.t.cdsPCTouchBut()->totalRowCount(), 0);
    EXPECT_EQ(f.t.cdsPCTouchAct()->totalRowCount(), 0);
    EXPECT_EQ(f.screen->findChild<QPushButton*>(f.butName), nullptr);
}

TEST(TPCTouchscreenTest, RemovingAScreenAsksAndNoKeepsEverything) {
    ScreenFixture f;
    f.screen->setMode(TPCTouchscreen::Mode::NavigationRemove);
    f.platform.queueAnswer(MessageAnswer::No);
    requireChild<QPushButton>(f.screen.get(), f.navName)->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].buttons, MessageButtons::YesNo);
    // The question quotes the screen's caption.
    EXPECT_EQ(f.platform.messages()[0].text, "Deze knop wissen? - \"Keuken\"");
    EXPECT_EQ(f.screen->mode(), TPCTouchscreen::Mode::Normal);
    EXPECT_EQ(f.t.cdsPCTouchNav()->totalRowCount(), 1);

    f.screen->setMode(TPCTouchscreen::Mode::NavigationRemove);
    f.platform.queueAnswer(MessageAnswer::Yes);
    requireChild<QPushButton>(f.screen.get(), f.navName)->click();
    // Removing a screen also removes its buttons and their action rows.
    EXPECT_EQ(f.t.cdsPCTouchNav()->totalRowCount(), 0);
    EXPECT_EQ(f.t.cdsPCTouchBut()->totalRowCount(), 0);
    EXPECT_EQ(f.t.cdsPCTouchAct()->totalRowCount(), 0);
}

// The rows of a table (in view or not) whose column holds value.
int rowsWith(const data::Table& table, const QString& column, const QString& value) {
    // Maps the column to its place within a stored row; if the column is not stored, indexOf gives
    // -1, row.value(-1) gives an empty QVariant, and every row then matches only an empty value.
    const qsizetype at = table.storedColumns().indexOf(table.columnIndex(column));
    int count = 0;
    for (const QList<QVariant>& row : table.storedRows())
        count += row.value(at).toString() == value ? 1 : 0;
    return count;
}

// A button saved in the configurator leaves no filter behind: another screen still shows
// its buttons, gets a new button with four rows of its own that can be saved, and when it
// is removed none of its rows stay behind.
TEST(TPCTouchscreenTest, AfterAButtonIsSavedEveryOtherScreenKeepsItsOwnButtons) {
    ScreenFixture f;
    // With the configurator attached, a press in ButtonChange mode opens it instead of sending.
    TPCTouchConfig config(touchTables(f.t), f.platform);
    f.screen->setConfigurator(&config);
    data::Table& but = *f.t.cdsPCTouchBut();
    data::Table& act = *f.t.cdsPCTouchAct();
    ASSERT_TRUE(f.t.appendNavigation("Garage", "", QTime(8, 0, 1, 1)).ok());
    const QString garage = f.t.cdsPCTouchNav()->value("Name").toString();
    ASSERT_TRUE(f.t.appendButton(QTime(8, 0, 1, 2)).ok());
    const QString garageButton = but.value("Name").toString();
    // Rebuilds the navigation so the Garage screen gets its button.
    f.screen->SetNavigation();

    // Keuken's button changed and saved.
    f.child(f.navName)->click();
    f.screen->setMode(TPCTouchscreen::Mode::ButtonChange);
    f.child(f.butName)->pressed();
    // The press opens the configurator, and saving closes it without any message.
    ASSERT_TRUE(config.isVisible());
    requireChild<QLineEdit>(&config, "edButCap")->setText("Spots");
    requireChild<QPushButton>(&config, "btnSaveClose")->click();
    ASSERT_FALSE(config.isVisible());
    EXPECT_TRUE(f.platform.messages().isEmpty());

    f.child(garage)->click();
    // Saving the Keuken button left Garage's own button showing.
    EXPECT_TRUE(f.screen->findChild<QPushButton*>(garageButton));

    // "Aanmaken" on Garage: the new button owns its four rows and is saved.
    f.child("imgSettings")->click();
    f.child("btnActButtons")->click();
    f.child("btnButCreate")->click();
    ASSERT_TRUE(config.isVisible());
    const QString added = but.value("Name").toString();
    ASSERT_FALSE(added.isEmpty());
    // The new button owns all four of its action rows, and no action row is left without a button.
    EXPECT_EQ(rowsWith(act, "Button", added), 4);
    EXPECT_EQ(rowsWith(act, "Button", ""), 0);
    requireChild<QLineEdit>(&config, "edButCap")->setText("Poort");
    requireChild<QPushButton>(&config, "btnSaveClose")->click();
    EXPECT_FALSE(config.isVisible());
    EXPECT_TRUE(f.platform.messages().isEmpty());
    EXPECT_EQ(rowsWith(but, "ButCap", "Poort"), 1);
    EXPECT_TRUE(f.screen->findChild<QPushButton*>(added));

    // Removing Garage takes all of its rows; Keuken keeps its own.
    f.screen->setMode(TPCTouchscreen::Mode::NavigationRemove);
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.child(garage)->click();
    for (const data::Table* table : {&but, &act})
        EXPECT_EQ(rowsWith(*table, "Screen", garage), 0) << table->componentName().toStdString();
    // Keuken keeps its one button and that button's four action rows.
    EXPECT_EQ(but.totalRowCount(), 1);
    EXPECT_EQ(act.totalRowCount(), 4);
}

// "Data invoegen..." switches the row on before the function chooser opens; when the
// chooser is cancelled the row has no function and the button sends only its first row.
TEST(TPCTouchscreenTest, ARowLeftWithoutAFunctionByACancelledChooserSendsNothing) {
    ScreenFixture f;
    int choosers = 0;
    TouchWindowHooks hooks;
    // Counts calls and changes nothing, as a cancelled chooser would.
    hooks.insertData = [&choosers](data::Table*, ChooserForm) { ++choosers; }; // cancelled
    TPCTouchConfig config(touchTables(f.t), f.platform, hooks);
    f.screen->setConfigurator(&config);
    f.child(f.navName)->click();
    f.screen->setMode(TPCTouchscreen::Mode::ButtonChange);
    f.child(f.butName)->pressed();
    data::Table& act = *f.t.cdsPCTouchAct();
    // Register 2 is the second action row, the one left unfilled by the fixture.
    ASSERT_TRUE(act.locate("Register", 2));
    requireChild<QPushButton>(&config, "btnInsertData")->click();
    ASSERT_EQ(choosers, 1);
    // The row is switched on before the chooser runs, but its function stays 0.
    EXPECT_TRUE(act.value("On_Off").toBool());
    EXPECT_EQ(act.value("Function").toInt(), 0);
    requireChild<QPushButton>(&config, "btnSaveClose")->click();
    ASSERT_EQ(f.screen->mode(), TPCTouchscreen::Mode::Normal);

    f.child(f.butName)->pressed();
    f.child(f.butName)->released();
    // Still two sequences, the same as with a single filled row, so the row without a function
    // adds nothing.
    ASSERT_EQ(f.sent.size(), 2);
    EXPECT_EQ(bus::toBytes(f.sent[0]), QByteArray::fromHex("1933")); // Set 3/25 only
    EXPECT_EQ(bus::toBytes(f.sent[1]), QByteArray::fromHex("1933"));
}

TEST(TPCTouchscreenTest, HidingALocalScreenKeepsItsButtonsAndActions) {
    ScreenFixture f;
    f.localNav = true;
    f.screen->hide();
    f.screen->show();
    // With local navigation the remove button reads "Verbergen", and removing only hides the
    // screen.
    EXPECT_EQ(requireChild<QPushButton>(f.screen.get(), "btnNavRemove")->text(), "Verbergen");
    f.screen->setMode(TPCTouchscreen::Mode::NavigationRemove);
    f.platform.queueAnswer(MessageAnswer::Yes);
    requireChild<QPushButton>(f.screen.get(), f.navName)->click();
    EXPECT_EQ(f.t.cdsPCTouchNav()->totalRowCount(), 0);
    // Only the navigation row goes; the button and its four action rows stay.
    EXPECT_EQ(f.t.cdsPCTouchBut()->totalRowCount(), 1);
    EXPECT_EQ(f.t.cdsPCTouchAct()->totalRowCount(), 4);
}

TEST(TPCTouchscreenTest, SaverAfter240TicksAndExitRules) {
    ScreenFixture f;
    // 239 idle ticks are not enough; the 240th creates and shows the saver panel.
    for (int i = 0; i < 239; ++i)
        f.screen->tick();
    EXPECT_EQ(f.screen->findChild<QWidget*>("pnlSaver"), nullptr);
    f.screen->tick();
    auto* saver = requireChild<QWidget>(f.screen.get(), "pnlSaver");
    EXPECT_TRUE(saver->isVisible());
    EXPECT_EQ(requireChild<QLabel>(saver, "lblSaverDate")->text(), "01/01/24");

    f.appTouch = true;
    // With no code asked, the exit picture ends the program at once.
    requireChild<QPushButton>(f.screen.get(), "imgExit")->click();
    EXPECT_TRUE(f.log.endsWith("endProgram"));

    // With the code on, exit asks for it, and only the right code shuts down and writes the tables
    // last.
    f.withCode = true;
    requireChild<QPushButton>(f.screen.get(), "imgExit")->click();
    auto* code = requireChild<QLineEdit>(f.screen.get(), "edtCode");
    code->setText("4826"); // the old fixed code is not this panel's code
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 0);
    code->setText("1234");
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 1);
    EXPECT_EQ(f.log.last(), "writeTables");
}

TEST(TPCTouchscreenTest, TheClockThermostatAndColourPicturesOpenTheirScreensWhichTheSaverCloses) {
    ScreenFixture f;
    // 100 ticks first, so the zero below proves the picture presses reset the idle count.
    for (int i = 0; i < 100; ++i)
        f.screen->tick();
    for (const char* picture : {"imgClock", "imgThermo", "imgRGB"}) {
        auto* button = requireChild<QPushButton>(f.screen.get(), QString::fromLatin1(picture));
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }
    EXPECT_EQ(f.log, QStringList({"showClock", "showClimate", "showColour"}));
    EXPECT_EQ(f.screen->lastPressed(), 0);
    // A touch on one of the screens counts as well.
    f.screen->tick();
    // This is the reset a sub-screen calls on a touch, so the idle count starts anew from there.
    f.screen->resetLastPressed();
    EXPECT_EQ(f.screen->lastPressed(), 0);
    // After 240 idle ticks the saver starts and first closes any open sub-screens through the
    // hook.
    for (int i = 0; i < 240; ++i)
        f.screen->tick();
    EXPECT_EQ(f.log.last(), "closeSubScreens");
}

TEST(TPCTouchscreenTest, WithoutTheSaverTheLinkIsMadeAgainAfter7200IdleSeconds) {
    ScreenFixture f;
    // With the saver off, the re-show makes the panel use the new layout.
    f.layout.ScreenSaver = false;
    f.screen->hide();
    f.screen->show();
    for (int i = 0; i < 7199; ++i)
        f.screen->tick();
    EXPECT_TRUE(f.log.isEmpty());
    f.screen->tick();
    // At 7200 idle ticks the link is dropped and made again and the count restarts, with no saver
    // panel made.
    EXPECT_EQ(f.log, QStringList({"dropLink", "makeLink"}));
    EXPECT_EQ(f.screen->lastPressed(), 0);
    EXPECT_EQ(f.screen->findChild<QWidget*>("pnlSaver"), nullptr);
}

TEST(TPCTouchscreenTest, CleaningCountsDownAMinuteAndTheEditingWindowsStopIncoming) {
    ScreenFixture f;
    f.screen->startCleaning();
    auto* panel = requireChild<QWidget>(f.screen.get(), "pnlCleaning");
    auto* count = requireChild<QLabel>(panel, "lblCleaningCount");
    // The count starts at "01:00" and then shows minutes and seconds without padding, so one tick
    // gives "0:59".
    EXPECT_EQ(count->text(), "01:00");
    f.screen->cleaningTick();
    EXPECT_EQ(count->text(), "0:59");
    // 58 more ticks make 59 in all, leaving "0:1"; the 60th tick hides the panel.
    for (int i = 1; i < 59; ++i)
        f.screen->cleaningTick();
    EXPECT_EQ(count->text(), "0:1");
    EXPECT_TRUE(panel->isVisible());
    f.screen->cleaningTick();
    EXPECT_FALSE(panel->isVisible());

    // Opening the reactions window suspends incoming messages until editingWindowClosed is called.
    requireChild<QPushButton>(f.screen.get(), "btnReactions")->click();
    bus::Interpretation set;
    set.memberId = "3025Ke";
    set.functionName = "Set";
    ASSERT_TRUE(f.t.cdsPCTouchReact()->append());
    ASSERT_TRUE(f.t.cdsPCTouchReact()->setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(f.t.cdsPCTouchReact()->setValue("Function", 48));
    // A reaction to Set from 3025Ke; once incoming resumes, it shuts down and writes the tables.
    ASSERT_TRUE(f.t.cdsPCTouchReact()->setValue("PCFunct", "Afsluiten"));
    ASSERT_TRUE(f.t.cdsPCTouchReact()->post().ok());
    f.screen->incoming().Incoming(set);
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 0); // suspended
    // Resumes incoming, so the same Set now triggers the reaction.
    f.screen->editingWindowClosed();
    f.screen->incoming().Incoming(set);
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 1);
    EXPECT_EQ(f.log.last(), "writeTables");
}

} // namespace
