// The panel over the project's own tables and store: what it writes when it closes or before a
// power action leaves it its screens, buttons and actions.
#include "modules/ui/module_window_bench.h"
#include "pctouch/pctouch_tables.h"
#include "pctouch/ui/pctouch_screen.h"
#include "support/widget_support.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zvr;
using namespace zvr::pctouch;

namespace {

const QString kKitchen = QStringLiteral("0104LiKX"); // "Licht keuken", 1/4

// A project with the kitchen light and one panel screen "Keuken" whose button sets it on
// press; the panel writes the project as the program has it do (SaveProject), and what it
// sends is recorded.
struct PanelFixture : test::ModuleWindowBench {
    QList<bus::Sequence> sent;
    QString navName;
    QString butName;
    std::unique_ptr<TPCTouchscreen> screen;

    PanelFixture() {
        writeMembers({{kKitchen, "Licht keuken", 1, 4, "KXW_3"}});
        EXPECT_TRUE(store.InitOpenProject(projectFolder()));
        PCTouchTables& touch = data.pctouch();
        EXPECT_TRUE(touch.appendNavigation(QStringLiteral("Keuken"), {}, QTime(8, 0, 0, 1)).ok());
        EXPECT_TRUE(touch.appendButton(QTime(8, 0, 0, 2)).ok());
        navName = touch.cdsPCTouchNav()->value(QStringLiteral("Name")).toString();
        butName = touch.cdsPCTouchBut()->value(QStringLiteral("Name")).toString();
        data::Table& but = *touch.cdsPCTouchBut();
        EXPECT_TRUE(but.edit());
        EXPECT_TRUE(but.setValue(QStringLiteral("ActionID"), kKitchen));
        EXPECT_TRUE(but.post().ok());
        data::Table& act = *touch.cdsPCTouchAct();
        EXPECT_TRUE(act.first());
        EXPECT_TRUE(act.edit());
        EXPECT_TRUE(act.setValue(QStringLiteral("ActionID"), kKitchen));
        EXPECT_TRUE(act.setValue(QStringLiteral("Function"), 48));
        EXPECT_TRUE(act.setValue(QStringLiteral("Flank"), 2));
        EXPECT_TRUE(act.setValue(QStringLiteral("On_Off"), true));
        EXPECT_TRUE(act.post().ok());
        // A reaction: Set of the kitchen light shuts the computer down.
        data::Table& react = *touch.cdsPCTouchReact();
        EXPECT_TRUE(react.append());
        EXPECT_TRUE(react.setValue(QStringLiteral("ActionID"), kKitchen));
        EXPECT_TRUE(react.setValue(QStringLiteral("Function"), 48));
        EXPECT_TRUE(react.setValue(QStringLiteral("PCFunct"), QStringLiteral("Afsluiten")));
        EXPECT_TRUE(react.post().ok());

        TouchScreenHooks hooks;
        hooks.send = [this](const bus::Sequence& s) { sent << s; };
        hooks.writeTables = [this]() -> Status {
            if (!store.SaveProject())
                return makeError(QStringLiteral("Het project kon niet opgeslagen worden."));
            return {};
        };
        screen = std::make_unique<TPCTouchscreen>(touch, platform, hooks);
        screen->resize(1024, 768);
    }

    // Shown, the screen chosen and its button pressed: what went out.
    QByteArray pressTheButton() {
        sent.clear();
        screen->hide();
        screen->show();
        auto* nav = screen->findChild<QPushButton*>(navName);
        if (!nav)
            return "no screen";
        nav->click();
        auto* button = screen->findChild<QPushButton*>(butName);
        if (!button)
            return "no button";
        Q_EMIT button->pressed();
        QByteArray bytes;
        for (const bus::Sequence& s : std::as_const(sent))
            bytes += bus::toBytes(s).toHex(' ');
        return bytes;
    }
};

} // namespace

TEST(PCTouchPanelProject, ThePanelShownAgainAfterItsSaveStillShowsItsScreenAndSends) {
    const QList<std::pair<const char*, std::function<void(PanelFixture&)>>> saves = {
        {"closing the panel", [](PanelFixture& f) { f.screen->close(); }},
        {"a shut-down reaction",
         [](PanelFixture& f) {
             bus::Interpretation set;
             set.memberId = kKitchen;
             set.functionName = QStringLiteral("Set");
             f.screen->incoming().Incoming(set);
             EXPECT_EQ(f.platform.count(test::PlatformCallKind::ShutDown), 1);
         }},
    };
    for (const auto& [way, save] : saves) {
        SCOPED_TRACE(way);
        PanelFixture f;
        ASSERT_EQ(f.pressTheButton(), QByteArray("04 31"));
        save(f);
        EXPECT_FALSE(f.store.hasUnsavedTables());
        for (data::Table* table : f.data.pctouch().tables())
            EXPECT_TRUE(table->isOpen()) << table->componentName().toStdString();
        EXPECT_EQ(f.pressTheButton(), QByteArray("04 31"));
        f.screen->hide();
    }
}
