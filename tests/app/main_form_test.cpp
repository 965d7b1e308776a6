/*
 * Tests the main window: menu captions, shortcuts and availability, modal dialogs, document, mail
 * and web requests routed through the platform, named panels, the graphical start menu and the
 * speed buttons. Most tests only call create(). Those that need a project, a bus peer or zvr.ini
 * values prepare them and then call start(). Windows registered after creation are expected to
 * enable the menu items, start-menu entries and speed buttons that open them. The two helpers
 * below let start-menu tests simulate hovering and read the colour an entry is painted with.
 */
#include "app_fixture.h"

#include "app/arrange_speed_buttons.h"
#include "app/start_menu.h"
#include "bus/bus_peer.h"

#include <QAction>
#include <QComboBox>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::app;
using zvr::test::AppFixture;
using zvr::test::PlatformCallKind;

namespace {

// Sends a synthetic enter event at (2, 2), so hover handling runs without a real mouse.
void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

// Reads the active WindowText colour, which is the colour the start menu changes on hover.
QColor textColour(QLabel* label) {
    return label->palette().color(QPalette::Active, QPalette::WindowText);
}

} // namespace

// Each action is found by object name and its text, shortcut and enabled state are compared. Items
// that need an open project or an unregistered window start disabled.
TEST(MainMenu, CaptionsShortcutsAndWhatIsAvailable) {
    AppFixture f;
    f.create();
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool enabled;
    };
    const Item items[] = {
        {"mNewProject", "&Nieuw Project", QKeySequence(Qt::CTRL | Qt::Key_N), true},
        {"mOpenProject", "&Open Project", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        // No project is open yet: nothing to save.
        {"mSaveProject", "O&pslaan Project", QKeySequence(Qt::CTRL | Qt::Key_S), false},
        {"mBackupRun", "Backup uitvoeren", QKeySequence(Qt::Key_F11), true},
        {"mBackupWindow", "Backup/Restore venster openen", {}, true},
        {"mProjectVersions", "Vorige versies...", {}, false},
        {"mSettings", "Software &Instellingen", {}, true},
        {"mProjectData", "Project &Gegevens", {}, true},
        {"mPrintInputs", "Print lijst ingangen", {}, false},
        {"mPrintLogic", "Print lijst logische functies", {}, false},
        {"mPrintComplete", "Print lijst compleet", {}, false},
        {"mExit", "&Afsluiten", {}, true},
        {"mBusMonitor", "&BusMonitor", {}, false},
        {"mPreviousLine", "Ga naar vorige lijn", QKeySequence(Qt::Key_F4), false},
        {"mNextLine", "Ga naar volgende lijn", QKeySequence(Qt::Key_F5), false},
        {"mSendToggle", "Zend Toggle", QKeySequence(Qt::Key_F6), false},
        {"mSendSet", "Zend Set", QKeySequence(Qt::Key_F7), false},
        {"mSendReset", "Zend Reset", QKeySequence(Qt::Key_F8), false},
        {"mAskStatus", "Vraag status op", QKeySequence(Qt::Key_F9), false},
        {"mSpeedButtons", "Sneltoetsen Configureren", {}, true},
        {"mTestStrings", "&Test Strings", QKeySequence(Qt::CTRL | Qt::Key_W), false},
        {"mMemberTypes", "Member types aanvullen", {}, false},
        {"mParametersOff", "Alle parameters uitschakelen", {}, false},
        {"mEditableGrid", "Editable DataGrid", {}, false},
        {"mEmptyModule", "Module leegmaken", {}, false},
        {"mHelp", "&Help", QKeySequence(Qt::Key_F1), true},
        {"mSoftwareHistory", "Geschiedenis van &Software versies ", {}, true},
        {"mModuleVersions", "Overzicht van de &Module versies", {}, true},
        {"mReadMe", "ReadMe", {}, true},
        {"mMigration", "Mi&gratie informatie", {}, true},
        {"mContact", "&Contacteer ons", {}, true},
        {"mWebsite", "Bezoek onze &website", {}, true},
        {"mUpdates", "Controleer op nieuwe updates", {}, true},
        {"mAbout", "&Over Zelvaron Configuratie Software", {}, true},
    };
    // ASSERT stops the test at the first missing action, so a missing name does not lead to a null
    // dereference.
    for (const Item& item : items) {
        auto* action = f.child<QAction>(QString::fromLatin1(item.name));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption)) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
    }
    // Top-level menu order is read from the menu bar's actions.
    QStringList menus;
    for (QAction* menu : f.main->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Opties", "&Extra", "&Help"}));
    // The hidden backup item is not in the File menu.
    EXPECT_FALSE(f.child<QMenu>(QStringLiteral("mFile"))
                     ->actions()
                     .contains(f.child<QAction>(QStringLiteral("mBackupRun"))));

    // A window that joins later enables its item, which then shows it.
    QWidget* monitor = f.registerStandIn(WindowId::BusMonitor);
    // Registering the window enabled the item; triggering it shows the window registered under the
    // TBusMonitor object name.
    auto* item = f.child<QAction>(QStringLiteral("mBusMonitor"));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->objectName(), QStringLiteral("TBusMonitor"));
}

// Each action runs its dialog through the fixture's modal hook, which records the dialog names in
// the order they were shown.
TEST(MainMenu, SettingsAboutAndReadMeAreShownModally) {
    AppFixture f;
    f.create();
    f.child<QAction>(QStringLiteral("mSettings"))->trigger();
    f.child<QAction>(QStringLiteral("mAbout"))->trigger();
    f.child<QAction>(QStringLiteral("mReadMe"))->trigger();
    EXPECT_EQ(f.modals, (QStringList{"TConfig", "TAboutBox", "TReadMe"}));
}

// The modal hook clicks the picture inside ReadMe. Because the PDF exists, the platform gets one
// OpenDocument call with the path and Maximised.
TEST(MainMenu, ReadMePictureOpensTheSoftwareHistory) {
    AppFixture f;
    f.create();
    const QString history = f.appDir.file(QStringLiteral("SoftwareUpdates.pdf"));
    // The file must exist; a missing document produces a message instead of an open call, as the
    // help test shows.
    test::writeFileBytes(history, "%PDF");
    f.onModal = [](QDialog& dialog) {
        test::requireChild<QToolButton>(&dialog, QStringLiteral("imgSoftwareHistory"))->click();
        return int(QDialog::Accepted);
    };
    f.platform.clearCalls();
    f.child<QAction>(QStringLiteral("mReadMe"))->trigger();
    const auto opened = f.platform.calls(PlatformCallKind::OpenDocument);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].arguments, (QStringList{history, QStringLiteral("Maximised")}));
}

// A real TCP peer is started and zvr.ini points the local transport at it, so the test can check
// that exiting from ReadMe closes the socket.
TEST(MainMenu, ReadMeExitDropsTheLinkAndEndsTheProgram) {
    test::BusPeer peer;
    AppFixture f;
    f.makeExampleProject();
    f.writeZvrIni(QStringLiteral("Tips"), QStringLiteral("Trics"), QStringLiteral("1"));
    f.writeZvrIni(QStringLiteral("Tips"), QStringLiteral("VerNr"), QStringLiteral("1.0.0.20"));
    f.writeZvrIni(QStringLiteral("Com"), QStringLiteral("UseLocalIP"), QStringLiteral("1"));
    f.writeZvrIni(QStringLiteral("Com"), QStringLiteral("LocalIP"), QStringLiteral("127.0.0.1"));
    f.writeZvrIni(QStringLiteral("Com"), QStringLiteral("LocalPort"), QString::number(peer.port()));
    f.start();
    // Both ends must see the connection before the exit is tried.
    ASSERT_TRUE(test::waitUntil([&] { return peer.hasClient() && f.bus.isTcpUp(); }));
    f.main->show();
    QSignalSpy closed(f.main, &TMainForm::closed);
    f.onModal = [](QDialog& dialog) {
        // Returns the dialog's own result after the exit button has set it.
        test::requireChild<QPushButton>(&dialog, QStringLiteral("btnExitProgram"))->click();
        return dialog.result();
    };
    f.child<QAction>(QStringLiteral("mReadMe"))->trigger();
    EXPECT_EQ(f.modals, QStringList{QStringLiteral("TReadMe")});
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(f.main->isVisible());
    EXPECT_FALSE(f.bus.isTcpUp());
    EXPECT_EQ(f.bus.state(), bus::BusConnection::State::Down);
    // The peer sees the disconnect asynchronously, so the test waits for it.
    EXPECT_TRUE(test::waitUntil([&] { return !peer.hasClient(); }));
}

// Missing files give one message each and no OpenDocument call. Once the files exist, each action
// opens its document, and imgModuleVersions opens the same overview as mModuleVersions.
TEST(MainMenu, HelpDocumentsMailAndWebsiteGoThroughThePlatform) {
    AppFixture f;
    f.create();
    f.platform.clearCalls();
    for (const char* name : {"mHelp", "mSoftwareHistory", "mModuleVersions"})
        f.child<QAction>(QString::fromLatin1(name))->trigger();
    ASSERT_EQ(f.platform.messages().size(), 3);
    EXPECT_EQ(f.platform.messages()[0].text,
              QStringLiteral("Het helpbestand is niet beschikbaar."));
    EXPECT_EQ(f.platform.messages()[1].text, QStringLiteral("Gevraagde bestand is niet gevonden."));
    EXPECT_EQ(f.platform.messages()[2].text, QStringLiteral("Gevraagde bestand is niet gevonden."));
    EXPECT_EQ(f.platform.count(PlatformCallKind::OpenDocument), 0);

    const QString manual = f.appDir.file(QStringLiteral("Manual/ZelvaronHandleiding.pdf"));
    const QString history = f.appDir.file(QStringLiteral("SoftwareUpdates.pdf"));
    const QString overview = f.appDir.file(QStringLiteral("ProductOverzicht.pdf"));
    for (const QString& file : {manual, history, overview})
        test::writeFileBytes(file, "%PDF");
    f.platform.clearCalls();
    for (const char* name : {"mHelp", "mSoftwareHistory", "mModuleVersions"})
        f.child<QAction>(QString::fromLatin1(name))->trigger();
    // The picture opens the same overview file as the menu item, which gives the fourth call.
    f.child<QToolButton>(QStringLiteral("imgModuleVersions"))->click();
    const auto opened = f.platform.calls(PlatformCallKind::OpenDocument);
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0].arguments, (QStringList{manual, QStringLiteral("Maximised")}));
    EXPECT_EQ(opened[1].arguments.at(0), history);
    EXPECT_EQ(opened[2].arguments.at(0), overview);
    EXPECT_EQ(opened[3].arguments.at(0), overview);
    EXPECT_TRUE(f.platform.messages().isEmpty());

    // The support addresses: defaults, then those of zvr.ini.
    f.child<QAction>(QStringLiteral("mContact"))->trigger();
    f.child<QAction>(QStringLiteral("mWebsite"))->trigger();
    f.writeZvrIni(QStringLiteral("Support"), QStringLiteral("Mail"), QStringLiteral("a@b.example"));
    f.writeZvrIni(QStringLiteral("Support"), QStringLiteral("Web"),
                  QStringLiteral("https://b.example"));
    f.child<QAction>(QStringLiteral("mContact"))->trigger();
    f.child<QAction>(QStringLiteral("mWebsite"))->trigger();
    const auto mails = f.platform.calls(PlatformCallKind::OpenMail);
    ASSERT_EQ(mails.size(), 2);
    // Only the prefix is compared because the mailto text continues after the subject.
    EXPECT_TRUE(mails[0].arguments.at(0).startsWith(
        QStringLiteral("mailto:support@zelvaron.example?subject=Zelvaron%20Configuration")));
    EXPECT_TRUE(mails[1].arguments.at(0).startsWith(QStringLiteral("mailto:a@b.example?")));
    const auto urls = f.platform.calls(PlatformCallKind::OpenUrl);
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].arguments.at(0), QStringLiteral("https://www.zelvaron.example"));
    EXPECT_EQ(urls[1].arguments.at(0), QStringLiteral("https://b.example"));
}

// Checks named panels, the 16 parameter boxes, picture captions and enabled states, and that
// SetLogicTexts and HideLogicTexts switch the logic texts.
TEST(MainWindow, PanelsAndControlsCarryTheirNames) {
    AppFixture f;
    f.create();
    for (const char* name : {"pnlTop", "pnlLeft", "pnlRight", "pnlCentre", "pnlBottom", "pnlHint",
                             "pnlConnecting", "pnlMembersGrid"})
        EXPECT_TRUE(f.child<QWidget>(QString::fromLatin1(name))) << name;
    EXPECT_EQ(f.child<QToolButton>(QStringLiteral("imgStartMenu"))->toolTip(),
              QStringLiteral("Klik op deze figuur om het menu te openen."));
    EXPECT_EQ(f.child<QToolButton>(QStringLiteral("imgStartMenu"))->toolTipDuration(), 10000);
    for (int i = 1; i <= 16; ++i)
        EXPECT_TRUE(f.child<QWidget>(QStringLiteral("cbParameter%1").arg(i)));
    const QStringList pictures = {"Nieuwe Member", "Wizjig Member", "Software instellingen",
                                  "Module versies", "Upgrade"};
    const QStringList names = {"imgNewMember", "imgChangeMember", "imgSettings",
                               "imgModuleVersions", "imgUpgrade"};
    // After create() the first two pictures are disabled and the other three are enabled.
    const QList<bool> enabled = {false, false, true, true, true};
    for (int i = 0; i < names.size(); ++i) {
        auto* picture = f.child<QToolButton>(names[i]);
        EXPECT_EQ(picture->text(), pictures[i]);
        EXPECT_EQ(picture->isEnabled(), enabled[i]) << names[i].toStdString();
    }
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblSpeedButtons"))->text(),
              QStringLiteral("Sneltoetsen:"));
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("btnSpeed3"))->text(),
              QStringLiteral("Sneltoets3"));
    // isVisibleTo is used because the main window is not shown in this test.
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("lblUpgrade"))->isVisibleTo(f.main));
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("edAndText"))->isVisibleTo(f.main));
    f.main->SetLogicTexts();
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("edAndText"))->isVisibleTo(f.main));
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblLoopText"))->isVisibleTo(f.main));
    f.main->HideLogicTexts();
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("lblLoopText"))->isVisibleTo(f.main));
}

// The start-menu box opens at (0, 0) with each submenu at its right edge. Hovering an entry paints
// it cyan, turns the previously hovered entry white, and shows only that entry's submenu.
TEST(StartMenu, HoverPaintsTheEntryAndOpensItsSubmenu) {
    AppFixture f;
    f.create();
    f.main->show();
    auto* mainBox = f.child<QFrame>(QStringLiteral("pnlStartMenu"));
    QFrame* subs[] = {f.child<QFrame>(QStringLiteral("pnlSubMenu1")),
                      f.child<QFrame>(QStringLiteral("pnlSubMenu2")),
                      f.child<QFrame>(QStringLiteral("pnlSubMenu3"))};
    EXPECT_FALSE(mainBox->isVisible());
    f.child<QToolButton>(QStringLiteral("imgStartMenu"))->click();
    ASSERT_TRUE(mainBox->isVisible());
    EXPECT_EQ(mainBox->pos(), QPoint(0, 0));
    for (QFrame* sub : subs) {
        EXPECT_FALSE(sub->isVisible());
        // Each submenu's x equals the main box width, so it sits directly to the right of the box.
        EXPECT_EQ(sub->pos(), QPoint(mainBox->width(), 0));
    }
    auto* entry2 = f.child<QLabel>(QStringLiteral("lblMenu2"));
    auto* entry3 = f.child<QLabel>(QStringLiteral("lblMenu3"));
    EXPECT_EQ(entry2->text(), QStringLiteral("2. Zelvaron Modules ..."));
    // Before any hover, entries use idleColour.
    EXPECT_EQ(textColour(entry2), GraphicalStartMenu::idleColour());

    hover(entry2);
    EXPECT_EQ(textColour(entry2), QColor(Qt::cyan));
    EXPECT_EQ(textColour(entry3), QColor(Qt::white));
    EXPECT_FALSE(subs[0]->isVisible());
    EXPECT_TRUE(subs[1]->isVisible());
    EXPECT_FALSE(subs[2]->isVisible());

    hover(entry3);
    EXPECT_EQ(textColour(entry2), QColor(Qt::white));
    EXPECT_FALSE(subs[1]->isVisible());
    EXPECT_TRUE(subs[2]->isVisible());

    auto* logic = f.child<QLabel>(QStringLiteral("lblMenu3_12"));
    EXPECT_EQ(logic->text(), QStringLiteral("3.12 Logica"));
    EXPECT_FALSE(logic->isEnabled()); // TOldLogic is not registered here
    auto* exit = f.child<QLabel>(QStringLiteral("lblAfsluiten"));
    EXPECT_EQ(exit->text(), QStringLiteral("Afsluiten...."));
    hover(exit);
    EXPECT_EQ(textColour(exit), QColor(Qt::cyan));
    EXPECT_EQ(textColour(entry3), QColor(Qt::white));

    // Moving over the left panel keeps the boxes; over the top panel (or the background)
    // hides every box.
    const auto moveOver = [](QWidget* widget) {
        // The move is sent at local (3, 3) with the matching global position.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    };
    moveOver(f.child<QWidget>(QStringLiteral("imgSettings")));
    moveOver(logic);
    EXPECT_TRUE(mainBox->isVisible());
    moveOver(f.child<QWidget>(QStringLiteral("edFilterName")));
    EXPECT_FALSE(mainBox->isVisible());
    EXPECT_FALSE(subs[2]->isVisible());
    // StartMenu reopens the boxes so the move over the background has something to hide.
    f.main->StartMenu();
    moveOver(f.main->centralWidget());
    EXPECT_FALSE(mainBox->isVisible());

    // The hint panel's picture opens the menu when the mouse comes over it.
    hover(f.child<QLabel>(QStringLiteral("imgHint")));
    EXPECT_TRUE(mainBox->isVisible());
    // ResetMenuBoxes hides the boxes directly.
    f.main->ResetMenuBoxes();
    EXPECT_FALSE(mainBox->isVisible());
}

// Clicking an enabled submenu entry shows its window and hides the boxes. Registering KXW first is
// what enables lblMenu2_2.
TEST(StartMenu, ClickShowsTheWindowAndHidesTheBoxes) {
    AppFixture f;
    f.create();
    f.main->show();
    QWidget* kxw = f.registerStandIn(WindowId::KXW);
    auto* entry = f.child<QLabel>(QStringLiteral("lblMenu2_2"));
    EXPECT_EQ(entry->text(), QStringLiteral("2.2 Relaismodule - KXW"));
    EXPECT_TRUE(entry->isEnabled());
    f.main->StartMenu();
    // The parent entry is hovered first so its submenu is visible before the entry is hovered and
    // clicked.
    hover(f.child<QLabel>(QStringLiteral("lblMenu2")));
    hover(entry);
    EXPECT_EQ(textColour(entry), QColor(Qt::cyan));
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(kxw->isVisible());
    EXPECT_FALSE(f.child<QFrame>(QStringLiteral("pnlStartMenu"))->isVisible());
    EXPECT_FALSE(f.child<QFrame>(QStringLiteral("pnlSubMenu2"))->isVisible());

    // "1.2 " only hides the boxes; "Afsluiten...." closes the main window.
    f.main->StartMenu();
    hover(f.child<QLabel>(QStringLiteral("lblMenu1")));
    QTest::mouseClick(f.child<QLabel>(QStringLiteral("lblMenu1_2")), Qt::LeftButton);
    EXPECT_FALSE(f.child<QFrame>(QStringLiteral("pnlSubMenu1"))->isVisible());
    QSignalSpy closed(f.main, &TMainForm::closed);
    f.main->StartMenu();
    // The exit entry closes the main window, which emits closed once.
    QTest::mouseClick(f.child<QLabel>(QStringLiteral("lblAfsluiten")), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
}

// The arrange window previews a choice at once, but the main window's buttons change only after
// saving, which writes Button1 to Button5 in the Speedb section.
TEST(SpeedButtons, ArrangingPreviewsSavesAndBindsTheMainWindowButtons) {
    AppFixture f;
    f.makeExampleProject();
    f.start();
    auto* arrange = f.window<TArrangeSpeedButtons>(WindowId::ArrangeSpeedButtons);
    f.child<QAction>(QStringLiteral("mSpeedButtons"))->trigger();
    ASSERT_TRUE(arrange->isVisible());
    EXPECT_EQ(arrange->windowTitle(), QStringLiteral("Sneltoetsen instellen"));
    auto* list1 = test::requireChild<QComboBox>(arrange, QStringLiteral("cbChoise1"));
    // Ten choices are offered, and the first one is selected.
    EXPECT_EQ(list1->count(), 10);
    EXPECT_EQ(list1->currentIndex(), 0);
    EXPECT_EQ(list1->placeholderText(), QStringLiteral("Selecteer een functie voor de sneltoets."));
    EXPECT_EQ(list1->toolTip(),
              QStringLiteral("Selecteer een bijhorende functie voor de sneltoets"));

    // Index 6 previews as RVDK; index 7 is shown on speed button 2 after saving.
    list1->setCurrentIndex(6);
    test::requireChild<QComboBox>(arrange, QStringLiteral("cbChoise2"))->setCurrentIndex(7);
    EXPECT_EQ(test::requireChild<QPushButton>(arrange, QStringLiteral("btnPreview1"))->text(),
              QStringLiteral("RVDK"));
    // Not yet saved: the main window's buttons are unchanged.
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("btnSpeed1"))->text(),
              QStringLiteral("PCTouchscreen"));

    test::requireChild<QPushButton>(arrange, QStringLiteral("btnSave"))->click();
    EXPECT_FALSE(arrange->isVisible());
    const IniFile ini = f.zvrIni();
    QStringList stored;
    for (int i = 1; i <= 5; ++i)
        stored << ini.readString(QStringLiteral("Speedb"), QStringLiteral("Button%1").arg(i));
    // Slots 1 and 2 hold the chosen indexes 6 and 7; slots 3 to 5 hold 2, 3 and 4.
    EXPECT_EQ(stored, (QStringList{"6", "7", "2", "3", "4"}));
    auto* speed1 = f.child<QPushButton>(QStringLiteral("btnSpeed1"));
    auto* speed2 = f.child<QPushButton>(QStringLiteral("btnSpeed2"));
    auto* speed3 = f.child<QPushButton>(QStringLiteral("btnSpeed3"));
    EXPECT_EQ(speed1->text(), QStringLiteral("RVDK"));
    EXPECT_EQ(speed2->text(), QStringLiteral("Oude logica"));

    // RVDK says the screen cannot be shown; windows that do not exist yet are disabled.
    f.platform.clearCalls();
    EXPECT_TRUE(speed1->isEnabled());
    speed1->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].text,
              QStringLiteral("Dit scherm kan nog niet weergegeven worden"));
    // Buttons whose window is not registered are disabled; registering KXW enables speed3, and
    // clicking it shows that window.
    EXPECT_FALSE(speed2->isEnabled());
    EXPECT_FALSE(speed3->isEnabled());
    QWidget* kxw = f.registerStandIn(WindowId::KXW);
    EXPECT_TRUE(speed3->isEnabled());
    speed3->click();
    EXPECT_TRUE(kxw->isVisible());
}
