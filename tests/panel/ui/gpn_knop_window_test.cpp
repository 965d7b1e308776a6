// The "Touchscreen Knoppen" window's wiring with one panel; the rules are tested at the core
// level (panel_buttons_test.cpp).
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/ui/module_window_bench.h"
#include "panel/panel_buttons.h"
#include "panel/ui/gpn_knop_window.h"
#include "support/widget_support.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::panel;

namespace {

const QString kPanel = QStringLiteral("8001ToGP");

struct KnopWindow : test::ModuleWindowBench {
    std::unique_ptr<TGPNKnop> window;

    // Opens a project with only the panel and answers Yes so that its button records are made; the
    // telegrams sent while choosing are cleared.
    KnopWindow() : test::ModuleWindowBench(false) {
        writeMembers({{kPanel, "Touchscreen hal", 8, 1, "gp_1.52"}});
        EXPECT_TRUE(store.InitOpenProject(projectFolder()));
        window = std::make_unique<TGPNKnop>(context);
        window->setRememberID(kPanel);
        window->show();
        // The panel has no records: the question, and Yes makes them.
        platform.queueAnswer(MessageAnswer::Yes);
        window->dbgChoiseCellClick(2);
        link.written.clear();
    }
    template <class T> T* child(const char* name) {
        return test::requireChild<T>(window.get(), QString::fromLatin1(name));
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    data::Table& buttons() { return *data.projectTable(QStringLiteral("cdsGPNBut")); }
    // Reads a column of the button table's current row, which follows the switch and register
    // picked in the window.
    int current(const char* column) { return buttons().value(QString::fromLatin1(column)).toInt(); }
};

} // namespace

TEST(GPNKnopWindow, AClickOnSwitchSixtyOfScreenTwoAndSchakelaarSendItsThirtySixTelegrams) {
    KnopWindow f;
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Touchscreen Knoppen"));
    EXPECT_FALSE(f.child<QWidget>("gbEdit")->isVisible());
    f.child<QRadioButton>("rbScherm2")->click();
    EXPECT_EQ(f.window->kiesscherm(), 2);
    // A pixel between two switches selects no switch and leaves knopbox empty.
    f.window->picture()->moveTo(24, 10); // a dividing pixel: nothing
    EXPECT_EQ(f.child<QLineEdit>("knopbox")->text(), QString());
    f.window->picture()->clickAt(239, 125);
    EXPECT_EQ(f.child<QLineEdit>("knopbox")->text(), QStringLiteral("60"));
    EXPECT_TRUE(f.child<QWidget>("gbEdit")->isVisible());
    EXPECT_EQ(f.current("ScreenNr"), 2);
    EXPECT_EQ(f.current("Switch"), 60);
    EXPECT_EQ(f.current("Register"), 1);
    EXPECT_TRUE(f.child<QPushButton>("btnSchakelaar3160")->isEnabled());

    // The quick-close preset sets Flank and ProgF0 on the current register.
    f.click("btnSnelSluit");
    EXPECT_EQ(f.current("Flank"), 1);
    EXPECT_EQ(f.current("ProgF0"), 1);
    // One switch is 12 positions of three telegrams, from 236 to 247 of page 11.
    f.click("btnSchakelaar");
    ASSERT_EQ(f.link.written.size(), 36);
    // Header (12, 135) at (236, 11) and (2, 251) at (237, 11); register 5's options at (247, 11).
    EXPECT_EQ(bus::toBytes(f.link.written.mid(0, 6)).toHex(' '),
              QByteArray("01 f8 0c 87 ec 0b 01 f8 02 fb ed 0b"));
    EXPECT_EQ(f.link.written.last(), bus::Telegram::raw(247, 11));

    // "Schakelaar 31-60", enabled from switch 30, asks first and then sends switches 31 to 60
    // of the screen.
    f.window->picture()->clickAt(230, 50);
    EXPECT_EQ(f.current("Switch"), 30);
    f.link.written.clear();
    f.platform.queueAnswer(MessageAnswer::No);
    f.click("btnSchakelaar3160");
    EXPECT_TRUE(f.link.written.isEmpty());
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.click("btnSchakelaar3160");
    ASSERT_EQ(f.link.written.size(), 1080);
    EXPECT_EQ(f.link.written[2], bus::Telegram::raw(128, 9));      // switch 31 of screen 2
    EXPECT_EQ(f.link.written.last(), bus::Telegram::raw(247, 11)); // switch 60's register 5
}

TEST(GPNKnopWindow, NavigationAndClearingAskWhatTheyNeed) {
    KnopWindow f;
    // The legacy panel-button import is the base's old-data item.
    EXPECT_EQ(f.child<QAction>("mOldData")->text(), QStringLiteral("Oude Data Invoegen"));
    f.window->picture()->clickAt(30, 30); // switch 12 of screen 1
    EXPECT_EQ(f.current("Switch"), 12);
    f.click("btnNavigatie");
    EXPECT_TRUE(f.child<QWidget>("gbSchermkeuze")->isVisible());
    // Without a chosen graphic screen the selection is refused with a message, and the choice box
    // stays open.
    f.click("btnSelectieInDatabase");
    EXPECT_EQ(f.platform.messages().last().text, kChooseGraphicScreen);
    f.child<QListWidget>("lbGrafischScherm")->setCurrentRow(2);
    f.child<QListWidget>("lbTekstScherm")->setCurrentRow(1);
    f.click("btnSelectieInDatabase");
    EXPECT_FALSE(f.child<QWidget>("gbSchermkeuze")->isVisible());
    // After the selection, register 1 of switch 12 on screen 1 carries the chosen screens as
    // telegram (2, 1).
    const data::RowId first = buttonRow(f.buttons(), kPanel, 1, 12, 1);
    EXPECT_EQ(registerTelegram(buttonRegisterOf(f.buttons(), first)), bus::Telegram::raw(2, 1));

    // Clearing asks first: No leaves the register on, and Yes switches its On_Off off.
    f.platform.queueAnswer(MessageAnswer::No);
    f.click("btnWisSchakelaar");
    EXPECT_TRUE(f.buttons().rowValue(first, QStringLiteral("On_Off")).toBool());
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.click("btnWisSchakelaar");
    EXPECT_FALSE(f.buttons().rowValue(first, QStringLiteral("On_Off")).toBool());
}
