#include "app/members_fixture.h"
#include "data/datapacket/datapacket.h"
#include "members/action_handover.h"
#include "pctouch/ui/pctouch_config.h"
#include "pctouch/ui/pctouch_screen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

using namespace zvr;
using app::WindowId;

namespace {

// The rows of a table file as the program wrote it.
std::unique_ptr<data::Table> readFile(const QString& component, const QString& path) {
    auto table = project::createTableDefinition(component);
    EXPECT_TRUE(table->loadFromFile(path).ok()) << path.toStdString();
    return table;
}

// A newcomer's road: a screen with a button that sets Keuken on press, made in the
// configurator the program registered, is in the project's files after the save.
TEST(PCTouchWindows, AButtonThatSetsKeukenReachesTheProjectFiles) {
    test::MembersFixture f;
    members::ActionHandOver handOver;
    f.context.handOver = &handOver;
    f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
    for (WindowId id : {WindowId::PCTouchscreen, WindowId::PCTouchConfig, WindowId::PCTouchIndexer,
                        WindowId::PCTouchReact})
        EXPECT_TRUE(f.windows.has(id)) << app::windowClassName(id).toStdString();
    auto* config = f.windows.get<pctouch::TPCTouchConfig>(WindowId::PCTouchConfig);
    ASSERT_TRUE(config);

    // What the panel does for "Aanmaken": a screen, then a button with its four rows.
    pctouch::PCTouchTables& touch = f.data.pctouch();
    const QTime now = f.platform.now().time();
    ASSERT_TRUE(touch.appendNavigation(QStringLiteral("Keuken"), {}, now).ok());
    ASSERT_TRUE(touch.appendButton(now).ok());
    config->editCurrentButton();

    // "Data invoegen..." on row 1 points the hand-over at the action table and shows the
    // program's function chooser.
    data::Table& actions = *touch.cdsPCTouchAct();
    ASSERT_TRUE(actions.locate(QStringLiteral("Register"), 1));
    auto* chooser = f.windows.get<QWidget>(WindowId::AutoProg);
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(handOver.isSet());
    test::requireChild<QPushButton>(config, QStringLiteral("btnInsertData"))->click();
    EXPECT_EQ(handOver.table(), &actions);
    EXPECT_TRUE(chooser->isVisible());
    // Rows 1 to 3 are offered the two-line functions (Dimmer among them), row 4 the one-line.
    EXPECT_FALSE(
        test::requireChild<QAbstractButton>(chooser, QStringLiteral("btnDim"))->isHidden());
    chooser->hide();
    ASSERT_TRUE(actions.locate(QStringLiteral("Register"), 4));
    test::requireChild<QPushButton>(config, QStringLiteral("btnInsertData"))->click();
    EXPECT_TRUE(test::requireChild<QAbstractButton>(chooser, QStringLiteral("btnDim"))->isHidden());
    EXPECT_FALSE(
        test::requireChild<QAbstractButton>(chooser, QStringLiteral("btnToggle"))->isHidden());
    chooser->hide();
    ASSERT_TRUE(actions.locate(QStringLiteral("Register"), 1));
    // The choosers write the row's function and target.
    const QString keuken =
        f.data.pctouch().cdsLookup1()->valueAt(0, 0).toString(); // the only member
    ASSERT_TRUE(actions.setValue(QStringLiteral("Function"), 48));
    ASSERT_TRUE(actions.setValue(QStringLiteral("ActionID"), keuken));
    ASSERT_TRUE(actions.post().ok());
    EXPECT_EQ(actions.value(QStringLiteral("AName")).toString(), QStringLiteral("Keuken"));

    test::requireChild<QPushButton>(config, QStringLiteral("btnUseRow1"))->click();
    EXPECT_EQ(test::requireChild<QLineEdit>(config, QStringLiteral("edAutoCaption"))->text(),
              QStringLiteral("Keuken"));
    QSignalSpy relinked(&f.bus, &bus::BusConnection::linkMadeChanged);
    test::requireChild<QPushButton>(config, QStringLiteral("btnSaveClose"))->click();
    EXPECT_FALSE(config->isVisible());
    ASSERT_EQ(relinked.size(), 1); // closing made the link again
    EXPECT_TRUE(relinked.first().first().toBool());

    // Closing wrote the button and its rows.
    const auto buttons =
        readFile(QStringLiteral("cdsPCTouchBut"), f.projectDir + QStringLiteral("/PCTouchBut.xml"));
    ASSERT_EQ(buttons->totalRowCount(), 1);
    ASSERT_TRUE(buttons->first());
    EXPECT_EQ(buttons->value(QStringLiteral("ActionID")).toString(), keuken);
    // The member's name and state are shown, never stored.
    const QByteArray file = test::readFileBytes(f.projectDir + QStringLiteral("/PCTouchBut.xml"));
    EXPECT_FALSE(file.contains("ActionCapt=")) << file.toStdString();
    EXPECT_FALSE(file.contains("Active=")) << file.toStdString();
    const auto rows =
        readFile(QStringLiteral("cdsPCTouchAct"), f.projectDir + QStringLiteral("/PCTouchAct.xml"));
    ASSERT_EQ(rows->totalRowCount(), 4);
    ASSERT_TRUE(rows->locate(QStringLiteral("Register"), 1));
    EXPECT_EQ(rows->value(QStringLiteral("ActionID")).toString(), keuken);
    EXPECT_EQ(rows->value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_EQ(rows->value(QStringLiteral("Flank")).toInt(), 1);
    EXPECT_TRUE(rows->value(QStringLiteral("On_Off")).toBool());
}

// With AppTouch on and no code, the panel's exit picture ends the program the main window's
// way: the main window closes and tells the program entry.
TEST(PCTouchWindows, ThePanelsExitEndsTheProgramThroughTheMainWindow) {
    test::MembersFixture f;
    f.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Path"), QStringLiteral("AppTouch"),
               QStringLiteral("1"));
    f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
    auto* screen = f.windows.get<QWidget>(WindowId::PCTouchscreen);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->windowState().testFlag(Qt::WindowMaximized));
    QSignalSpy closed(f.main, &app::TMainForm::closed);
    test::requireChild<QPushButton>(screen, QStringLiteral("imgExit"))->click();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(f.platform.count(test::PlatformCallKind::ShutDown), 0);
}

// Shown as it is at a start with AppTouch set, the panel is the screen: a borderless,
// maximised window of its own that covers the screen (also where nothing maximises it),
// black to its far corner, and kept above the main window.
TEST(PCTouchWindows, ThePanelIsABorderlessMaximisedBlackWindowAboveTheMainWindow) {
    test::MembersFixture f;
    f.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Path"), QStringLiteral("AppTouch"),
               QStringLiteral("1"));
    f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
    auto* screen = f.windows.get<QWidget>(WindowId::PCTouchscreen);
    ASSERT_TRUE(screen);
    f.main->winId(); // the main window's native window, as when it is on the screen
    ASSERT_TRUE(f.main->windowHandle());
    f.main->showWindow(WindowId::PCTouchscreen);
    ASSERT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->isWindow());
    EXPECT_TRUE(screen->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(screen->windowState().testFlag(Qt::WindowMaximized));
    ASSERT_TRUE(screen->screen());
    EXPECT_EQ(screen->geometry(), screen->screen()->availableGeometry());
    const QImage shown = screen->grab().toImage();
    for (const QPoint at : {QPoint(shown.width() - 1, shown.height() - 1),
                            QPoint(shown.width() - 1, 1), QPoint(1, shown.height() - 1)})
        EXPECT_EQ(shown.pixelColor(at), QColor(Qt::black)) << at.x() << ',' << at.y();
    ASSERT_TRUE(screen->windowHandle());
    EXPECT_EQ(screen->windowHandle()->transientParent(), f.main->windowHandle());
    screen->hide();
}

// A reaction that shuts the computer down writes the project and the panel's tables first;
// when the system refuses, its own text is shown.
TEST(PCTouchWindows, AShutDownReactionWritesTheTablesAndShowsARefusal) {
    test::MembersFixture f;
    f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
    auto* screen = f.windows.get<pctouch::TPCTouchscreen>(WindowId::PCTouchscreen);
    ASSERT_TRUE(screen);
    pctouch::PCTouchTables& touch = f.data.pctouch();
    ASSERT_TRUE(touch.appendNavigation(QStringLiteral("Keuken"), {}, f.platform.now().time()).ok());
    const QString keuken = touch.cdsLookup1()->valueAt(0, 0).toString();
    data::Table& react = *touch.cdsPCTouchReact();
    ASSERT_TRUE(react.append());
    ASSERT_TRUE(react.setValue(QStringLiteral("ActionID"), keuken));
    ASSERT_TRUE(react.setValue(QStringLiteral("Function"), 48));
    ASSERT_TRUE(react.setValue(QStringLiteral("PCFunct"), QStringLiteral("Afsluiten")));
    ASSERT_TRUE(react.post().ok());
    f.platform.setResult(test::PlatformCallKind::ShutDown,
                         makeError(QStringLiteral("Toegang geweigerd.")));

    bus::Interpretation set;
    set.memberId = keuken;
    set.functionName = QStringLiteral("Set");
    screen->incoming().Incoming(set);
    EXPECT_EQ(f.platform.count(test::PlatformCallKind::ShutDown), 1);
    ASSERT_FALSE(f.platform.messages().isEmpty());
    EXPECT_EQ(f.platform.messages().last().text, QStringLiteral("Toegang geweigerd."));
    const auto screens =
        readFile(QStringLiteral("cdsPCTouchNav"), f.projectDir + QStringLiteral("/PCTouchNav.xml"));
    EXPECT_EQ(screens->totalRowCount(), 1);
    const auto reactions = readFile(QStringLiteral("cdsPCTouchReact"),
                                    f.projectDir + QStringLiteral("/PCTouchReact.xml"));
    ASSERT_EQ(reactions->totalRowCount(), 1);
    ASSERT_TRUE(reactions->first());
    EXPECT_EQ(reactions->value(QStringLiteral("PCFunct")).toString(), QStringLiteral("Afsluiten"));
}

// Every way the panel writes its tables (closing it, a shut-down reaction, the exit code)
// leaves Members.xml as the members table wrote it: the panel's members view is read from
// that file and never written over it.
TEST(PCTouchWindows, ThePanelsSavesKeepEveryColumnOfTheMembersFile) {
    const QList<std::pair<const char*, std::function<void(test::MembersFixture&)>>> ways = {
        {"closing the panel",
         [](test::MembersFixture& f) {
             auto* screen = f.windows.get<QWidget>(WindowId::PCTouchscreen);
             screen->show();
             screen->close();
         }},
        {"a shut-down reaction",
         [](test::MembersFixture& f) {
             pctouch::PCTouchTables& touch = f.data.pctouch();
             data::Table& react = *touch.cdsPCTouchReact();
             ASSERT_TRUE(react.append());
             ASSERT_TRUE(
                 react.setValue(QStringLiteral("ActionID"), touch.cdsLookup1()->valueAt(0, 0)));
             ASSERT_TRUE(react.setValue(QStringLiteral("Function"), 48));
             ASSERT_TRUE(react.setValue(QStringLiteral("PCFunct"), QStringLiteral("Afsluiten")));
             ASSERT_TRUE(react.post().ok());
             bus::Interpretation set;
             set.memberId = touch.cdsLookup1()->valueAt(0, 0).toString();
             set.functionName = QStringLiteral("Set");
             f.windows.get<pctouch::TPCTouchscreen>(WindowId::PCTouchscreen)
                 ->incoming()
                 .Incoming(set);
         }},
        {"the exit code",
         [](test::MembersFixture& f) {
             auto* screen = f.windows.get<QWidget>(WindowId::PCTouchscreen);
             test::requireChild<QPushButton>(screen, QStringLiteral("imgExit"))->click();
             test::requireChild<QLineEdit>(screen, QStringLiteral("edtCode"))
                 ->setText(QStringLiteral("4826"));
         }},
    };
    for (const auto& [way, save] : ways) {
        SCOPED_TRACE(way);
        test::MembersFixture f;
        for (const char* key : {"AppTouch", "AppTouchCode"})
            f.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Path"), QString::fromLatin1(key),
                       QStringLiteral("1"));
        f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
        ASSERT_TRUE(f.members().first());
        ASSERT_TRUE(f.members().edit());
        for (const auto& [column, value] :
             QList<std::pair<const char*, QVariant>>{{"Param3", true},
                                                     {"ScreenID", QStringLiteral("S12")},
                                                     {"Pins", 5},
                                                     {"ModInfo20", 9}})
            ASSERT_TRUE(f.members().setValue(QString::fromLatin1(column), value)) << column;
        ASSERT_TRUE(f.members().post().ok());

        save(f);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(f.platform.count(test::PlatformCallKind::ShutDown),
                  QByteArray(way) == "closing the panel" ? 0 : 1);
        const auto packet = datapacket::readFile(f.projectDir + QStringLiteral("/Members.xml"));
        ASSERT_TRUE(packet.ok()) << packet.errorText().toStdString();
        EXPECT_EQ(packet->fields.size(), f.members().storedColumns().size());
        EXPECT_TRUE(f.savedValue(QStringLiteral("Keuken"), QStringLiteral("Param3")).toBool());
        EXPECT_EQ(f.savedValue(QStringLiteral("Keuken"), QStringLiteral("ScreenID")).toString(),
                  QStringLiteral("S12"));
        EXPECT_EQ(f.savedValue(QStringLiteral("Keuken"), QStringLiteral("Pins")).toInt(), 5);
        EXPECT_EQ(f.savedValue(QStringLiteral("Keuken"), QStringLiteral("ModInfo20")).toInt(), 9);
        EXPECT_FALSE(f.project.hasUnsavedTables());
    }
}

// "Gegevens opslaan" of the general settings box writes section PCTouch of ProjSett.ini.
TEST(PCTouchWindows, GeneralSettingsReachTheProjectsSettingsFile) {
    test::MembersFixture f;
    f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
    auto* screen = f.windows.get<QWidget>(WindowId::PCTouchscreen);
    ASSERT_TRUE(screen);
    screen->show();
    test::requireChild<QPushButton>(screen, QStringLiteral("imgSettings"))->click();
    test::requireChild<QPushButton>(screen, QStringLiteral("btnGeneral"))->click();
    test::requireChild<QLineEdit>(screen, QStringLiteral("edNavWidth"))->setText("250");
    test::requireChild<QPushButton>(screen, QStringLiteral("btnGeneralSave"))->click();
    IniFile ini(f.project.projSettPath());
    EXPECT_EQ(ini.readString(QStringLiteral("PCTouch"), QStringLiteral("NavWidth")), "250");
    EXPECT_EQ(ini.readString(QStringLiteral("PCTouch"), QStringLiteral("ScreenSaveT")), "240");
    // Shown again, the panel reads them back.
    screen->hide();
    screen->show();
    EXPECT_EQ(test::requireChild<QWidget>(screen, QStringLiteral("pnlNavigation"))->width(), 250);
    screen->hide();
}

// The phone designer's ordering window is the PC touch ordering window over the phone's
// tables: its Reset renumbers the phone's screens, and closing writes iPhoneNav.xml.
TEST(PCTouchWindows, PhoneIndexerOrdersThePhonesScreens) {
    test::MembersFixture f;
    f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
    auto* indexer = f.windows.get<QWidget>(WindowId::iPhoneIndexer);
    ASSERT_TRUE(indexer);
    EXPECT_EQ(indexer->objectName(), QStringLiteral("TiPhoneIndexer"));
    phone::PhoneTables& phone = f.data.phone();
    const QTime now = f.platform.now().time();
    ASSERT_TRUE(phone.appendNavigation(QStringLiteral("Keuken"), now).ok());
    ASSERT_TRUE(phone.appendNavigation(QStringLiteral("Living"), now.addSecs(1)).ok());
    f.windows.show(WindowId::iPhoneIndexer);
    test::requireChild<QPushButton>(indexer, QStringLiteral("btnNavReset"))->click();
    indexer->close();

    const auto nav =
        readFile(QStringLiteral("cdsIPhoneNav"), f.projectDir + QStringLiteral("/iPhoneNav.xml"));
    ASSERT_EQ(nav->totalRowCount(), 2);
    ASSERT_TRUE(nav->first());
    EXPECT_EQ(nav->value(QStringLiteral("Caption")).toString(), QStringLiteral("Keuken"));
    EXPECT_EQ(nav->value(QStringLiteral("Indexer")).toInt(), 0);
    ASSERT_TRUE(nav->next());
    EXPECT_EQ(nav->value(QStringLiteral("Indexer")).toInt(), 1);
    // The PC touch screens are untouched.
    EXPECT_EQ(f.data.pctouch().cdsPCTouchNav()->totalRowCount(), 0);
}

// The phone's configurator: the same window with the phone's extras. A button for Keuken
// released, with the "Stopcontact" symbol, reaches iPhoneBut.xml and iPhoneAct.xml.
TEST(PCTouchWindows, PhoneConfiguratorStoresSymbolLabelAndBytes) {
    test::MembersFixture f;
    f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
    auto* config = f.windows.get<pctouch::TPCTouchConfig>(WindowId::IPhoneConfig);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->objectName(), QStringLiteral("TIPhoneConfig"));
    phone::PhoneTables& phone = f.data.phone();
    const QTime now = f.platform.now().time();
    ASSERT_TRUE(phone.appendNavigation(QStringLiteral("Keuken"), now).ok());
    ASSERT_TRUE(phone.appendButton(now).ok());
    config->editCurrentButton();
    EXPECT_FALSE(test::requireChild<QLineEdit>(config, QStringLiteral("edGlyph"))->isVisible());

    data::Table& actions = *phone.cdsIPhoneAct();
    ASSERT_TRUE(actions.locate(QStringLiteral("Register"), 1));
    const QString keuken = phone.cdsLookup1()->valueAt(0, 0).toString();
    ASSERT_TRUE(actions.setValue(QStringLiteral("Function"), 48));
    ASSERT_TRUE(actions.setValue(QStringLiteral("ActionID"), keuken));
    ASSERT_TRUE(actions.setValue(QStringLiteral("Flank"), 1));
    ASSERT_TRUE(actions.post().ok());
    test::requireChild<QPushButton>(config, QStringLiteral("btnRelease"))->click();
    EXPECT_EQ(actions.value(QStringLiteral("Flank")).toInt(), 0);

    test::requireChild<QPushButton>(config, QStringLiteral("btnUseRow1"))->click();
    EXPECT_EQ(test::requireChild<QLineEdit>(config, QStringLiteral("edAutoCaption"))->text(),
              QStringLiteral("Keuken"));
    auto* symbol = test::requireChild<QComboBox>(config, QStringLiteral("cbSymbol"));
    EXPECT_EQ(symbol->currentIndex(), 1); // "Lamp", though Set to address 25 stored Dim 0
    symbol->setCurrentIndex(2);
    test::requireChild<QPushButton>(config, QStringLiteral("btnSaveClose"))->click();
    EXPECT_FALSE(config->isVisible());

    const auto buttons =
        readFile(QStringLiteral("cdsIPhoneBut"), f.projectDir + QStringLiteral("/iPhoneBut.xml"));
    ASSERT_EQ(buttons->totalRowCount(), 1);
    ASSERT_TRUE(buttons->first());
    EXPECT_EQ(buttons->value(QStringLiteral("ActionID")).toString(), keuken);
    EXPECT_EQ(buttons->value(QStringLiteral("Dim")).toInt(), 2);
    EXPECT_EQ(buttons->value(QStringLiteral("BtnName")).toString(), QStringLiteral("Keuken"));
    EXPECT_EQ(buttons->value(QStringLiteral("Address")).toInt(), 25);
    const auto rows =
        readFile(QStringLiteral("cdsIPhoneAct"), f.projectDir + QStringLiteral("/iPhoneAct.xml"));
    ASSERT_TRUE(rows->locate(QStringLiteral("Register"), 1));
    EXPECT_EQ(rows->value(QStringLiteral("Flank")).toInt(), 0);
    EXPECT_EQ(rows->value(QStringLiteral("lsb")).toInt(), 25);
    EXPECT_EQ(rows->value(QStringLiteral("msb")).toInt(), 51);
}

// The newcomer's road through the phone designer: a screen, a button for Keuken (1/1) that
// sets it on press, tried on the bus, then removed after a Yes (a No keeps it).
TEST(PCTouchWindows, PhoneDesignerMakesTriesAndRemovesAButton) {
    test::MembersFixture f;
    f.open({{1, 1, QStringLiteral("Keuken"), QStringLiteral("KXW_1")}});
    auto* designer = f.windows.get<QWidget>(WindowId::IPhoneApp);
    ASSERT_TRUE(designer);
    f.windows.show(WindowId::IPhoneApp);
    test::requireChild<QLineEdit>(designer, QStringLiteral("edCaption"))
        ->setText(QStringLiteral("Keuken"));
    test::requireChild<QPushButton>(designer, QStringLiteral("btnNewNav"))->click();
    phone::PhoneTables& phone = f.data.phone();
    ASSERT_EQ(phone.cdsIPhoneNav()->recordCount(), 1);
    const QString screen = phone.cdsIPhoneNav()->value(QStringLiteral("Screen")).toString();
    test::requireChild<QPushButton>(designer, screen)->click();

    test::requireChild<QPushButton>(designer, QStringLiteral("btnNewButton"))->click();
    auto* config = f.windows.get<QWidget>(WindowId::IPhoneConfig);
    ASSERT_TRUE(config->isVisible());
    data::Table& actions = *phone.cdsIPhoneAct();
    ASSERT_TRUE(actions.locate(QStringLiteral("Register"), 1));
    const QString keuken = phone.cdsLookup1()->valueAt(0, 0).toString();
    for (const auto& [column, value] : QList<std::pair<const char*, QVariant>>{
             {"ActionID", keuken}, {"Function", 48}, {"Flank", 1}, {"On_Off", true}})
        ASSERT_TRUE(actions.setValue(column, value)) << column;
    ASSERT_TRUE(actions.post().ok());
    test::requireChild<QPushButton>(config, QStringLiteral("btnUseRow1"))->click();
    test::requireChild<QPushButton>(config, QStringLiteral("btnSaveClose"))->click();
    ASSERT_FALSE(config->isVisible());

    // Pressing the button sends Set 1/1: bytes 1, 0x31; releasing sends nothing more.
    const QString name = phone.cdsIPhoneBut()->value(QStringLiteral("Name")).toString();
    auto* button = test::requireChild<QPushButton>(designer, name);
    EXPECT_EQ(button->text(), QStringLiteral("Keuken"));
    f.link.written.clear();
    button->pressed();
    button->released();
    ASSERT_TRUE(test::waitUntil([&] { return !f.link.written.isEmpty(); }));
    EXPECT_EQ(f.link.bytes(), QByteArray("\x01\x31", 2));

    // "Data exporteren" puts the six files into IOSExport.
    test::requireChild<QPushButton>(designer, QStringLiteral("btnExport"))->click();
    const QString exported = f.projectDir + QStringLiteral("/IOSExport");
    EXPECT_EQ(QDir(exported).entryList(QDir::Files).size(), 6);
    const auto sentRows =
        readFile(QStringLiteral("cdsIPhoneAct"), exported + QStringLiteral("/iPhoneAct.xml"));
    ASSERT_TRUE(sentRows->locate(QStringLiteral("Register"), 1));
    EXPECT_EQ(sentRows->value(QStringLiteral("msb")).toInt(), 0x31);

    // Removing asks Yes/No: No keeps the button, Yes removes it with its rows.
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        test::requireChild<QPushButton>(designer, QStringLiteral("btnButRemove"))->click();
        f.platform.queueAnswer(answer);
        test::requireChild<QPushButton>(designer, name)->pressed();
        EXPECT_EQ(f.platform.messages().last().buttons, MessageButtons::YesNo);
    }
    EXPECT_EQ(phone.cdsIPhoneBut()->recordCount(), 0);
    EXPECT_EQ(actions.totalRowCount(), 0);
}

// The phone designer with two screens made through its own box; the screen names in
// their order.
QStringList makePhoneScreens(test::MembersFixture& f, QWidget* designer,
                             const QStringList& captions) {
    QStringList screens;
    for (const QString& caption : captions) {
        test::requireChild<QLineEdit>(designer, QStringLiteral("edCaption"))->setText(caption);
        test::requireChild<QPushButton>(designer, QStringLiteral("btnNewNav"))->click();
        screens << f.data.phone().cdsIPhoneNav()->value(QStringLiteral("Screen")).toString();
    }
    return screens;
}

// A new button of the phone designer on the screen on display, with row 1 setting Keuken
// on press, its member taken with the first "<-" and saved at once.
QString makePhoneButton(test::MembersFixture& f, QWidget* designer) {
    test::requireChild<QPushButton>(designer, QStringLiteral("btnNewButton"))->click();
    auto* config = f.windows.get<QWidget>(WindowId::IPhoneConfig);
    data::Table& actions = *f.data.phone().cdsIPhoneAct();
    EXPECT_TRUE(actions.locate(QStringLiteral("Register"), 1));
    const QString keuken = f.data.phone().cdsLookup1()->valueAt(0, 0).toString();
    for (const auto& [column, value] : QList<std::pair<const char*, QVariant>>{
             {"ActionID", keuken}, {"Function", 48}, {"Flank", 1}, {"On_Off", true}})
        EXPECT_TRUE(actions.setValue(column, value)) << column;
    EXPECT_TRUE(actions.post().ok());
    test::requireChild<QPushButton>(config, QStringLiteral("btnUseRow1"))->click();
    test::requireChild<QPushButton>(config, QStringLiteral("btnSaveClose"))->click();
    EXPECT_FALSE(config->isVisible());
    return f.data.phone().cdsIPhoneBut()->value(QStringLiteral("Name")).toString();
}

// Choosing a member sets the symbol drop-down to "Lamp": a save right after stores Dim 1,
// whatever the member's own symbol (Set to address 1 is 0).
TEST(PCTouchWindows, PhoneButtonSavedRightAfterChoosingAMemberHasALamp) {
    test::MembersFixture f;
    f.open({{1, 1, QStringLiteral("Keuken"), QStringLiteral("KXW_1")}});
    auto* designer = f.windows.get<QWidget>(WindowId::IPhoneApp);
    f.windows.show(WindowId::IPhoneApp);
    const QString screen = makePhoneScreens(f, designer, {QStringLiteral("Keuken")}).first();
    test::requireChild<QPushButton>(designer, screen)->click();
    makePhoneButton(f, designer);
    const auto buttons =
        readFile(QStringLiteral("cdsIPhoneBut"), f.projectDir + QStringLiteral("/iPhoneBut.xml"));
    ASSERT_TRUE(buttons->first());
    EXPECT_EQ(buttons->value(QStringLiteral("Dim")).toInt(), 1);
}

// The screen on display stays the designer's screen whatever screens are added after it:
// its buttons answer, and a new button lands on it, not on the last screen.
TEST(PCTouchWindows, PhoneDesignerKeepsWorkingOnTheScreenOnDisplay) {
    test::MembersFixture f;
    f.open({{1, 1, QStringLiteral("Keuken"), QStringLiteral("KXW_1")}});
    auto* designer = f.windows.get<QWidget>(WindowId::IPhoneApp);
    f.windows.show(WindowId::IPhoneApp);
    const QStringList screens =
        makePhoneScreens(f, designer, {QStringLiteral("Keuken"), QStringLiteral("Living")});
    test::requireChild<QPushButton>(designer, screens[0])->click();
    const QString first = makePhoneButton(f, designer);
    // Another screen is made, and the designer shown again, while Keuken is on display.
    makePhoneScreens(f, designer, {QStringLiteral("Garage")});
    designer->hide();
    f.windows.show(WindowId::IPhoneApp);

    f.link.written.clear();
    auto* button = test::requireChild<QPushButton>(designer, first);
    ASSERT_TRUE(button);
    button->pressed();
    button->released();
    // The sender hands every telegram to the recording link at once.
    EXPECT_EQ(f.link.bytes(), QByteArray("\x01\x31", 2));

    const QString second = makePhoneButton(f, designer);
    data::Table& buttons = *f.data.phone().cdsIPhoneBut();
    buttons.setFiltered(false);
    for (const QString& name : {first, second}) {
        ASSERT_TRUE(buttons.locate(QStringLiteral("Name"), name)) << name.toStdString();
        EXPECT_EQ(buttons.value(QStringLiteral("Screen")).toString(), screens[0]);
    }
    EXPECT_TRUE(test::requireChild<QPushButton>(designer, second)->isVisible());
}

// "Data invoegen..." switches row 2 on before the chooser; cancelled, the row has no
// function and trying the button sends row 1's Set 1/1 alone, byte for byte.
TEST(PCTouchWindows, PhoneTryOutSendsNothingForARowWithoutAFunction) {
    test::MembersFixture f;
    members::ActionHandOver handOver;
    f.context.handOver = &handOver;
    f.open({{1, 1, QStringLiteral("Keuken"), QStringLiteral("KXW_1")}});
    auto* designer = f.windows.get<QWidget>(WindowId::IPhoneApp);
    f.windows.show(WindowId::IPhoneApp);
    const QString screen = makePhoneScreens(f, designer, {QStringLiteral("Keuken")}).first();
    test::requireChild<QPushButton>(designer, screen)->click();
    const QString name = makePhoneButton(f, designer);

    test::requireChild<QPushButton>(designer, QStringLiteral("btnButChange"))->click();
    test::requireChild<QPushButton>(designer, name)->pressed();
    auto* config = f.windows.get<QWidget>(WindowId::IPhoneConfig);
    ASSERT_TRUE(config->isVisible());
    data::Table& actions = *f.data.phone().cdsIPhoneAct();
    ASSERT_TRUE(actions.locate(QStringLiteral("Register"), 2));
    test::requireChild<QPushButton>(config, QStringLiteral("btnInsertData"))->click();
    auto* chooser = f.windows.get<QWidget>(WindowId::AutoProg);
    ASSERT_TRUE(chooser && chooser->isVisible());
    chooser->hide(); // cancelled
    EXPECT_TRUE(actions.value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(actions.value(QStringLiteral("Function")).toInt(), 0);
    test::requireChild<QPushButton>(config, QStringLiteral("btnSaveClose"))->click();
    ASSERT_FALSE(config->isVisible());

    f.link.written.clear();
    auto* button = test::requireChild<QPushButton>(designer, name);
    button->pressed();
    button->released();
    // The sender hands every telegram to the recording link at once.
    EXPECT_EQ(f.link.bytes(), QByteArray("\x01\x31", 2));
}

} // namespace
