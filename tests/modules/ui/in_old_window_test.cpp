// The older input module's window: its wiring with one representative row per operation; the
// rules are tested at the core level (old_input_module_test.cpp).
#include "data/table.h"
#include "module_window_bench.h"
#include "modules/ui/edge_list.h"
#include "modules/ui/in_old_window.h"
#include "support/widget_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kKnop = QStringLiteral("7001Ok");   // group 7, address 1, 2 pins
const QString kRelais = QStringLiteral("7002Or"); // the older relay at group 7, address 2

struct InOldFixture : test::ModuleWindowBench {
    std::unique_ptr<TInOld> window;

    explicit InOldFixture(const char* version = "kb_1.25") {
        addModule(7, 1, QString::fromLatin1(version), 2);
        addModule(7, 2, QStringLiteral("Q_1_5"));
        writeMembers({{kKnop, "Oude drukknop", 7, 1, version, 2},
                      {kRelais, "Oude relais", 7, 2, "Q_1_5", 0}});
        writeDefaultRows(WindowId::InOld, kKnop);
        EXPECT_TRUE(store.InitOpenProject(projectFolder()));
        window = std::make_unique<TInOld>(context);
        window->setRememberID(kKnop);
        window->show();
        members().setValue(QStringLiteral("ModInfo2"), 3);
        EXPECT_TRUE(members().post().ok());
        window->dbgChoiseCellClick(2);
        platform.clearCalls();
        link.written.clear();
    }
    data::Table& actions() { return *data.project().cdsInOld(); }
    data::Table& members() { return *data.project().cdsMembers(); }
    bool selectSlot(int slot) { return actions().locate(QStringLiteral("ActionNr"), slot); }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    // The grid's cell of the current row's edge ("Glank"); invalid when the grid has no such
    // column.
    QModelIndex edgeCell() {
        auto* grid = child<QTableView>(QStringLiteral("dbgInOld"));
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Glank"))
                return grid->model()->index(actions().position(), c);
        }
        return {};
    }
    // Contact 1, register 1 toggles the older relay on "Indrukken".
    void toggleRelayOnPress() {
        ASSERT_TRUE(selectSlot(2));
        actions().setValue(QStringLiteral("On_Off"), true);
        actions().setValue(QStringLiteral("ActionID"), kRelais);
        actions().setValue(QStringLiteral("Function"), 0x20);
        actions().setValue(QStringLiteral("Flank"), 1);
        ASSERT_TRUE(actions().post().ok());
    }
};

} // namespace

TEST(InOldWindow, TheViewFollowsTheContactButtonsPerSchakelaarAndShowAll) {
    InOldFixture f;
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Drukknoppendatabase"));
    EXPECT_TRUE(f.child<QCheckBox>(QStringLiteral("cbPerSwitch"))->isChecked());
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnAll"))->isVisible());
    EXPECT_EQ(f.actions().recordCount(), 5); // contact 1
    f.child<QPushButton>(QStringLiteral("btnSwitch3"))->click();
    EXPECT_EQ(f.window->filterExp(), QStringLiteral("Switch=3"));
    EXPECT_EQ(f.actions().recordCount(), 5);
    EXPECT_EQ(f.actions().value(QStringLiteral("Switch")).toInt(), 3);

    // Unticked: the two contacts of the member's pins, "All" shown.
    f.child<QCheckBox>(QStringLiteral("cbPerSwitch"))->click();
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("btnAll"))->isVisible());
    EXPECT_EQ(f.actions().recordCount(), 10);
    EXPECT_TRUE(f.platform.messages().isEmpty());

    // Ticked twice, "Altijd alle lijnen laten zien" returns to the filtered view, unticked.
    QAction* all = f.window->findChild<QAction*>(QStringLiteral("mShowAllLines"));
    all->trigger();
    EXPECT_EQ(f.actions().recordCount(), 40);
    all->trigger();
    EXPECT_FALSE(all->isChecked());
    EXPECT_EQ(f.actions().recordCount(), 10);

    // A short-press time of 0: "Check Druktijd", the rows still shown.
    f.members().setValue(QStringLiteral("ModInfo2"), 0);
    ASSERT_TRUE(f.members().post().ok());
    f.child<QPushButton>(QStringLiteral("btnAll"))->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text, kCheckPressTime);
    EXPECT_EQ(f.actions().recordCount(), 10);

    // With every line shown there is nothing to check: no warning.
    all->trigger();
    f.platform.clearCalls();
    f.child<QPushButton>(QStringLiteral("btnAll"))->click();
    EXPECT_EQ(f.actions().recordCount(), 40);
    EXPECT_TRUE(f.platform.messages().isEmpty());
    // An older input module has no parameter box.
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbParameters"))->isVisible());
}

// The edge list pops up at the cell it was opened on, by Enter as by a double click, and
// closes without a change on Escape and on a click elsewhere.
TEST(InOldWindow, TheEdgeListIsAPopUpAtItsCellClosedByEscapeOrAClickElsewhere) {
    InOldFixture f;
    f.toggleRelayOnPress();
    EdgeList* edges = f.window->edgeList();
    auto* grid = f.child<QTableView>(QStringLiteral("dbgInOld"));
    ASSERT_TRUE(f.selectSlot(2));
    const QModelIndex cell = f.edgeCell();
    ASSERT_TRUE(cell.isValid());
    const auto openByEnter = [&] {
        QApplication::setActiveWindow(f.window.get());
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_Return);
    };

    openByEnter();
    ASSERT_TRUE(edges->isVisible());
    EXPECT_TRUE(edges->isWindow());
    const QRect cellOnScreen(grid->viewport()->mapToGlobal(grid->visualRect(cell).topLeft()),
                             grid->visualRect(cell).size());
    // Under the cell (or over it where the screen ends), starting at its left edge.
    const QRect popUp = edges->frameGeometry();
    EXPECT_EQ(popUp.left(), cellOnScreen.left());
    EXPECT_TRUE(popUp.top() == cellOnScreen.bottom() || popUp.bottom() < cellOnScreen.top())
        << popUp.top() << " " << cellOnScreen.bottom();
    // The row's edge is the current position; Escape leaves it so.
    EXPECT_EQ(edges->currentRow(), edges->flanks().indexOf(1));
    QTest::keyClick(edges, Qt::Key_Down);
    QTest::keyClick(edges, Qt::Key_Escape);
    EXPECT_FALSE(edges->isVisible());
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 1);

    // A click elsewhere closes it, without a change.
    openByEnter();
    ASSERT_TRUE(edges->isVisible());
    QTest::mouseClick(f.child<QWidget>(QStringLiteral("edLookName")), Qt::LeftButton);
    EXPECT_FALSE(edges->isVisible());
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 1);

    // Enter in the list takes the position.
    openByEnter();
    ASSERT_TRUE(edges->isVisible());
    QTest::keyClick(edges, Qt::Key_Down);
    const int chosen = edges->flanks().value(edges->currentRow());
    ASSERT_NE(chosen, 1);
    QTest::keyClick(edges, Qt::Key_Return);
    EXPECT_FALSE(edges->isVisible());
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), chosen);
}

TEST(InOldWindow, TheEdgeListStoresUitgangAsNineAndEraseAsksFirst) {
    InOldFixture f;
    f.toggleRelayOnPress();
    EdgeList* edges = f.window->edgeList();
    ASSERT_EQ(edges->count(), 6);
    EXPECT_EQ(edges->item(5)->text(), QStringLiteral("Uitgang"));
    ASSERT_TRUE(f.selectSlot(2));
    ASSERT_TRUE(f.edgeCell().isValid());
    EXPECT_TRUE(edges->gridDoubleClicked(f.edgeCell()));
    EXPECT_TRUE(edges->isVisible());
    edges->choose(5);
    EXPECT_FALSE(edges->isVisible());
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 9);

    f.platform.queueAnswer(MessageAnswer::No);
    f.child<QPushButton>(QStringLiteral("btnEraseSwitch"))->click();
    EXPECT_EQ(f.platform.messages().first().text, TInOld::kEraseQuestion);
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.child<QPushButton>(QStringLiteral("btnErase"))->click();
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 0);
    EXPECT_TRUE(f.sent().isEmpty());
}

TEST(InOldWindow, ProgSchakelaarProgramsTheContactAndIPressesIt) {
    InOldFixture f;
    f.toggleRelayOnPress();
    ASSERT_TRUE(f.selectSlot(8)); // register 4
    f.child<QPushButton>(QStringLiteral("btnProgSwitch"))->click();
    EXPECT_EQ(f.link.written.size(), 30);
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionNr")).toInt(), 2);
    EXPECT_EQ(f.sent().left(35), QByteArray("01 f7 02 27 02 00 01 f7 82 00 03 00"));
    const sim::VirtualModule* knop = f.modules.find({7, 1});
    ASSERT_NE(knop, nullptr);
    EXPECT_EQ(knop->memory[2], bus::Telegram::raw(2, 0x27));
    EXPECT_EQ(knop->memory[3], bus::Telegram::raw(0x82, 0));

    // "I" of contact 1: the module sends its Toggle and the relay follows; "O" sends nothing.
    f.child<QPushButton>(QStringLiteral("btnI1"))->click();
    EXPECT_EQ(f.sent(), QByteArray("07 e0 01 d7"));
    EXPECT_TRUE(f.modules.find({7, 2})->output);
    f.child<QPushButton>(QStringLiteral("btnO1"))->click();
    EXPECT_EQ(f.sent(), QByteArray("11 e0 01 d7"));
    EXPECT_TRUE(f.modules.find({7, 2})->output);
}

TEST(InOldWindow, AVersionWithoutARuleIsRefusedAndNothingIsSent) {
    InOldFixture f("kb_8");
    ASSERT_TRUE(f.selectSlot(2));
    f.child<QPushButton>(QStringLiteral("btnProgSwitch"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text,
              QStringLiteral("Geen programmeerregel voor versie kb_8: niets verzonden."));
}

TEST(InOldWindow, KortdruktijdTakesOnlyWhatFitsTheEdgeTelegramsByte) {
    InOldFixture f;
    auto* pressTime = f.child<QLineEdit>(QStringLiteral("edModInfo2"));
    pressTime->clear();
    QTest::keyClicks(pressTime, QStringLiteral("400"));
    EXPECT_EQ(pressTime->text(), QStringLiteral("40"));
    EXPECT_EQ(f.members().value(QStringLiteral("ModInfo2")).toInt(), 40);
}
