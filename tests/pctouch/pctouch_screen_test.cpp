#include "pctouch/pctouch_tables.h"
#include "pctouch/ui/pctouch_screen.h"
#include "support/fake_platform.h"
#include "support/widget_support.h"

#include <QLabel>
#include <QLineEdit>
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
    test::FakePlatform platform;
    ScopedPlatform installed{platform};
    PCTouchTables t;
    QStringList log;
    QList<bus::Sequence> sent;
    bool appTouch = false;
    bool withCode = false;
    bool localNav = false;
    std::unique_ptr<TPCTouchscreen> screen;
    QString navName;
    QString butName;

    ScreenFixture() {
        EXPECT_TRUE(t.cdsLookup1()->loadRows({{"3025Ke", 3, 25, "Keuken", "KXW_3", true}}).ok());
        for (data::Table* table :
             {t.cdsPCTouchNav(), t.cdsPCTouchBut(), t.cdsPCTouchAct(), t.cdsPCTouchReact()})
            EXPECT_TRUE(table->open().ok());
        EXPECT_TRUE(t.appendNavigation("Keuken", "", QTime(8, 0, 0, 1)).ok());
        EXPECT_TRUE(t.appendButton(QTime(8, 0, 0, 2)).ok());
        navName = t.cdsPCTouchNav()->value("Name").toString();
        butName = t.cdsPCTouchBut()->value("Name").toString();
        data::Table& but = *t.cdsPCTouchBut();
        EXPECT_TRUE(but.edit());
        EXPECT_TRUE(but.setValue("ActionID", "3025Ke"));
        EXPECT_TRUE(but.post().ok());
        data::Table& act = *t.cdsPCTouchAct();
        EXPECT_TRUE(act.first());
        EXPECT_TRUE(act.edit());
        EXPECT_TRUE(act.setValue("ActionID", "3025Ke"));
        EXPECT_TRUE(act.setValue("Function", 48));
        EXPECT_TRUE(act.setValue("Flank", 2));
        EXPECT_TRUE(act.setValue("On_Off", true));
        EXPECT_TRUE(act.post().ok());

        TouchScreenHooks hooks;
        hooks.send = [this](const bus::Sequence& s) { sent << s; };
        hooks.makeLink = [this] { log << "makeLink"; };
        hooks.dropLink = [this] { log << "dropLink"; };
        hooks.appTouch = [this] { return appTouch; };
        hooks.appTouchCode = [this] { return withCode; };
        hooks.accessCode = [] { return QStringLiteral("1234"); };
        hooks.useLocalNav = [this] { return localNav; };
        hooks.endProgram = [this] { log << "endProgram"; };
        hooks.writeTables = [this] {
            log << "writeTables";
            return Status();
        };
        screen = std::make_unique<TPCTouchscreen>(t, platform, hooks);
        screen->resize(1024, 768);
        screen->show();
    }
};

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

    button->pressed();
    button->released();
    ASSERT_EQ(f.sent.size(), 2);
    EXPECT_EQ(bus::toBytes(f.sent[0]), QByteArray::fromHex("1933"));
    EXPECT_EQ(bus::toBytes(f.sent[1]), QByteArray::fromHex("1933"));
}

TEST(TPCTouchscreenTest, RemovingAScreenAsksAndNoKeepsEverything) {
    ScreenFixture f;
    f.screen->setMode(TPCTouchscreen::Mode::NavigationRemove);
    f.platform.queueAnswer(MessageAnswer::No);
    requireChild<QPushButton>(f.screen.get(), f.navName)->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.platform.messages()[0].text, "Deze knop wissen? - \"Keuken\"");
    EXPECT_EQ(f.screen->mode(), TPCTouchscreen::Mode::Normal);
    EXPECT_EQ(f.t.cdsPCTouchNav()->totalRowCount(), 1);

    f.screen->setMode(TPCTouchscreen::Mode::NavigationRemove);
    f.platform.queueAnswer(MessageAnswer::Yes);
    requireChild<QPushButton>(f.screen.get(), f.navName)->click();
    EXPECT_EQ(f.t.cdsPCTouchNav()->totalRowCount(), 0);
    EXPECT_EQ(f.t.cdsPCTouchBut()->totalRowCount(), 0);
    EXPECT_EQ(f.t.cdsPCTouchAct()->totalRowCount(), 0);
}

TEST(TPCTouchscreenTest, HidingALocalScreenKeepsItsButtonsAndActions) {
    ScreenFixture f;
    f.localNav = true;
    f.screen->hide();
    f.screen->show();
    EXPECT_EQ(requireChild<QPushButton>(f.screen.get(), "btnNavRemove")->text(), "Verbergen");
    f.screen->setMode(TPCTouchscreen::Mode::NavigationRemove);
    f.platform.queueAnswer(MessageAnswer::Yes);
    requireChild<QPushButton>(f.screen.get(), f.navName)->click();
    EXPECT_EQ(f.t.cdsPCTouchNav()->totalRowCount(), 0);
    EXPECT_EQ(f.t.cdsPCTouchBut()->totalRowCount(), 1);
    EXPECT_EQ(f.t.cdsPCTouchAct()->totalRowCount(), 4);
}

TEST(TPCTouchscreenTest, SaverAfter240TicksAndExitRules) {
    ScreenFixture f;
    for (int i = 0; i < 239; ++i)
        f.screen->tick();
    EXPECT_EQ(f.screen->findChild<QWidget*>("pnlSaver"), nullptr);
    f.screen->tick();
    auto* saver = requireChild<QWidget>(f.screen.get(), "pnlSaver");
    EXPECT_TRUE(saver->isVisible());
    EXPECT_EQ(requireChild<QLabel>(saver, "lblSaverDate")->text(), "01/01/24");

    f.appTouch = true;
    requireChild<QPushButton>(f.screen.get(), "imgExit")->click();
    EXPECT_TRUE(f.log.endsWith("endProgram"));

    f.withCode = true;
    requireChild<QPushButton>(f.screen.get(), "imgExit")->click();
    auto* code = requireChild<QLineEdit>(f.screen.get(), "edtCode");
    code->setText("4826"); // the old fixed code is not this panel's code
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 0);
    code->setText("1234");
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 1);
    EXPECT_EQ(f.log.last(), "writeTables");
}

TEST(TPCTouchscreenTest, CleaningCountsDownAMinuteAndTheEditingWindowsStopIncoming) {
    ScreenFixture f;
    f.screen->startCleaning();
    auto* panel = requireChild<QWidget>(f.screen.get(), "pnlCleaning");
    auto* count = requireChild<QLabel>(panel, "lblCleaningCount");
    EXPECT_EQ(count->text(), "01:00");
    f.screen->cleaningTick();
    EXPECT_EQ(count->text(), "0:59");
    for (int i = 1; i < 59; ++i)
        f.screen->cleaningTick();
    EXPECT_EQ(count->text(), "0:1");
    EXPECT_TRUE(panel->isVisible());
    f.screen->cleaningTick();
    EXPECT_FALSE(panel->isVisible());

    requireChild<QPushButton>(f.screen.get(), "btnReactions")->click();
    bus::Interpretation set;
    set.memberId = "3025Ke";
    set.functionName = "Set";
    ASSERT_TRUE(f.t.cdsPCTouchReact()->append());
    ASSERT_TRUE(f.t.cdsPCTouchReact()->setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(f.t.cdsPCTouchReact()->setValue("Function", 48));
    ASSERT_TRUE(f.t.cdsPCTouchReact()->setValue("PCFunct", "Afsluiten"));
    ASSERT_TRUE(f.t.cdsPCTouchReact()->post().ok());
    f.screen->incoming().Incoming(set);
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 0); // suspended
    f.screen->editingWindowClosed();
    f.screen->incoming().Incoming(set);
    EXPECT_EQ(f.platform.count(PlatformCallKind::ShutDown), 1);
    EXPECT_EQ(f.log.last(), "writeTables");
}

} // namespace
