// The older clock display's and infrared receiver's windows: their wiring with one
// representative row each; the bytes and the line conversions are tested at the core level
// (old_clock_module_test.cpp).
#include "data/conversion_tables.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/lookup_modes.h"
#include "members/ui/lookup_window.h"
#include "module_window_bench.h"
#include "modules/ui/old_clock_window.h"
#include "modules/ui/old_lines_box.h"
#include "modules/ui/old_rc5_window.h"
#include "support/widget_support.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kClock = QStringLiteral("0563Kl");  // "Klokdisplay", group 5, address 63
const QString kRc5 = QStringLiteral("0310Af");    // "Afstandsbediening", group 3, address 10
const QString kGarage = QStringLiteral("0701Ga"); // a relay at group 1, address 7
const QString kKeuken = QStringLiteral("0101Ke"); // a relay at group 1, address 1

// A legacy conversion file in the project's "ZVRConversionFiles", one row per map of values.
void writeLegacyLines(const QString& projectDir, const QString& table,
                      const QList<QList<std::pair<const char*, QVariant>>>& rows) {
    // The conversion-table definition lets setValue reject a field name it does not have, and the
    // per-field assert reports that name.
    auto t = data::createConversionTableDefinition(table);
    ASSERT_TRUE(t->open().ok());
    for (const auto& row : rows) {
        ASSERT_TRUE(t->append());
        for (const auto& [field, value] : row)
            ASSERT_TRUE(t->setValue(QString::fromLatin1(field), value)) << field;
        ASSERT_TRUE(t->post().ok());
    }
    // The file goes under the project's conversion folder, named by conversionFileName for the
    // table. The window reads it from there when its old data box opens.
    const QString folder = projectDir + QLatin1Char('/') + data::conversionFolderName();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(t->saveToFile(folder + QLatin1Char('/') + data::conversionFileName(table)).ok());
}

// The bench here runs with virtual modules answering. The constructor writes members and default
// rows, and only open() opens the project, so a test can add conversion files in between.
template <class W> struct Fixture : test::ModuleWindowBench {
    std::unique_ptr<W> window;

    // Only memberId gets default rows. The two relays exist so that targets at group 1, addresses
    // 1 and 7, resolve to members.
    Fixture(WindowId id, const QString& memberId) {
        writeMembers({{kClock, "Klokdisplay", 5, 63, "cw_63"},
                      {kRc5, "Afstandsbediening", 3, 10, "hc_1.2"},
                      {kGarage, "Garage", 1, 7, "KXW_3"},
                      {kKeuken, "Keuken", 1, 1, "KXW_3"}});
        writeDefaultRows(id, memberId);
    }
    void open(const QString& memberId) {
        EXPECT_TRUE(store.InitOpenProject(projectFolder()));
        window = std::make_unique<W>(context);
        window->setRememberID(memberId);
        window->show();
        // The cell click binds the window to the member the grid shows. Clearing calls and the
        // link afterwards leaves each test to count only its own messages and telegrams.
        window->dbgChoiseCellClick(2);
        platform.clearCalls();
        link.written.clear();
    }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    // Each field must exist and the row must post, or the test stops at that point.
    void setRow(data::Table& t, int actionNr,
                const QList<std::pair<const char*, QVariant>>& values) {
        ASSERT_TRUE(t.locate(QStringLiteral("ActionNr"), actionNr));
        for (const auto& [field, value] : values)
            ASSERT_TRUE(t.setValue(QString::fromLatin1(field), value)) << field;
        ASSERT_TRUE(t.post().ok());
    }
};

struct ClockFixture : Fixture<TOldKlok> {
    // The target lookup, as the window opens it.
    std::unique_ptr<members::TLookup> lookup;
    ClockFixture() : Fixture(WindowId::OldKlok, kClock) {
        // The lookup is built on the bench's hand-over and cdsLookup. findWindow returns it for
        // Lookup only, so a target the lines cannot name opens this instance.
        lookup = std::make_unique<members::TLookup>(members::ChooserContext{
            handOver, platform, data.project().cdsLookup(), {}, {}, {}, {}});
        context.findWindow = [this](WindowId id) -> QWidget* {
            return id == WindowId::Lookup ? lookup.get() : nullptr;
        };
    }
    data::Table& timers() { return *data.project().cdsOldKlok(); }
};

struct Rc5Fixture : Fixture<TOldRC5> {
    Rc5Fixture() : Fixture(WindowId::OldRC5, kRc5) {}
    data::Table& channels() { return *data.project().cdsOldRC5(); }
};

} // namespace

TEST(OldKlokWindow, ProgActieTheModuleClockAndSet) {
    ClockFixture f;
    f.open(kClock);
    // Its own width at the least; wider where its controls need it, so nothing scrolls sideways.
    EXPECT_GE(f.window->width(), TOldKlok::kWidth);
    // All 32 timers count, because the clock window sets no view filter on its table.
    EXPECT_EQ(f.timers().recordCount(), 32); // the view is off: every timer
    EXPECT_EQ(f.child<QCheckBox>(QStringLiteral("cbParam1"))->text(),
              QStringLiteral("Acties niet uitvoeren"));
    // Timer 1 at 07:15:00, Set "Garage".
    f.setRow(f.timers(), 1,
             {{"Uur", 7}, {"Min", 15}, {"ActionID", kGarage}, {"Function", 48}, {"On_Off", true}});
    // One timer programs three slots, nine telegrams in all.
    f.child<QPushButton>(QStringLiteral("btnProgAction"))->click();
    EXPECT_EQ(f.sent(), QByteArray("3f f5 00 8f 06 00 3f f5 07 00 07 00 3f f5 07 31 08 00"));

    // "PC tijd?" from the platform's clock, then "PC tijd -> Module" and "Set".
    f.platform.setNow(QDateTime(QDate(2024, 2, 9), QTime(23, 59, 7)));
    f.child<QSpinBox>(QStringLiteral("edDag"))->setValue(5);
    f.window->pcTimeButton()->click();
    EXPECT_EQ(f.window->pcTimeButton()->text(), QStringLiteral("9/2/2024      23:59:7"));
    EXPECT_EQ(f.child<QSpinBox>(QStringLiteral("edJj"))->value(), 2024);
    EXPECT_EQ(f.child<QSpinBox>(QStringLiteral("edDag"))->value(), 5);
    // "PC tijd -> Module" sends four slot writes of three telegrams each.
    f.child<QPushButton>(QStringLiteral("btnTimeToModule"))->click();
    EXPECT_EQ(f.sent(), QByteArray("3f f5 07 59 02 00 3f f5 23 05 03 00 3f f5 09 02 04 00 "
                                   "3f f5 24 00 05 00"));
    f.child<QPushButton>(QStringLiteral("btnSetClock"))->click();
    EXPECT_EQ(f.sent(), QByteArray("11 e0 3f d5"));
    // The spin boxes keep every value in its range.
    EXPECT_EQ(f.child<QSpinBox>(QStringLiteral("edUur"))->maximum(), 23);
    // The grid's time columns are typed in place, within their range; the others are shown.
    QTableView* grid = f.window->actionGrid();
    // Finds a column by its header title and returns -1 when no header matches.
    const auto columnOf = [&](const QString& title) {
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        }
        return -1;
    };
    const QModelIndex weekNr = grid->model()->index(0, columnOf(QStringLiteral("WeekNr")));
    // WeekNr is typed in place. AName, On_Off and ActionNr are neither editable nor checkable.
    EXPECT_TRUE(grid->model()->flags(weekNr) & Qt::ItemIsEditable);
    for (const char* shown : {"AName", "On_Off", "ActionNr"}) {
        const QModelIndex i = grid->model()->index(0, columnOf(QString::fromLatin1(shown)));
        EXPECT_FALSE(grid->model()->flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))
            << shown;
    }
    grid->setCurrentIndex(weekNr);
    grid->edit(weekNr);
    // This is the grid's own spin box for WeekNr, with maximum 7. setModelData writes its 3 into
    // timer 1 as if editing had ended.
    auto* editor = f.child<QSpinBox>(QStringLiteral("edGridWeekNr"));
    EXPECT_EQ(editor->maximum(), 7);
    editor->setValue(3);
    grid->itemDelegate()->setModelData(editor, grid->model(), weekNr);
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 1));
    EXPECT_EQ(f.timers().value(QStringLiteral("WeekNr")).toInt(), 3);

    // "Wis actie": the target and the time fields gone.
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 1));
    f.child<QPushButton>(QStringLiteral("btnErase"))->click();
    EXPECT_EQ(f.timers().value(QStringLiteral("Uur")).toInt(), 0);
    EXPECT_EQ(f.timers().value(QStringLiteral("Min")).toInt(), 0);
    EXPECT_TRUE(f.timers().value(QStringLiteral("ActionID")).toString().isEmpty());
    // "Prog module": the 32 timers, three slots each.
    f.child<QPushButton>(QStringLiteral("btnProgModule"))->click();
    const QList<int> written = f.slotsWritten();
    // 32 timers × 3 slots = 96 slots, running without gaps from 6 to 101 (101 − 6 + 1 = 96).
    ASSERT_EQ(written.size(), 96);
    EXPECT_EQ(written.first(), 6);
    EXPECT_EQ(written.last(), 101);
}

TEST(OldKlokWindow, AClockLineThroughTheOldDataBoxAndBothListsMoveOn) {
    ClockFixture f;
    writeLegacyLines(f.projectFolder(), QStringLiteral("cdsKlokDispDBFXml"),
                     {{{"DOMONAAM", "Klok"},
                       {"ACTIENR", 1},
                       {"SEC", 30},
                       {"MIN", 5},
                       {"UUR", 14},
                       {"WEEKDAG", 2},
                       {"DAG", 3},
                       {"MAAND", 7},
                       {"ACTIEADRES", 7},
                       {"ACTIEGROEP", 1},
                       {"ACTIEFCT", 4}},
                      {{"DOMONAAM", "Klok"}, {"ACTIENR", 2}, {"ACTIEADRES", 0}, {"ACTIEGROEP", 0}},
                      {{"DOMONAAM", "Klok"},
                       {"ACTIENR", 3},
                       {"UUR", 6},
                       {"ACTIEADRES", 99},
                       {"ACTIEGROEP", 1},
                       {"ACTIEFCT", 3}},
                      {{"DOMONAAM", "Klok"}, {"ACTIENR", 4}}});
    f.open(kClock);
    // Timer 2 gets a target first, so that the empty second line visibly erases it.
    f.setRow(f.timers(), 2, {{"Uur", 9}, {"ActionID", kKeuken}, {"On_Off", true}});
    OldLinesBox* box = f.window->oldLinesBox();
    // The box stays hidden until the menu action. Opening it widens the window and reads the
    // existing file without a message.
    EXPECT_FALSE(box->isVisible());
    f.window->findChild<QAction*>(QStringLiteral("mOldClockData"))->trigger();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(f.window->width(), TOldKlok::kWidthWithOldData);
    EXPECT_TRUE(f.platform.messages().isEmpty());
    ASSERT_EQ(box->lines()->recordCount(), 4);
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 1));
    box->insertButton()->click();
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 1));
    EXPECT_EQ(f.timers().value(QStringLiteral("ActionID")).toString(), kGarage);
    EXPECT_EQ(f.timers().value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_EQ(f.timers().value(QStringLiteral("Uur")).toInt(), 14);
    EXPECT_EQ(f.timers().value(QStringLiteral("WeekNr")).toInt(), 2);
    // Both moved on: the second line (no target) erases timer 2.
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 2));
    EXPECT_EQ(box->lines()->value(QStringLiteral("ACTIENR")).toInt(), 2);
    box->insertButton()->click();
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 2));
    EXPECT_TRUE(f.timers().value(QStringLiteral("ActionID")).toString().isEmpty());
    EXPECT_EQ(f.timers().value(QStringLiteral("Uur")).toInt(), 0);
    EXPECT_FALSE(f.timers().value(QStringLiteral("On_Off")).toBool());
    // No member at 1/99: the lookup is to name the target of timer 3, which stays current
    // while the lines move on.
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 3));
    box->insertButton()->click();
    EXPECT_EQ(f.timers().value(QStringLiteral("ActionNr")).toInt(), 3);
    EXPECT_EQ(f.timers().value(QStringLiteral("Uur")).toInt(), 6);
    EXPECT_EQ(f.timers().value(QStringLiteral("Function")).toInt(), 32);
    EXPECT_EQ(box->lines()->value(QStringLiteral("ACTIENR")).toInt(), 4);
    // It waits off for the lookup's pick, which switches it on.
    EXPECT_FALSE(f.timers().value(QStringLiteral("On_Off")).toBool());
    ASSERT_TRUE(f.lookup->isVisible());
    // The pick is applied as the lookup does it, in target-only mode through the shared hand-over.
    // It names Garage and switches timer 3 on.
    ASSERT_TRUE(members::applyLookupSelection(
                    members::kLookupModeTargetOnly,
                    members::PickedMember{kGarage, "Garage", {}, {}, 7, 1}, f.handOver, {})
                    .ok());
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 3));
    EXPECT_EQ(f.timers().value(QStringLiteral("ActionID")).toString(), kGarage);
    EXPECT_TRUE(f.timers().value(QStringLiteral("On_Off")).toBool());
    // Without "Ga naar volgende lijn" neither list moves.
    box->nextLineBox()->setChecked(false);
    box->insertButton()->click();
    EXPECT_EQ(f.timers().value(QStringLiteral("ActionNr")).toInt(), 3);
    EXPECT_EQ(box->lines()->value(QStringLiteral("ACTIENR")).toInt(), 4);
}

TEST(OldKlokWindow, WithoutAConversionFileTheBoxSaysSoWhenOpened) {
    ClockFixture f;
    f.open(kClock);
    // Showing the window looks for no conversion file; only opening the old data box does.
    EXPECT_TRUE(f.platform.messages().isEmpty()); // showing reads no conversion file
    f.window->findChild<QAction*>(QStringLiteral("mOldClockData"))->trigger();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().first().text.contains(QStringLiteral("KlokDisp.Dbf.xml")))
        << f.platform.messages().first().text.toStdString();
    // Nothing to insert: the timers stay as they were.
    f.window->oldLinesBox()->insertButton()->click();
    EXPECT_EQ(f.platform.messages().size(), 1);
}

TEST(OldRc5Window, AnRc5LineThroughTheOldDataBoxThenProgModule) {
    Rc5Fixture f;
    writeLegacyLines(
        f.projectFolder(), QStringLiteral("cdsRc5DbfXml"),
        {{{"NAAMMODULE", "IR"}, {"KANNR", 1}, {"ADRES", 1}, {"GROEP", 1}, {"FUNCTIE", "Toggle"}},
         {{"NAAMMODULE", "IR"}, {"KANNR", 2}, {"ADRES", 0}, {"GROEP", 0}}});
    f.open(kRc5);
    EXPECT_GE(f.window->width(), TOldRC5::kWidth); // wider where its controls need it
    // The member has 122 channel rows, and all of them show.
    EXPECT_EQ(f.channels().recordCount(), 122);
    EXPECT_EQ(f.child<QCheckBox>(QStringLiteral("cbParam13"))->text(), QStringLiteral("8"));
    // Per channel: slot 3 then 67.
    EXPECT_TRUE(f.window->perSwitchButton()->isChecked());
    f.channels().first();
    f.channels().next();
    // In per-channel order the second row is slot 67, as the comment above gives.
    EXPECT_EQ(f.channels().value(QStringLiteral("ActionNr")).toInt(), 67);

    f.window->findChild<QAction*>(QStringLiteral("mOldRc5Data"))->trigger();
    OldLinesBox* box = f.window->oldLinesBox();
    EXPECT_TRUE(box->isVisible());
    // Opening the box switches the grid to slot order, so channels follow the lines in turn.
    EXPECT_TRUE(f.window->bySlotButton()->isChecked());
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblOldDataNote"))
                    ->text()
                    .endsWith(QStringLiteral("met de knop \"Data invoegen\"")));
    f.channels().first();
    box->insertButton()->click();
    ASSERT_TRUE(f.channels().locate(QStringLiteral("ActionNr"), 3));
    EXPECT_EQ(f.channels().value(QStringLiteral("ActionID")).toString(), kKeuken);
    EXPECT_EQ(f.channels().value(QStringLiteral("Function")).toInt(), 32);
    EXPECT_TRUE(f.channels().value(QStringLiteral("On_Off")).toBool());

    // "Prog Actie" on channel 1; then "Prog module": 122 rows in slot order, the first current.
    f.child<QPushButton>(QStringLiteral("btnProgAction"))->click();
    // One row, three telegrams, for the current channel.
    EXPECT_EQ(f.sent(), QByteArray("0a f3 01 21 03 00"));
    f.channels().last();
    f.child<QPushButton>(QStringLiteral("btnProgModule"))->click();
    // 122 rows × 3 telegrams = 366. Slots run in order from 3 to 127, and the first row becomes
    // current again even though the last row was current before.
    EXPECT_EQ(f.link.written.size(), 366);
    const QList<int> written = f.slotsWritten();
    EXPECT_EQ(written.first(), 3);
    EXPECT_EQ(written.last(), 127);
    EXPECT_EQ(f.channels().value(QStringLiteral("ActionNr")).toInt(), 3);
}
