// zvrctl on the demo house's touch panel's clock against the virtual bus: a timer programmed
// into the timer pages and checked, the panel's clock set as the older clock display's.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "panel/panel_memory.h"
#include "state_file.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The panel and Keuken as MemberIDs, the form the GPNKlok rows store; setTimerOne matches on the
// first and writes the second into ActionID.
const QString kPanel = QStringLiteral("80015949880Togp"); // "Touchscreen hal", 8/1
const QString kKeuken = QStringLiteral("1001417250KeKX"); // 1/1

// Timer 1 of the panel "Set Keuken" at 07:30, every day, in the project's GPNKlok.xml.
void setTimerOne(const QString& project) {
    auto t = data::createProjectTableDefinition(QStringLiteral("cdsGPNKlok"));
    const QString file = project + QStringLiteral("/GPNKlok.xml");
    ASSERT_TRUE(t->loadFromFile(file).ok());
    // Filtering is turned off before the scan so that no row of the panel is hidden from it.
    t->setFiltered(false);
    bool found = false;
    // Once found is true, the step yields false instead of calling next(), so the cursor stays on
    // the matching row and the setValue calls below edit that row.
    for (bool more = t->first(); more && !found; more = found ? false : t->next())
        found = t->value(QStringLiteral("MemberID")).toString() == kPanel &&
                t->value(QStringLiteral("ActionNr")).toInt() == 1;
    ASSERT_TRUE(found);
    // These fields go into the located row, are posted, and the table is saved back to the same
    // GPNKlok.xml that zvrctl then reads.
    const std::pair<const char*, QVariant> values[] = {{"Uur", 7},       {"Min", 30},
                                                       {"WeekNr", 10},   {"ActionID", kKeuken},
                                                       {"Function", 48}, {"On_Off", true}};
    for (const auto& [field, value] : values)
        ASSERT_TRUE(t->setValue(QString::fromLatin1(field), value)) << field;
    ASSERT_TRUE(t->post().ok());
    ASSERT_TRUE(t->saveToFile(file).ok());
}

} // namespace

// program --timer fails before panel create and works after setTimerOne. The timer pages are then
// checked on the virtual panel, the clock is set, and verify runs on a snapshot taken after both.
TEST(ZvrctlPanelClock, ATimerIsProgrammedAndVerifiedAndThePanelTakesItsClock) {
    DemoHouseOnBus house;
    const QStringList panel = {QStringLiteral("--project"), house.project,
                               QStringLiteral("--member"), QStringLiteral("Touchscreen hal")};
    const QStringList link = {QStringLiteral("--tcp"), house.tcp};
    // Without records there is no timer to send.
    const CliRun none =
        zvrctl(QStringList{"panel", "program", "--timer", "1", "--dry-run"} + panel);
    // Exit code 1, with a hint on stderr, and nothing is sent, not even as a dry run.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("maak eerst")) << none.err.constData();
    ASSERT_EQ(zvrctl(QStringList{"panel", "create"} + panel).exitCode, 0);
    setTimerOne(house.project);

    const CliRun sent = zvrctl(QStringList{"panel", "program", "--timer", "1"} + panel + link);
    ASSERT_EQ(sent.exitCode, 0) << sent.err.constData();
    const sim::VirtualModule& touch = *house.bus.modules().find({8, 1});
    // The wait is for 11 pages, the same 11 positions the verify below reports.
    ASSERT_TRUE(waitUntil([&] { return touch.pages.size() >= 11; }));
    EXPECT_EQ(touch.pages.at(panel::pageKey(0, 96, 128)), bus::Telegram::raw(128, 222));
    EXPECT_EQ(touch.pages.at(panel::pageKey(0, 99, 128)), bus::Telegram::raw(43, 69)); // "Ke"

    const CliRun set =
        zvrctl(QStringList{"clock", "set", "--weekday", "1", "--time", "2026-12-14 07:29:50"} +
               panel + link);
    ASSERT_EQ(set.exitCode, 0) << set.err.constData();
    // panelClock is empty until the set telegrams arrive, so a non-empty value means the clock was
    // taken.
    ASSERT_TRUE(waitUntil([&] { return !touch.panelClock.isEmpty(); }));
    // The --time value comes back in the panel's form: weekday 1, then day/month/two-digit year,
    // then the time unchanged.
    EXPECT_EQ(touch.panelClock, QStringLiteral("dag 1, 14/12/26, 07:29:50"));

    ASSERT_TRUE(sim::writeStateFile(house.state, house.bus.modules()).ok());
    const CliRun ok =
        zvrctl(QStringList{"panel", "verify", "--timer", "1", "--state", house.state} + panel);
    EXPECT_EQ(ok.exitCode, 0) << ok.out.constData() << ok.err.constData();
    EXPECT_EQ(lines(ok.out).last(), QStringLiteral("Ok: 11 positions"));
    QFile state(house.state);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // The state file also records the panel clock, under "clock".
    EXPECT_TRUE(state.readAll().contains("\"clock\":\"dag 1, 14/12/26, 07:29:50\""));
    // The other 82 timers were never sent.
    const CliRun all =
        zvrctl(QStringList{"panel", "verify", "--timers", "--state", house.state} + panel);
    // --timers checks all 913 positions, 11 per timer across 83 timers; only timer 1's 11 were
    // sent, so 913 - 11 = 902 mismatch and the exit code is 1.
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_EQ(lines(all.out).last(), QStringLiteral("Niet Ok: 902 of 913 positions"));
}
