// The legacy import windows' wiring, opened from the module windows as the installer opens
// them, with one representative line per operation; the conversions are tested at the core
// level (legacy_import_test.cpp).
#include "data/conversion_tables.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "module_window_bench.h"
#include "modules/ui/btq_window.h"
#include "modules/ui/insert_old_windows.h"
#include "modules/ui/old_logic_window.h"
#include "support/widget_support.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

// The old relay member; its name, group 7 and address 2 match the legacy module "Oude relais
// tuinhuis" written by writeLegacyInstallation.
const QString kLogic = QStringLiteral("7002Ou");  // group 7, address 2
// The push-button member; name, group 4 and address 1 match the legacy "Drukknop keuken".
const QString kKnop = QStringLiteral("4001Dr");   // group 4, address 1, 4 pins
// Keuken (1/1) and Garage (1/7) are the members the legacy lines point at; a line to 9/9 has no
// member.
const QString kKeuken = QStringLiteral("1001Ke"); // group 1, address 1
const QString kGarage = QStringLiteral("1007Ga"); // group 1, address 7

// One legacy line: (column, value) pairs.
using Line = QList<std::pair<const char*, QVariant>>;

// Builds one conversion table from its definition name, appends and posts each line column by
// column, then saves it in folder under the table's conversion file name. An ASSERT failure only
// returns from this helper, so the caller carries on.
void writeConversionTable(const QString& folder, const char* table, const QList<Line>& rows) {
    auto t = data::createConversionTableDefinition(QString::fromLatin1(table));
    ASSERT_TRUE(t->open().ok());
    for (const Line& row : rows) {
        ASSERT_TRUE(t->append());
        for (const auto& [column, value] : row)
            ASSERT_TRUE(t->setValue(QString::fromLatin1(column), value)) << column;
        ASSERT_TRUE(t->post().ok());
    }
    ASSERT_TRUE(
        t->saveToFile(folder + QLatin1Char('/') + data::conversionFileName(t->componentName()))
            .ok());
}

// The legacy installation: the old relay at 7/2 with its And lines (Keuken, a target at 9/9
// that is no member, Garage, then empty lines) and one Or line; the old push-button module
// "Drukknop keuken" with three lines, the second to nobody.
void writeLegacyInstallation(const QString& projectDir) {
    // The same subfolder that the panel-button test later writes its extra legacy table into.
    const QString folder = projectDir + QStringLiteral("/ZVRConversionFiles");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two legacy modules: the relay with AND set and its category, and the push-button module with
    // only its name, address, group and version.
    writeConversionTable(
        folder, "cdsOutputsDbfXml",
        {{{"NAAMMODULE", "Oude relais tuinhuis"},
          {"ADRES", 2},
          {"GROEP", 7},
          {"VERSIE", "Q_1"},
          {"AND", 1},
          {"RUBRIEK2", "Licht"}},
         {{"NAAMMODULE", "Drukknop keuken"}, {"ADRES", 1}, {"GROEP", 4}, {"VERSIE", "kb_4"}}});
    QList<Line> logic;
    for (int volgnum = 6; volgnum <= 13; ++volgnum) {
        const int address = volgnum == 6 ? 1 : volgnum == 7 ? 9 : volgnum == 8 ? 7 : 0;
        const int group = volgnum <= 8 ? (volgnum == 7 ? 9 : 1) : 0;
        logic << Line{{"NAAMMODULE", "Oude relais tuinhuis"},
                      {"VOLGNUM", volgnum},
                      {"ACTADRES", address},
                      {"ACTGROEP", group},
                      {"FCTTEXT", 4},
                      {"AAN_AF", 1},
                      {"VERSIE", "Q_1"}};
    }
    writeConversionTable(folder, "cdsOutlogicDbfXml", logic);
    QList<Line> inputs;
    // Registers 1 and 3 point at Keuken (1/1) and register 2 at 9/9, the address without a member.
    for (int reg = 1; reg <= 3; ++reg)
        inputs << Line{{"NAAMMODULE", "Drukknop keuken"},
                       {"SCHAKELAAR", 1},
                       {"REGISTER", reg},
                       {"ADRES", reg == 2 ? 9 : 1},
                       {"GROEP", reg == 2 ? 9 : 1},
                       {"I_OTEXT", 1},
                       {"FCTTEXT", 3},
                       {"FLKTEXT", 12},
                       {"PROGF1", 4},
                       {"NTIJD", 0}};
    writeConversionTable(folder, "cdsInputsDbfXml", inputs);
}

// Writes the members, fourteen old-logic rows for slots 8 to 21, the BTQ default rows and the
// legacy installation, opens the project, then builds both import windows and routes the context's
// window lookups to them.
struct ImportFixture : test::ModuleWindowBench {
    std::unique_ptr<TInsertOld> insertOld;
    std::unique_ptr<TInsertOldIn> insertOldIn;

    ImportFixture() {
        const QString dir = projectFolder();
        writeMembers({{kLogic, "Oude relais tuinhuis", 7, 2, "Q_1_5"},
                      {kKnop, "Drukknop keuken", 4, 1, "BTQ_23", 4},
                      {kKeuken, "Keuken", 1, 1, "KXW_3"},
                      {kGarage, "Garage", 1, 7, "KXW_3"}});
        auto rows = data::createProjectTableDefinition(QStringLiteral("cdsOldLogic"));
        EXPECT_TRUE(rows->open().ok());
        // The old-logic rows are written straight into OldLogic.xml, one per slot from 8 to 21,
        // each owned by the relay member.
        for (int slot = 8; slot <= 21; ++slot) {
            EXPECT_TRUE(rows->append());
            rows->setValue(QStringLiteral("MemberID"), kLogic);
            rows->setValue(QStringLiteral("ActionNr"), slot);
            EXPECT_TRUE(rows->post().ok());
        }
        EXPECT_TRUE(rows->saveToFile(dir + QStringLiteral("/OldLogic.xml")).ok());
        writeDefaultRows(WindowId::BTQ, kKnop);
        writeLegacyInstallation(dir);
        EXPECT_TRUE(store.InitOpenProject(dir));
        insertOld = std::make_unique<TInsertOld>(context);
        insertOldIn = std::make_unique<TInsertOldIn>(context);
        // Only the two import windows are known; any other id yields null, so a module window that
        // opens one of them gets exactly these instances.
        context.findWindow = [this](WindowId id) -> QWidget* {
            if (id == WindowId::InsertOld)
                return insertOld.get();
            if (id == WindowId::InsertOldIn)
                return insertOldIn.get();
            return nullptr;
        };
        // showWindow shows the window found and reports whether there was one.
        context.showWindow = [this](WindowId id) {
            QWidget* w = context.findWindow(id);
            if (w)
                w->show();
            return w != nullptr;
        };
    }
    data::Table& members() { return *data.project().cdsMembers(); }
    data::ConversionTables& legacy() { return data.conversion(); }
};

} // namespace

TEST(InsertOldWindow, TheAndTabOpensItsLegacyLinesAndTheInsertsMoveBothListsOn) {
    ImportFixture f;
    TOldLogic window(f.context);
    window.setRememberID(kLogic);
    window.show();
    auto* tabs = test::requireChild<QTabBar>(&window, QStringLiteral("tsSelect"));
    // The click lands at the centre of tab 0, the And tab, the way a user selects it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    data::Table& actions = *f.data.project().cdsOldLogic();
    // The cursor is put on slot 8 before the import opens, so the inserts start in that row.
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 8));
    test::requireChild<QAction>(&window, QStringLiteral("mOldData"))->trigger();

    ASSERT_TRUE(f.insertOld->isVisible());
    EXPECT_EQ(f.insertOld->OldType(), QStringLiteral("OldAnd"));
    data::Table& modules = *f.legacy().cdsOutputsDbfXml();
    data::Table& lines = *f.legacy().cdsOutlogicDbfXml();
    // Of the two legacy modules only the relay is offered.
    ASSERT_EQ(modules.recordCount(), 1);
    EXPECT_EQ(modules.value(QStringLiteral("NAAMMODULE")).toString(),
              QStringLiteral("Oude relais tuinhuis"));
    EXPECT_EQ(lines.recordCount(), 7); // the And lines, 6 to 12

    auto* insert = test::requireChild<QPushButton>(f.insertOld.get(), QStringLiteral("btnInsert"));
    insert->click();
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 8));
    EXPECT_EQ(actions.value(QStringLiteral("ActionID")).toString(), kKeuken);
    EXPECT_EQ(actions.value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_TRUE(actions.value(QStringLiteral("On_Off")).toBool());
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 9));

    // 9/9 is no member: the row is kept for the lookup; the line moves on.
    insert->click();
    EXPECT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 9);
    EXPECT_EQ(lines.value(QStringLiteral("VOLGNUM")).toInt(), 8);
    EXPECT_TRUE(actions.value(QStringLiteral("ActionID")).toString().isEmpty());
    f.insertOld->findChild<QAction*>(QStringLiteral("DataInvoegen"))->trigger(); // F4
    EXPECT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 10);
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 9));
    EXPECT_EQ(actions.value(QStringLiteral("ActionID")).toString(), kGarage);

    // A search over the legacy modules, then "Reset Filters" keeps the module and shows all
    // its lines.
    test::requireChild<QLineEdit>(f.insertOld.get(), QStringLiteral("edZoekAnd"))
        ->setText(QStringLiteral("lic"));
    // The search "lic" still matches the relay's module, so one module remains.
    EXPECT_EQ(modules.recordCount(), 1);
    test::requireChild<QPushButton>(f.insertOld.get(), QStringLiteral("btnResetFilters"))->click();
    // After the reset every line of the module is shown, 8 instead of the 7 And lines.
    EXPECT_EQ(lines.recordCount(), 8);
    EXPECT_TRUE(test::requireChild<QLineEdit>(f.insertOld.get(), QStringLiteral("edZoekAnd"))
                    ->text()
                    .isEmpty());

    // "Print Module": refused while its report definition is missing, then the module's PDF.
    auto* print =
        test::requireChild<QPushButton>(f.insertOld.get(), QStringLiteral("btnPrintModule"));
    // The PDF is written into the project folder and named after the legacy module.
    const QString pdf = f.store.ProjDir() + QStringLiteral("/Zelvaro_Oude relais tuinhuis.PDF");
    print->click();
    EXPECT_EQ(f.platform.messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // An empty report definition is enough for the print to proceed and produce a non-empty PDF.
    ASSERT_TRUE(QDir().mkpath(f.appDir.file(QStringLiteral("Reports"))));
    QFile definition(f.appDir.file(QStringLiteral("Reports/PrintOldLogic.rav")));
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
    definition.close();
    print->click();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

TEST(InsertOldWindow, ThePushButtonsInsertOpensItsModuleAndButton1StopsAtALookupLine) {
    ImportFixture f;
    TBTQ window(f.context);
    window.setRememberID(kKnop);
    window.show();
    window.dbgChoiseCellClick(2);
    data::Table& actions = *f.data.project().cdsBtq();
    // The cursor is put on slot 3 before the import opens.
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 3));
    test::requireChild<QAction>(&window, QStringLiteral("mOldData"))->trigger();

    // The push-button window opens the input import window, not the And/Or one, and no message is
    // shown.
    ASSERT_TRUE(f.insertOldIn->isVisible());
    EXPECT_FALSE(f.insertOld->isVisible());
    EXPECT_TRUE(f.platform.messages().isEmpty());
    EXPECT_EQ(
        test::requireChild<QLineEdit>(f.insertOldIn.get(), QStringLiteral("edZoekModule"))->text(),
        QStringLiteral("%"));
    data::Table& lines = *f.legacy().cdsInputsDbfXml();
    ASSERT_EQ(lines.recordCount(), 3);

    // Button1 takes the legacy module's data into the member, pins 4 and ModInfo2 2, then runs the
    // lines from the first.
    test::requireChild<QPushButton>(f.insertOldIn.get(), QStringLiteral("Button1"))->click();
    EXPECT_EQ(f.members().value(QStringLiteral("Pins")).toInt(), 4);
    EXPECT_EQ(f.members().value(QStringLiteral("ModInfo2")).toInt(), 2);
    // Line 1 into register 1; line 2 (9/9) opened the lookup: its register stays current
    // and the run stops there.
    EXPECT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 5);
    EXPECT_EQ(lines.value(QStringLiteral("REGISTER")).toInt(), 3);
    EXPECT_EQ(actions.value(QStringLiteral("Function")).toInt(), 32);
    EXPECT_EQ(actions.value(QStringLiteral("Flank")).toInt(), 3);
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 3));
    EXPECT_EQ(actions.value(QStringLiteral("ActionID")).toString(), kKeuken);

    // "Button2" lifts the module filter: every legacy module.
    test::requireChild<QPushButton>(f.insertOldIn.get(), QStringLiteral("Button2"))->click();
    // With the filter lifted both legacy modules are listed.
    EXPECT_EQ(f.legacy().cdsOutputsDbfXml()->recordCount(), 2);
}

// With every line of the push-button member shown and the cursor on the push-and-pulse row,
// a line still goes to its own register's row: rows 2 and 67 are never written.
TEST(InsertOldWindow, APushButtonLineGoesToItsRegisterNotTheRowTheCursorIsOn) {
    ImportFixture f;
    TBTQ window(f.context);
    window.setRememberID(kKnop);
    window.show();
    QAction* all = test::requireChild<QAction>(&window, QStringLiteral("mShowAllLines"));
    // The action toggles, so it is triggered only when unchecked; a second trigger would hide the
    // lines again.
    if (!all->isChecked())
        all->trigger();
    data::Table& actions = *f.data.project().cdsBtq();
    // Returns a row's function and target; it uses EXPECT because an ASSERT cannot be used in a
    // lambda that returns a value.
    const auto rowOf = [&](int slot) {
        EXPECT_TRUE(actions.locate(QStringLiteral("ActionNr"), slot)) << slot;
        return std::make_pair(actions.value(QStringLiteral("Function")).toInt(),
                              actions.value(QStringLiteral("ActionID")).toString());
    };
    // Rows 2 and 67 are saved before the import so the test can show afterwards that neither was
    // touched.
    const auto pushPulse = rowOf(2);
    const auto blocking = rowOf(67);
    // The cursor is put on row 2 before the import window opens, the row a cursor-based insert
    // would write to.
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 2));
    test::requireChild<QAction>(&window, QStringLiteral("mOldData"))->trigger();
    ASSERT_TRUE(f.insertOldIn->isVisible());

    test::requireChild<QPushButton>(f.insertOldIn.get(), QStringLiteral("btnInsertOld"))->click();
    EXPECT_EQ(rowOf(3), std::make_pair(32, kKeuken));
    // The cursor is moved to row 67 before the full run, again a row the lines must not reach.
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 67));
    test::requireChild<QPushButton>(f.insertOldIn.get(), QStringLiteral("Button1"))->click();
    // Line 2 (9/9, no member there) went to register 2 and opened the lookup there.
    EXPECT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 5);
    EXPECT_EQ(rowOf(2), pushPulse);
    EXPECT_EQ(rowOf(67), blocking);
}

TEST(InsertOldWindow, ThePanelButtonInsertTakesOneLineAndMovesOnOnlyWithCbNext) {
    ImportFixture f;
    const QString dir = f.store.ProjDir();
    // A legacy panel-button table with two lines for the same module: an on line to Keuken and an
    // off line.
    writeConversionTable(
        dir + QStringLiteral("/ZVRConversionFiles"), "cdsKnopTouchDbFXml",
        {{{"NAAMMODULE", "Touch hal"},
          {"ADRES", 1},
          {"GROEP", 1},
          {"UITGANG", "Keuken"},
          {"FLANK", "Indrukken"},
          {"FCTTEXT", 3},
          {"FLKTEXT", 1},
          {"AAN_AF", 1},
          {"I_OTEXT", 1},
          {"PROGF1", 5}},
         {{"NAAMMODULE", "Touch hal"}, {"ADRES", 1}, {"GROEP", 1}, {"AAN_AF", 0}}});
    data::Table& buttons = *f.data.project().table(QStringLiteral("cdsGPNBut"));
    // The button table is reloaded from the store before rows are appended to it.
    ASSERT_TRUE(reloadActionTable(f.store, buttons).ok());
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kLogic));
    // Three rows, switches 1 to 3, each with ProgF4 7, so that the off line's clear can be seen as
    // ProgF4 0.
    for (int slot = 1; slot <= 3; ++slot) {
        ASSERT_TRUE(buttons.append());
        buttons.setValue(QStringLiteral("MemberID"), kLogic);
        buttons.setValue(QStringLiteral("Switch"), slot);
        buttons.setValue(QStringLiteral("ProgF4"), 7);
        ASSERT_TRUE(buttons.post().ok()) << buttons.errorString().toStdString();
    }
    // Unfiltered, all three appended rows are counted.
    buttons.setFiltered(false);
    ASSERT_EQ(buttons.recordCount(), 3);
    ASSERT_TRUE(buttons.locate(QStringLiteral("Switch"), 1));
    // The table is handed over before the window is built, so the window works on these button
    // rows.
    f.handOver.setTable(&buttons);
    TInsertOldGPNBut window(f.context);
    window.show();
    data::Table& lines = *f.legacy().cdsKnopTouchDbFXml();
    ASSERT_EQ(lines.recordCount(), 2);
    auto* next = test::requireChild<QCheckBox>(&window, QStringLiteral("cbNext"));
    EXPECT_FALSE(next->isChecked());

    test::requireChild<QPushButton>(&window, QStringLiteral("Button1"))->click();
    EXPECT_EQ(buttons.value(QStringLiteral("Switch")).toInt(), 1);
    EXPECT_EQ(buttons.value(QStringLiteral("ActionID")).toString(), kKeuken);
    EXPECT_EQ(buttons.value(QStringLiteral("Function")).toInt(), 32);
    EXPECT_EQ(buttons.value(QStringLiteral("ProgF1")).toInt(), 5);
    EXPECT_EQ(lines.position(), 0);

    // The line cursor is moved to the off line by hand; with cbNext ticked the insert clears
    // switch 1 and then the buttons move on to switch 2.
    next->setChecked(true);
    lines.next();
    test::requireChild<QPushButton>(&window, QStringLiteral("Button1"))->click();
    EXPECT_EQ(buttons.value(QStringLiteral("Switch")).toInt(), 2);
    ASSERT_TRUE(buttons.locate(QStringLiteral("Switch"), 1));
    EXPECT_FALSE(buttons.value(QStringLiteral("On_Off")).toBool()); // the off line's clear
    EXPECT_EQ(buttons.value(QStringLiteral("ProgF4")).toInt(), 0);
}
