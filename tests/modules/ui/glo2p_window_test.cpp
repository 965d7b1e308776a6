// The dimmer window's wiring with one representative row; the telegrams and slots are tested
// at the core level (light_module_test.cpp).
#include "data/project_tables.h"
#include "data/table.h"
#include "module_window_bench.h"
#include "modules/module_tables.h"
#include "modules/ui/glo2p_window.h"
#include "support/widget_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kDimmer = QStringLiteral("0209Sf"); // group 2, address 9
// A second member, a relay, that serves as the action target of the programmed slot.
const QString kKeuken = QStringLiteral("1001Ke"); // the relay at group 1, address 1

// Same pattern as the other window fixtures: the module, the dimmer and relay members, the default
// GLO2P rows, then the opened project and the window shown on the dimmer, with logs cleared
// afterwards.
struct Glo2PFixture : test::ModuleWindowBench {
    std::unique_ptr<TGlo2P> window;

    Glo2PFixture() {
        addModule(2, 9, QStringLiteral("GLO2P_12"));
        writeMembers({{kDimmer, "Sfeerlicht eetkamer", 2, 9, "GLO2P_12"},
                      {kKeuken, "Keuken", 1, 1, "KXW_3"}});
        writeDefaultRows(WindowId::Glo2P, kDimmer);
        EXPECT_TRUE(store.InitOpenProject(projectFolder()));
        window = std::make_unique<TGlo2P>(context);
        window->setRememberID(kDimmer);
        window->show();
        window->dbgChoiseCellClick(2);
        platform.clearCalls();
        link.written.clear();
    }
    // The dimmer's action table; the members table holds the timer fields the window writes as
    // ModInfo values.
    data::Table& actions() { return *data.project().cdsGlo2P(); }
    data::Table& members() { return *data.project().cdsMembers(); }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
};

} // namespace

TEST(Glo2PWindow, TheDimmerButtonSendsOnPressAndOnReleaseAndTheMoodsTheirGroupTelegram) {
    Glo2PFixture f;
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Dimmodule GLO2P"));
    auto* dimmer = f.child<QPushButton>(QStringLiteral("btnDimmer"));
    // Press and release are sent separately instead of a click, because the dimmer button writes
    // one telegram on each.
    QTest::mousePress(dimmer, Qt::LeftButton);
    EXPECT_EQ(f.sent(), QByteArray("09 82"));
    QTest::mouseRelease(dimmer, Qt::LeftButton);
    EXPECT_EQ(f.sent(), QByteArray("dc 82"));
    f.child<QPushButton>(QStringLiteral("btnMood4"))->click();
    EXPECT_EQ(f.sent(), QByteArray("e0 82"));
    f.child<QPushButton>(QStringLiteral("btnRecord"))->click();
    EXPECT_EQ(f.sent(), QByteArray("e5 82"));
    // The grid shows the three address slots; "Prog actie" stores (Aad, Agr) only.
    EXPECT_EQ(f.actions().recordCount(), 3);
    // Row 9 is filled in the table and posted before the button is clicked, because "Prog actie"
    // programs what is stored in the row.
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 9));
    f.actions().setValue(QStringLiteral("On_Off"), true);
    f.actions().setValue(QStringLiteral("ActionID"), kKeuken);
    f.actions().setValue(QStringLiteral("Function"), 48);
    ASSERT_TRUE(f.actions().post().ok());
    f.child<QPushButton>(QStringLiteral("btnProgAction"))->click();
    EXPECT_EQ(f.sent(), QByteArray("09 f2 01 01 09 00"));
}

TEST(Glo2PWindow, StuurAndTheTimersCheckTheirFieldsBeforeAnythingIsSent) {
    Glo2PFixture f;
    auto* level = f.child<QLineEdit>(QStringLiteral("edDirect"));
    EXPECT_EQ(level->text(), QStringLiteral("50"));
    // 101 is refused with one message and nothing sent; 60 is then accepted.
    level->setText(QStringLiteral("101"));
    f.child<QPushButton>(QStringLiteral("btnDirect"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    level->setText(QStringLiteral("60"));
    f.child<QPushButton>(QStringLiteral("btnDirect"))->click();
    EXPECT_EQ(f.sent(), QByteArray("3c e0 09 62"));

    // The default-timers menu action writes the member's timer fields: ModInfo3 becomes 5 and the
    // first edit shows 20.
    f.window->findChild<QAction*>(QStringLiteral("mDefaultTimers"))->trigger();
    EXPECT_EQ(f.members().value(QStringLiteral("ModInfo3")).toInt(), 5);
    auto* push = f.child<QLineEdit>(QStringLiteral("edModInfo1"));
    EXPECT_EQ(push->text(), QStringLiteral("20"));
    // Typed, as the installer does: the edit writes the member field as it changes.
    push->selectAll();
    QTest::keyClicks(push, QStringLiteral("300"));
    // The field becomes a byte: the third digit is not taken, so no post can store 300.
    EXPECT_EQ(push->text(), QStringLiteral("30"));
    EXPECT_EQ(f.members().value(QStringLiteral("ModInfo1")).toInt(), 30);
    // A text put there otherwise is still refused by the button.
    push->setText(QStringLiteral("300"));
    f.child<QPushButton>(QStringLiteral("btnProgTimers"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    // Two messages, because the earlier refusal of 101 is still in the log; no clearCalls runs in
    // between.
    EXPECT_EQ(f.platform.messages().size(), 2);
    push->selectAll();
    // selectAll makes the typed 25 replace the text, so the button now accepts it, writes two
    // six-byte telegrams and stores 25.
    QTest::keyClicks(push, QStringLiteral("25"));
    f.child<QPushButton>(QStringLiteral("btnProgTimers"))->click();
    EXPECT_EQ(f.sent(), QByteArray("09 f2 19 07 02 00 09 f2 05 00 03 00"));
    EXPECT_EQ(f.members().value(QStringLiteral("ModInfo1")).toInt(), 25);

    // "Sferen uitschakelen" disables "Sfeer aan/uit" and "Sfeeracties gebruiken".
    EXPECT_EQ(f.child<QCheckBox>(QStringLiteral("cbParam3"))->text(),
              QStringLiteral("Sfeer aan/uit"));
    f.child<QCheckBox>(QStringLiteral("cbParam5"))->click();
    EXPECT_FALSE(f.child<QCheckBox>(QStringLiteral("cbParam3"))->isEnabled());
    EXPECT_FALSE(f.child<QCheckBox>(QStringLiteral("cbParam6"))->isEnabled());
    EXPECT_TRUE(f.child<QCheckBox>(QStringLiteral("cbParam4"))->isEnabled());
    // Unticking the box again enables the options it disabled.
    f.child<QCheckBox>(QStringLiteral("cbParam5"))->click();
    EXPECT_TRUE(f.child<QCheckBox>(QStringLiteral("cbParam6"))->isEnabled());
}
