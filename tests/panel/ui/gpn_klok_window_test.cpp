// The panel's clock window: the older clock display's window over the panel's timers, its
// wiring with one panel; the bytes are tested at the core level (panel_clock_test.cpp).
#include "data/conversion_tables.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/ui/module_window_bench.h"
#include "modules/ui/old_lines_box.h"
#include "panel/ui/gpn_klok_window.h"
#include "support/widget_support.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::panel;

namespace {

const QString kPanel = QStringLiteral("8001ToGP");
const QString kKeuken = QStringLiteral("0101Ke"); // a relay at group 1, address 1

// Opens a project with the panel and a relay, then shows the clock window bound to the panel by
// its id.
struct KlokWindow : test::ModuleWindowBench {
    std::unique_ptr<TGPNKlok> window;

    KlokWindow() : test::ModuleWindowBench(false) {
        writeMembers(
            {{kPanel, "Touchscreen hal", 8, 1, "gp_1.52"}, {kKeuken, "Set Keuken", 1, 1, "KXW_3"}});
        EXPECT_TRUE(store.InitOpenProject(projectFolder()));
        window = std::make_unique<TGPNKlok>(context);
        window->setRememberID(kPanel);
        window->show();
    }
    // The Yes answer must be queued before the cell click that asks the question. The telegrams
    // sent while choosing are cleared, so each test sees only its own.
    void choosePanel() {
        // The panel has no records: the question, and Yes makes all of them.
        platform.queueAnswer(MessageAnswer::Yes);
        window->dbgChoiseCellClick(2);
        link.written.clear();
    }
    template <class T> T* child(const char* name) {
        return test::requireChild<T>(window.get(), QString::fromLatin1(name));
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    data::Table& timers() { return *data.projectTable(QStringLiteral("cdsGPNKlok")); }
    // Moves to timer n by its ActionNr, sets each field and posts the row; a failing ASSERT here
    // only leaves this helper.
    void setTimer(int n, const QList<std::pair<const char*, QVariant>>& values) {
        ASSERT_TRUE(timers().locate(QStringLiteral("ActionNr"), n));
        for (const auto& [field, value] : values)
            ASSERT_TRUE(timers().setValue(QString::fromLatin1(field), value)) << field;
        ASSERT_TRUE(timers().post().ok());
    }
};

} // namespace

TEST(GPNKlokWindow, ProgActieSendsTheTimerAndItsTextAndTheClockGoesToSlotsTwoToFive) {
    KlokWindow f;
    // No is asked first: nothing is made.
    f.platform.queueAnswer(MessageAnswer::No);
    f.window->dbgChoiseCellClick(2);
    EXPECT_EQ(f.timers().recordCount(), 0);
    f.choosePanel();
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Touchscreen klok instellingen"));
    // The older clock's width at the least; wider where its controls need it.
    EXPECT_GE(f.window->width(), modules::TOldKlok::kWidth);
    EXPECT_EQ(f.timers().recordCount(), 83); // the view is off: every timer
    EXPECT_EQ(f.timers().value(QStringLiteral("ActionNr")).toInt(), 1);
    EXPECT_EQ(f.child<QCheckBox>("cbParam1")->text(), QStringLiteral("Acties niet uitvoeren"));

    // Timer 1 "Set Keuken" at 07:30, every day.
    f.setTimer(1, {{"Uur", 7},
                   {"Min", 30},
                   {"WeekNr", 10},
                   {"ActionID", kKeuken},
                   {"Function", 48},
                   {"On_Off", true}});
    // The 33 telegrams are 11 positions of three telegrams each. The timer takes 3 positions (128
    // to 130 of page 0x60), and "Set Keuken" padded to 16 characters takes 8 pairs from position
    // 128 of page 99. Its first pair is (51, 69) for "Se", and its last pair is two spaces placed
    // at 135.
    f.click("btnProgAction");
    ASSERT_EQ(f.link.written.size(), 33);
    EXPECT_EQ(
        bus::toBytes(f.link.written.mid(0, 12)).toHex(' '),
        QByteArray("01 f8 80 de 80 60 01 f8 07 40 81 60 01 f8 01 31 82 60 01 f8 33 45 80 63"));
    // "Set Keuken" padded to sixteen: its last pair two spaces at position 135 of page 99.
    EXPECT_EQ(f.link.written.last(), bus::Telegram::raw(135, 99));
    EXPECT_EQ(f.link.written[f.link.written.size() - 2], bus::Telegram::raw(0, 0));
    f.link.written.clear();

    // "PC tijd?" from the platform's clock, "PC tijd -> Module" and "Set", as the older clock
    // display's.
    f.platform.setNow(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 7)));
    f.child<QSpinBox>("edDag")->setValue(7);
    f.window->pcTimeButton()->click();
    f.click("btnTimeToModule");
    EXPECT_EQ(f.sent(), QByteArray("01 f8 07 59 02 00 01 f8 23 07 03 00 01 f8 13 12 04 00 "
                                   "01 f8 26 00 05 00"));
    f.click("btnSetClock");
    EXPECT_EQ(f.sent(), QByteArray("11 e0 01 d8"));

    // The weekday runs to 10 in the grid.
    QTableView* grid = f.window->actionGrid();
    int weekColumn = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("WeekNr"))
            weekColumn = c;
    }
    const QModelIndex weekNr = grid->model()->index(0, weekColumn);
    grid->setCurrentIndex(weekNr);
    grid->edit(weekNr);
    EXPECT_EQ(f.child<QSpinBox>("edGridWeekNr")->maximum(), 10);
}

TEST(GPNKlokWindow, ProgModuleChecksEveryTimerBeforeItSendsAny) {
    KlokWindow f;
    f.choosePanel();
    // Weekday 11 is past the grid's maximum of 10, so programming stops before the first telegram
    // and the message names the timer.
    f.setTimer(40, {{"WeekNr", 11}});
    f.click("btnProgModule");
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_FALSE(f.platform.messages().isEmpty());
    EXPECT_TRUE(f.platform.messages().last().text.contains(QLatin1String("Timer 40")));
    f.setTimer(40, {{"WeekNr", 10}});
    f.click("btnProgModule");
    // Once every timer is valid, all 83 are sent at 33 telegrams each, 2739 in all.
    EXPECT_EQ(f.link.written.size(), 83 * 33);
}

TEST(GPNKlokWindow, OudeDataInvoegenTakesThePanelClockLinesWithAForEveryDay) {
    KlokWindow f;
    // Writes one old clock line into the conversion file in the project's conversion folder, where
    // the old-data box reads it.
    auto lines = data::createConversionTableDefinition(QStringLiteral("cdsKlokDbfXml"));
    ASSERT_TRUE(lines->open().ok());
    ASSERT_TRUE(lines->append());
    const std::pair<const char*, QVariant> line[] = {{"DOMONAAM", "Touchscreen hal"},
                                                     {"ACTIENR", 1},
                                                     {"UUR", 6},
                                                     {"MIN", 45},
                                                     {"WEEKDAG", "A"},
                                                     {"ACTIEADRES", 1},
                                                     {"ACTIEGROEP", 1},
                                                     {"ACTIEFCT", 4}};
    for (const auto& [field, value] : line)
        ASSERT_TRUE(lines->setValue(QString::fromLatin1(field), value)) << field;
    ASSERT_TRUE(lines->post().ok());
    const QString folder = f.projectFolder() + QLatin1Char('/') + data::conversionFolderName();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(lines
                    ->saveToFile(folder + QLatin1Char('/') +
                                 data::conversionFileName(QStringLiteral("cdsKlokDbfXml")))
                    .ok());
    f.choosePanel();
    f.window->findChild<QAction*>(QStringLiteral("mOldClockData"))->trigger();
    EXPECT_EQ(f.window->width(), modules::TOldKlok::kWidthWithOldData);
    ASSERT_EQ(f.window->oldLinesBox()->lines()->recordCount(), 1);
    // The inserted line becomes timer 1: weekday "A" becomes WeekNr 10, address 1 of group 1
    // becomes the "Set Keuken" relay, and ACTIEFCT 4 becomes Function 48.
    f.window->oldLinesBox()->insertButton()->click();
    ASSERT_TRUE(f.timers().locate(QStringLiteral("ActionNr"), 1));
    EXPECT_EQ(f.timers().value(QStringLiteral("WeekNr")).toInt(), 10);
    EXPECT_EQ(f.timers().value(QStringLiteral("Uur")).toInt(), 6);
    EXPECT_EQ(f.timers().value(QStringLiteral("ActionID")).toString(), kKeuken);
    EXPECT_EQ(f.timers().value(QStringLiteral("Function")).toInt(), 48);
}
