#include "app/members_fixture.h"
#include "members/action_handover.h"
#include "pctouch/ui/pctouch_config.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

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

} // namespace
