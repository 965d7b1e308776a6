/*
 * Checks the bus monitor window end to end. MonitorFixture opens an empty day's log file, appends
 * four rows, and shows a TBusMonitor built over a MonitorLines list, a BusConnection, the DailyLog
 * and a look table that the database view fills. The tests read back control names and texts,
 * toggle the link pictures, fill and trim the list, and sort and filter the database view. They
 * also close the window, and push a burst of telegrams from a local TCP peer through a
 * TelegramInterpreter into both the list and the log.
 */
#include "bus/bus_peer.h"
#include "bus/connection.h"
#include "bus/daily_log.h"
#include "bus/interpreter.h"
#include "bus/monitor_lines.h"
#include "bus/ui/bus_monitor.h"
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::test::requireChild;

namespace {

// The monitor window over a day's log with rows from three members; no link is chosen, so
// making the link tries nothing.
struct MonitorFixture {
    test::TempDir dir;
    bus::MonitorLines lines;
    bus::BusConnection bus;
    std::unique_ptr<data::Table> log = data::createProjectTableDefinition("cdsBusMonitor");
    std::unique_ptr<data::Table> look = data::createProjectTableDefinition("cdsLookBusm");
    QString logFile = dir.file("BusMon2012121.xml");
    bus::DailyLog dailyLog{log.get()};
    // Members are built in declaration order, so the log table, its file path and the DailyLog all
    // exist before the window that takes them; moving the window above them would hand it unbuilt
    // objects.
    bus::TBusMonitor window{lines, &bus, &dailyLog, look.get()};

    MonitorFixture() {
        // Writes a packet with the log table's fields and no rows, then loads it, so the table is
        // open on an empty file of the right shape before any row is appended.
        EXPECT_TRUE(datapacket::writeFile(logFile, {log->toPacket().fields, {}}).ok());
        EXPECT_TRUE(log->loadFromFile(logFile).ok());
        const QTime t(10, 0, 0);
        const QDate d(2012, 12, 1);
        // Four rows at the same moment, which shownRows later reports as Nr 1 to 4; rows 1 and 3
        // share member 25/3, which the filter checks rely on.
        dailyLog.append({d, t, 25, 3, "Keuken", "Set"});
        dailyLog.append({d, t, 1, 0, "Hal", "Reset"});
        dailyLog.append({d, t, 25, 3, "Keuken", "Reset"});
        dailyLog.append({d, t, 200, 4, " ", "Value"});
        window.show();
    }
    template <class T> T* child(const char* name) {
        return requireChild<T>(&window, QString::fromLatin1(name));
    }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
    // The log view's rows as "Nr Aad/Agr".
    QStringList shownRows() const {
        QStringList out;
        // Walks the look table in its current order, so the result shows both which rows the view
        // holds and how they are sorted.
        for (int i = 0; i < look->recordCount(); ++i)
            out << QStringLiteral("%1 %2/%3")
                       .arg(look->valueAt(i, look->columnIndex("Nr")).toInt())
                       .arg(look->valueAt(i, look->columnIndex("Aad")).toInt())
                       .arg(look->valueAt(i, look->columnIndex("Agr")).toInt());
        return out;
    }
};

} // namespace

TEST(TBusMonitor, ControlsTextsAndLinkPictures) {
    MonitorFixture f;
    EXPECT_EQ(f.window.objectName(), QStringLiteral("TBusMonitor"));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Busmonitor"));
    EXPECT_EQ(f.window.width(), bus::TBusMonitor::kListWidth);
    EXPECT_EQ(f.child<QLabel>("lblBusMonitor")->text(), QStringLiteral("BusMonitor"));
    EXPECT_EQ(f.child<QPushButton>("btnWisLijst")->text(), QStringLiteral("Wis lijst"));
    const std::pair<const char*, const char*> items[] = {
        {"mAfsluiten", "Afsluiten"},
        {"mStandaardView", "Standaard View"},
        {"mOpenDataBaseView", "Open DataBase View"},
        {"mAutoClear", "Scherm automatisch wissen bij verzenden van info"},
        {"mFilterMember", "Filter op deze member"},
        {"mSearchMember", "Zoek een member om te filteren"},
        {"mStopFilter", "Stop Filtering"},
        {"mStopFilterSelect", "Stop Filtering + select record"},
    };
    for (const auto& [name, text] : items)
        EXPECT_EQ(f.child<QAction>(name)->text(), QString::fromUtf8(text)) << name;
    // Automatic clearing starts switched on.
    EXPECT_TRUE(f.child<QAction>("mAutoClear")->isChecked());
    EXPECT_EQ(f.child<QMenu>("mBestand")->title(), QStringLiteral("Bestand"));
    EXPECT_EQ(f.child<QMenu>("mBeeld")->title(), QStringLiteral("Beeld"));
    EXPECT_EQ(f.child<QMenu>("mOpties")->title(), QStringLiteral("Opties"));
    EXPECT_TRUE(f.child<QListView>("lbBusMonitor")->font().italic());

    // The lookup is not there yet; once it is, the entry opens it.
    auto* search = f.child<QAction>("mSearchMember");
    // Without a lookup callback the search entry stays disabled; setting one enables it, and
    // triggering the entry runs the callback exactly once.
    EXPECT_FALSE(search->isEnabled());
    int lookups = 0;
    f.window.setMemberLookup([&] { ++lookups; });
    EXPECT_TRUE(search->isEnabled());
    search->trigger();
    EXPECT_EQ(lookups, 1);

    // The pictures follow the link: "connect" while it is down.
    auto* connect = f.child<QToolButton>("imgConnect");
    auto* disconnect = f.child<QToolButton>("imgDisconnect");
    EXPECT_EQ(connect->toolTip(), QStringLiteral("Connect to the network"));
    EXPECT_EQ(disconnect->toolTip(), QStringLiteral("Reset the network connection"));
    EXPECT_EQ(f.child<QLabel>("lblConnect")->text(),
              QStringLiteral("Netwerkverbinding inschakelen"));
    EXPECT_EQ(f.child<QLabel>("lblDisconnect")->text(),
              QStringLiteral("Netwerkverbinding uitschakelen"));
    // Only one picture shows at a time: connect while the link is down, then disconnect and its
    // label after clicking connect, and connect again after clicking disconnect.
    EXPECT_TRUE(connect->isVisible());
    EXPECT_FALSE(disconnect->isVisible());
    connect->click(); // makes the link (no transport chosen: nothing is tried)
    EXPECT_FALSE(connect->isVisible());
    EXPECT_TRUE(disconnect->isVisible());
    EXPECT_TRUE(f.child<QLabel>("lblDisconnect")->isVisible());
    disconnect->click();
    EXPECT_TRUE(connect->isVisible());
    EXPECT_FALSE(f.child<QLabel>("lblDisconnect")->isVisible());
}

TEST(TBusMonitor, ListShowsTheLinesAndWisLijstEmptiesItLeavingTheLog) {
    MonitorFixture f;
    // The log is flushed and its bytes kept so the check after clearing the list can show that the
    // file did not change.
    ASSERT_TRUE(f.dailyLog.flush().ok());
    const QByteArray file = test::readFileBytes(f.logFile);
    auto* list = f.child<QListView>("lbBusMonitor");
    for (int i = 0; i < 1000; ++i)
        f.lines.addLine(QStringLiteral("Set 3 %1 -   (14:5:9)").arg(i));
    // The view's model is polled until it holds all 1000 lines rather than read at once; each row
    // keeps the text as added and an italic font.
    ASSERT_TRUE(test::waitUntil([&] { return list->model()->rowCount() == 1000; }));
    const QModelIndex last = list->model()->index(999, 0);
    EXPECT_EQ(last.data().toString(), QStringLiteral("Set 3 999 -   (14:5:9)"));
    EXPECT_TRUE(last.data(Qt::FontRole).value<QFont>().italic());

    // Clearing empties both the lines and the view, but leaves the log file byte for byte as it
    // was.
    f.child<QPushButton>("btnWisLijst")->click();
    EXPECT_EQ(f.lines.count(), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(test::readFileBytes(f.logFile), file);

    // Past the list's limit the oldest lines make way.
    f.lines.setMaxLines(3);
    for (int i = 0; i < 5; ++i)
        f.lines.addLine(QString::number(i));
    ASSERT_TRUE(test::waitUntil([&] { return list->model()->rowCount() == 3; }));
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("2"));
}

TEST(TBusMonitor, DataBaseViewShowsTheDaysLogFilteredAndOrdered) {
    MonitorFixture f;
    // Opening the database view widens the window to kDataBaseWidth and fills the look table from
    // the day's log.
    f.trigger("mOpenDataBaseView");
    EXPECT_EQ(f.window.width(), bus::TBusMonitor::kDataBaseWidth);
    EXPECT_TRUE(f.window.isDataBaseViewShown());
    auto* view = f.child<QTableView>("dbgBusMonitor");
    EXPECT_TRUE(view->isVisible());
    QStringList titles;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        titles << view->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Agr", "Aad", "AName", "AFct", "Time"}));
    // Rows appear in the order they were logged.
    EXPECT_EQ(f.shownRows(), (QStringList{"1 25/3", "2 1/0", "3 25/3", "4 200/4"}));

    // The "Time" title turns the order; twice gives the ascending order again.
    emit view->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(f.shownRows().first(), QStringLiteral("4 200/4"));
    emit view->horizontalHeader()->sectionClicked(2); // other titles do nothing
    EXPECT_EQ(f.shownRows().first(), QStringLiteral("4 200/4"));
    emit view->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(f.shownRows().first(), QStringLiteral("1 25/3"));

    // Filter on the current row's member, then back to all rows on the same row.
    ASSERT_TRUE(f.look->locate("Nr", 3));
    f.trigger("mFilterMember");
    EXPECT_EQ(f.window.filta(), QStringLiteral("25"));
    EXPECT_EQ(f.window.filtg(), QStringLiteral("3"));
    EXPECT_EQ(f.shownRows(), (QStringList{"1 25/3", "3 25/3"}));
    // The row is located again before stopping; after stopping with select, all four rows return
    // with Nr 3 still current.
    ASSERT_TRUE(f.look->locate("Nr", 3));
    f.trigger("mStopFilterSelect");
    EXPECT_EQ(f.shownRows().size(), 4);
    EXPECT_EQ(f.look->value("Nr").toInt(), 3);
    // The lookup's choice filters as well; "Stop Filtering" shows every row.
    f.window.filterOnMember(1, 0);
    EXPECT_EQ(f.shownRows(), (QStringList{"2 1/0"}));
    f.trigger("mStopFilter");
    EXPECT_EQ(f.shownRows().size(), 4);

    // Rows logged later show when the view is opened again.
    f.dailyLog.append({QDate(2012, 12, 1), QTime(10, 0, 1), 7, 7, " ", "Set"});
    EXPECT_EQ(f.shownRows().size(), 4);
    f.trigger("mOpenDataBaseView");
    EXPECT_EQ(f.shownRows().size(), 5);

    // The standard view restores kListWidth and shows the list again.
    f.trigger("mStandaardView");
    EXPECT_EQ(f.window.width(), bus::TBusMonitor::kListWidth);
    EXPECT_FALSE(f.window.isDataBaseViewShown());
    EXPECT_TRUE(f.child<QListView>("lbBusMonitor")->isVisible());
}

TEST(TBusMonitor, ClosingWritesTheDaysLogAndPausesLogging) {
    MonitorFixture f;
    f.lines.addLine("Set 25 3 Keuken   (10:0:0)");
    // Closing hides the window, closes the log table and makes DailyLog::append return false.
    // Reading the file afresh finds the four fixture rows, so closing wrote them out.
    f.trigger("mAfsluiten");
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_FALSE(f.log->isOpen());
    EXPECT_FALSE(f.dailyLog.append({QDate(2012, 12, 1), QTime(11, 0, 0), 1, 1, " ", "Set"}));
    auto read = data::createProjectTableDefinition("cdsBusMonitor");
    ASSERT_TRUE(read->loadFromFile(f.logFile).ok());
    EXPECT_EQ(read->totalRowCount(), 4);
    // The list keeps its lines and goes on receiving while hidden.
    f.lines.addLine("Set 1 1 -   (11:0:0)");
    EXPECT_EQ(f.lines.count(), 2);
    auto* list = f.child<QListView>("lbBusMonitor");
    ASSERT_TRUE(test::waitUntil([&] { return list->model()->rowCount() == 2; }));
    EXPECT_EQ(list->model()->index(0, 0).data().toString(),
              QStringLiteral("Set 25 3 Keuken   (10:0:0)"));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("Set 1 1 -   (11:0:0)"));
}

TEST(TBusMonitor, KeepsUpWithABurstFromTheLink) {
    MonitorFixture f;
    // The interpreter passes decoded telegrams to the list and, with logging on, to the day's log;
    // the connection hands it whatever its link receives.
    bus::TelegramInterpreter interpreter;
    interpreter.setMonitor(&f.lines);
    interpreter.setDailyLog(&f.dailyLog);
    interpreter.setLogging(true);
    f.bus.setReceiver(&interpreter);
    test::BusPeer peer;
    f.bus.tcp().connectTo(QStringLiteral("127.0.0.1"), peer.port());
    // Waits until the peer has accepted the client and the connection reports TCP up before
    // anything is sent.
    ASSERT_TRUE(test::waitUntil([&] { return peer.hasClient() && f.bus.isTcpUp(); }));

    QByteArray burst;
    for (int i = 0; i < 10000; ++i)
        burst.append(char(i % 256)).append(char(0x50 + (i / 256) % 16));
    // All 20000 bytes go out in one segment, so the receiving side has to split them into 10000
    // telegrams itself.
    peer.sendSegment(burst);
    auto* list = f.child<QListView>("lbBusMonitor");
    // This wait has a larger limit than the others, since each telegram adds both a list line and
    // a log row.
    ASSERT_TRUE(test::waitUntil([&] { return list->model()->rowCount() == 10000; }, 20000));
    for (const int i : {0, 255, 256, 9999})
        EXPECT_TRUE(list->model()->index(i, 0).data().toString().startsWith(
            QStringLiteral("Status %1 %2 -   (").arg((i / 256) % 16).arg(i % 256)))
            << i;
    // The day's log counts the four fixture rows plus one per telegram, while the table in memory
    // stays empty.
    EXPECT_EQ(f.dailyLog.rowCount(), 4 + 10000);
    EXPECT_EQ(f.log->totalRowCount(), 0) << "the log holds no rows in memory";
    // The interpreter is a local declared after the fixture, so it is destroyed first; clearing
    // the receiver keeps the connection from pointing at it afterwards.
    f.bus.setReceiver(nullptr);
}
