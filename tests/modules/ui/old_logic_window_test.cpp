// The older logic window's wiring with one representative row per operation; the rules are
// tested at the core level (old_logic_module_test.cpp).
#include "data/project_tables.h"
#include "data/table.h"
#include "module_window_bench.h"
#include "modules/ui/old_logic_window.h"
#include "support/widget_support.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kLogic = QStringLiteral("7002Ou");  // group 7, address 2
const QString kKeuken = QStringLiteral("1001Ke"); // group 1, address 1

// The fixture writes both members, builds the cdsOldLogic rows, opens the project, adds a module
// at 7/2 and shows the window on the logic member. Messages and calls from startup are cleared so
// the tests count only their own.
struct OldLogicFixture : test::ModuleWindowBench {
    std::unique_ptr<TOldLogic> window;

    // `withRows`: the logic member has its 46 rows; otherwise the window offers them.
    explicit OldLogicFixture(bool withRows = true) {
        const QString dir = projectFolder();
        writeMembers(
            {{kLogic, "Oude relais tuinhuis", 7, 2, "Q_1_5"}, {kKeuken, "Keuken", 1, 1, "KXW_3"}});
        auto rows = data::createProjectTableDefinition(QStringLiteral("cdsOldLogic"));
        EXPECT_TRUE(rows->open().ok());
        // Slots run from 8 to 21, then jump to 65 and run to 96: 14 + 32 = 46 rows. When
        // `withRows` is false the loop condition fails at once and no rows are written.
        for (int slot = 8; withRows && slot <= 96; ++slot) {
            if (slot == 22)
                slot = 65;
            EXPECT_TRUE(rows->append());
            rows->setValue(QStringLiteral("MemberID"), kLogic);
            rows->setValue(QStringLiteral("ActionNr"), slot);
            // Only slots 8 and 70 are turned on. Each is a function 48 on the kitchen. All other
            // rows stay empty.
            rows->setValue(QStringLiteral("On_Off"), slot == 8 || slot == 70);
            rows->setValue(QStringLiteral("ActionID"),
                           slot == 8 || slot == 70 ? kKeuken : QString());
            rows->setValue(QStringLiteral("Function"), slot == 8 || slot == 70 ? 48 : 0);
            EXPECT_TRUE(rows->post().ok());
        }
        EXPECT_TRUE(rows->saveToFile(dir + QStringLiteral("/OldLogic.xml")).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
        // The module at 7/2 is added after the project has opened, so the window's programming and
        // questions reach it.
        addModule(7, 2, QStringLiteral("Q_1_5"));
        window = std::make_unique<TOldLogic>(context);
        window->setRememberID(kLogic);
        window->show();
        platform.clearCalls();
    }
    data::Table& actions() { return *data.project().cdsOldLogic(); }
    data::Table& members() { return *data.project().cdsMembers(); }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    void click(const char* name) { child<QPushButton>(QString::fromLatin1(name))->click(); }
};

} // namespace

TEST(OldLogicWindow, TheAndTabRefusesProgrammingUntilItsParameterIsSentThenProgramsItsRows) {
    OldLogicFixture f;
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("OldLogic"));
    EXPECT_EQ(f.window->page(), OldLogicPage::None);
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("pnlAnd"))->isHidden());
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnInsert"))->isHidden());
    // Before any page is chosen, the member list is limited to versions starting with Q_1.
    EXPECT_EQ(f.members().filter(), QStringLiteral("version = 'Q_1*'"));

    auto* tabs = f.child<QTabBar>(QStringLiteral("tsSelect"));
    // A click on tab 0 selects the And page, whose view shows its seven rows, slots 8 to 14.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(f.window->page(), OldLogicPage::And);
    EXPECT_EQ(f.actions().recordCount(), 7);
    EXPECT_TRUE(f.child<QTableView>(QStringLiteral("dbgAnd"))->isVisible());
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbErase"))->isVisible());
    auto* warning = f.child<QLabel>(QStringLiteral("lblParamWarning"));
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), QStringLiteral("The parameter is not checked!"));
    // While the And parameter has not been sent, both program buttons refuse. No telegram is
    // written and each button shows one message.
    f.click("btnProgramFunction");
    f.click("btnProgramAction");
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_EQ(f.platform.messages()[0].text, kFunctionParameterMissing);

    // "And actief" ticked and sent: the tab is shown again without the warning.
    auto* andOn = f.child<QCheckBox>(QStringLiteral("cbParam9"));
    EXPECT_EQ(andOn->text(), QStringLiteral("And actief"));
    EXPECT_TRUE(f.child<QCheckBox>(QStringLiteral("cbParam6"))->isHidden());
    // Ticking "And actief" and sending the parameters hides the warning, and the buttons then
    // program.
    andOn->click();
    f.click("btnSendParameters");
    EXPECT_FALSE(warning->isVisible());
    f.link.written.clear();
    f.click("btnProgramFunction");
    // 21 telegrams are 3 for each of the 7 And slots, 8 to 14.
    ASSERT_EQ(f.link.written.size(), 21);
    EXPECT_EQ(f.slotsWritten(), (QList<int>{8, 9, 10, 11, 12, 13, 14}));
    // The condition on the kitchen (1/1) is stored with Dimmer.
    EXPECT_EQ(f.modules.find({7, 2})->memory[8], bus::Telegram::raw(1, 0x81));

    // A double click on On_Off turns the row off; "Wis actie" empties it and moves on.
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 8));
    auto* grid = f.child<QTableView>(QStringLiteral("dbgAnd"));
    // Column 4 is On_Off. A double click there switches row 8 off, and the row is then erased.
    f.window->dbgActionDblClick(grid->model()->index(f.actions().position(), 4));
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
    // After erasing, the cursor moves to the next row, 9, while row 8 keeps no ActionID.
    f.click("btnErase");
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionNr")).toInt(), 9);
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 8));
    EXPECT_TRUE(f.actions().value(QStringLiteral("ActionID")).toString().isEmpty());
}

TEST(OldLogicWindow, AndInputsFromTheModuleLightTheirMarkers) {
    OldLogicFixture f;
    f.modules.find({7, 2});
    // A copy of the module with state {3, 5} is added back, so the window's request reads 5.
    sim::VirtualModule module = *f.modules.find({7, 2});
    module.state = {{3, 5}};
    f.modules.add(module);
    f.window->selectPage(OldLogicPage::And);
    f.click("lblTestFunctions");
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbTestAnd"))->isVisible());
    f.click("btnAskAndIn");
    // The request is code 03 sent to the module. The reply 5 is 0101 in binary, which matches
    // markers 1 and 3 lit and 2 and 4 hidden.
    EXPECT_EQ(f.link.hex(), QByteArray("03 e0 02 d7"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAskAndIn"))->text(), QStringLiteral("5"));
    const bool lit[] = {true, false, true, false};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(!f.child<QLabel>(QStringLiteral("lblAndIn%1").arg(n))->isHidden(), lit[n - 1])
            << n;
    f.click("btnCloseAndTests");
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbTestAnd"))->isVisible());
}

TEST(OldLogicWindow, TheCycleTabInsertsPausesAndLinesAndTheEraseProgramsEverySlot) {
    OldLogicFixture f;
    f.window->selectPage(OldLogicPage::Cycle);
    // The cycle page shows the 32 slots 65 to 96.
    EXPECT_EQ(f.actions().recordCount(), 32);
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbPause"))->isVisible());
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 70));
    // Inserting a line at 70 moves that row's kitchen action down to 71.
    f.child<QAction>(QStringLiteral("pmInsertLine"))->trigger();
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 71));
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), kKeuken);
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 70));
    // A one-second pause at row 70 replaces its action with the internal pause ID and name.
    f.click("btnPauseSec");
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 70));
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), QStringLiteral("PAUZE81"));
    EXPECT_EQ(f.actions().value(QStringLiteral("AName")).toString(),
              QStringLiteral("Internal Pauze: 1 sec"));
    // On the start line no line is inserted.
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 65));
    // Row 65 is the start line, so inserting there is refused with one message.
    f.child<QAction>(QStringLiteral("pmInsertLine"))->trigger();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].text,
              QStringLiteral("Op de startlijn kan geen lijn ingevoegd worden."));

    // "Module leegmaken" with the cycle's parameter off: asked once, then all 46 slots.
    f.platform.clearCalls();
    // The queued Yes answers the single erase question, and then every slot is written.
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.child<QAction>(QStringLiteral("mEraseModule"))->trigger();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].text, kEraseModuleQuestion);
    // 138 telegrams are 3 for each of the 46 slots.
    EXPECT_EQ(f.link.written.size(), 138);
    // Erased slots do not all get the same bytes: slot 8 on the And page and slot 70 on the cycle
    // page end up with different pairs.
    EXPECT_EQ(f.modules.find({7, 2})->memory[8], bus::Telegram::raw(60, 0x80));
    EXPECT_EQ(f.modules.find({7, 2})->memory[70], bus::Telegram::raw(0, 0));
}

TEST(OldLogicWindow, TheMemberGridAndFiltersPickTheTabAndTheModuleTestsReachTheModule) {
    OldLogicFixture f;
    auto* grid = f.child<QTableView>(QStringLiteral("dbgChoise"));
    ASSERT_EQ(grid->model()->columnCount(), 6);
    // A click on column 5 of row 0 in the member grid selects the cycle page.
    const QModelIndex loopText = grid->model()->index(0, 5);
    Q_EMIT grid->clicked(loopText);
    EXPECT_EQ(f.window->page(), OldLogicPage::Cycle);
    // Each filter label sets the members filter and selects the matching page.
    f.click("lblFilterOr");
    EXPECT_EQ(f.members().filter(), QStringLiteral("Param10=True and Version='Q_*'"));
    EXPECT_EQ(f.window->page(), OldLogicPage::Or);
    f.click("lblFilterAll");
    EXPECT_EQ(f.members().filter(), QStringLiteral("Version='Q_*'"));
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kLogic));
    // The descriptions are edited in place, the address is not.
    const int row = f.members().position();
    // Column 3 is editable, and writing column 4 stores OrText. Column 1, the address, has no
    // editor.
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(row, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(row, 4), QStringLiteral("Tuin")));
    EXPECT_EQ(f.members().value(QStringLiteral("OrText")).toString(), QStringLiteral("Tuin"));
    EXPECT_EQ(grid->itemDelegateForColumn(1)->createEditor(grid, {}, grid->model()->index(row, 1)),
              nullptr);
    // Set and Reset switch the module's output on and off.
    f.click("btnSet");
    EXPECT_TRUE(f.modules.find({7, 2})->output);
    f.click("btnReset");
    EXPECT_FALSE(f.modules.find({7, 2})->output);
}

// The requests whose reply only the bus monitor shows are the type's monitorAsks, which
// `zvrctl ask` sends as well: each control sends its code to the module, with its caption.
TEST(OldLogicWindow, TheRequestsForTheBusMonitorAreTheTypesMonitorAsks) {
    OldLogicFixture f;
    const QList<MonitorAsk>& asks = moduleTypeFor(WindowId::OldLogic)->monitorAsks;
    // Returns an empty caption for a code that is not declared, so a control sending such a code
    // fails its caption check.
    const auto captionOf = [&](int code) {
        for (const MonitorAsk& a : asks) {
            if (a.code == code)
                return a.caption;
        }
        return QString();
    };
    QSet<int> sent;
    // Checks the last two telegrams, records the code and returns it, or returns −1 when fewer
    // than two telegrams were written.
    const auto lastCode = [&](const QString& control) {
        const bus::Sequence& w = f.link.written;
        EXPECT_GE(w.size(), 2) << control.toStdString();
        if (w.size() < 2)
            return -1;
        // (code, Data), then the module selected: (2, Select + 7).
        EXPECT_EQ(w.last(), bus::Telegram::raw(2, 0xD7)) << control.toStdString();
        EXPECT_EQ(w.at(w.size() - 2).byte1, 0xE0) << control.toStdString();
        sent.insert(w.at(w.size() - 2).byte0);
        return int(w.at(w.size() - 2).byte0);
    };
    for (const char* name :
         {"btnReadOutAndIn", "btnReadOutAndOut", "btnAskLoopTyp", "btnAskLoopPos",
          "btnAskLoopTimSec", "btnAskLoopTimMin", "btnReadOutLoop"}) {
        QPushButton* b = f.child<QPushButton>(QString::fromLatin1(name));
        b->click();
        EXPECT_EQ(captionOf(lastCode(b->objectName())), b->text()) << name;
    }
    // Both parameter menu items send code 1.
    for (const char* name : {"mAskParam18", "mAskParam916"}) {
        QAction* item = f.window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
        EXPECT_EQ(lastCode(item->objectName()), 1) << name;
    }
    QSet<int> declared;
    for (const MonitorAsk& a : asks)
        declared.insert(a.code);
    // The codes sent must equal the declared codes exactly: every declared ask has a control, and
    // no control sends an undeclared one.
    EXPECT_EQ(sent, declared);
    EXPECT_EQ(captionOf(1), QStringLiteral("Parameter1-8 opvragen"));
}

TEST(OldLogicWindow, ARowNamesTheFunctionAndTheSearchFollowsIt) {
    OldLogicFixture f;
    f.window->selectPage(OldLogicPage::And);
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kLogic));
    // Ticking the And parameter brings Param9 into the members filter.
    f.child<QCheckBox>(QStringLiteral("cbParam9"))->click();
    {
        // A search typed before (not applied: it would hide the member).
        auto* search = f.child<QLineEdit>(QStringLiteral("edSearchAnd"));
        // The signals are blocked so the typed text is not applied, since applying it would filter
        // the logic member out.
        const QSignalBlocker quiet(search);
        search->setText(QStringLiteral("x"));
    }
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kLogic));
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 8));
    // The search text is replaced by the row's action name, "Keuken". That name is also stored as
    // AndText and then applied alongside the page's filter.
    f.child<QAction>(QStringLiteral("pmDescribeAnd"))->trigger();
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kLogic));
    EXPECT_EQ(f.members().value(QStringLiteral("AndText")).toString(), QStringLiteral("Keuken"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edSearchAnd"))->text(), QStringLiteral("Keuken"));
    EXPECT_EQ(f.members().filter(), QStringLiteral("(Param9=True) and (Version='Q_*') and "
                                                   "(AndText Like '%Keuken%')"));
}

TEST(OldLogicWindow, AMemberWithoutRowsIsOfferedItsFortySixRows) {
    // This fixture gives the logic member no rows at all.
    OldLogicFixture f(false);
    f.platform.queueAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kLogic));
    // Clicking column 3 for a member that has no rows asks one question. The queued Yes creates
    // its 46 rows.
    f.window->dbgChoiseCellClick(3);
    EXPECT_EQ(f.platform.messages().size(), 1);
    // The view filter is cleared so that every created row is counted, not only those of one page.
    f.actions().setFiltered(false);
    EXPECT_EQ(f.actions().recordCount(), 46);
}
