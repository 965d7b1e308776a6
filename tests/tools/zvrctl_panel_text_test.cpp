// A text line and a display of the demo house's panel through zvrctl: stored, programmed and
// verified against the virtual panel; a text screen above 8 is programmed only when allowed.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "panel/panel_memory.h"
#include "state_file.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The panel's member name for forMember; its module is at 8/1 on the virtual bus.
const QString kPanel = QStringLiteral("Touchscreen hal");

struct TextOnBus : DemoHouseOnBus {
    // Returns a reference to the live page map of the module at 8/1, so each call inside a wait
    // sees new entries.
    const std::map<int, bus::Telegram>& pages() { return bus.modules().find({8, 1})->pages; }
};

} // namespace

// The line goes through the project into the panel and is then checked against a snapshot. After
// that, a text screen above 8 is refused unless --overwrite is given, and a line that is too long
// is rejected as an argument.
TEST(ZvrctlPanelText, ALineIsStoredProgrammedAndVerified) {
    TextOnBus house;
    ASSERT_EQ(zvrctl(house.forMember(kPanel, {"panel", "create"})).exitCode, 0);
    const CliRun sent = zvrctl(house.forMember(
        kPanel, {"panel", "text", "--screen", "1", "--line", "2", "Welkom", "--tcp", house.tcp}));
    ASSERT_EQ(sent.exitCode, 0) << sent.err.constData();
    // One line of a text screen fills 15 positions, the count verify reports below.
    EXPECT_TRUE(waitUntil([&] { return house.pages().size() >= 15; }));
    // "We" at position 15 of page 1, without 128.
    EXPECT_EQ(house.pages().at(panel::pageKey(0, 1, 15)), bus::Telegram::raw(55, 69));
    ASSERT_TRUE(sim::writeStateFile(house.state, house.bus.modules()).ok());
    const CliRun ok = zvrctl(
        house.forMember(kPanel, {"panel", "verify", "--text", "1:2", "--state", house.state}));
    EXPECT_EQ(ok.exitCode, 0) << ok.out.constData();
    EXPECT_EQ(lines(ok.out).last(), QStringLiteral("Ok: 15 positions"));
    // The whole screen: the other lines were never sent.
    EXPECT_EQ(
        zvrctl(house.forMember(kPanel, {"panel", "verify", "--text", "1", "--state", house.state}))
            .exitCode,
        1);

    // Screen 11 lies in the pages of screen 3: refused unless allowed, then 45 telegrams.
    const CliRun refused =
        zvrctl(house.forMember(kPanel, {"panel", "program", "--text", "11:1", "--dry-run"}));
    // Exit 1: the refusal names text screen 3, whose pages screen 11 would overwrite.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("text screen 3")) << refused.err.constData();
    const CliRun allowed = zvrctl(house.forMember(
        kPanel, {"panel", "program", "--text", "11:1", "--overwrite", "--dry-run"}));
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err.constData();
    EXPECT_EQ(lines(allowed.out).size(), 45);
    // A line of 31 characters is rejected as an argument error (exit 2) during a dry run, so
    // nothing is sent.
    EXPECT_EQ(zvrctl(house.forMember(kPanel, {"panel", "text", "--screen", "1", "--line", "1",
                                              QString(31, QLatin1Char('x')), "--dry-run"}))
                  .exitCode,
              2);
}

// Display 3 is written into page 105 from position 160 on, checked by position, verified, then
// erased. Bad display arguments exit with 2.
TEST(ZvrctlPanelText, ADisplayIsStoredProgrammedIntoPage105VerifiedAndErased) {
    TextOnBus house;
    ASSERT_EQ(zvrctl(house.forMember(kPanel, {"panel", "create"})).exitCode, 0);
    const CliRun sent = zvrctl(house.forMember(
        kPanel, {"panel", "display", "--display", "3", "--location", "LO", "--text-screen", "2",
                 "--keys", "4", "--regime2", "Dag:21:cool", "--tcp", house.tcp}));
    ASSERT_EQ(sent.exitCode, 0) << sent.err.constData();
    // b is the key of the display's first position, page 105 position 160; the display takes 15
    // positions, b through b + 14.
    const int b = panel::pageKey(0, 105, 160);
    EXPECT_TRUE(waitUntil([&] { return house.pages().size() >= 15; }));
    // "Linksonder": (46, bank 128 + screen byte 17 + keys index 3); regime 2: 21 cooling.
    EXPECT_EQ(house.pages().at(b), bus::Telegram::raw(46, 128 + 17 + 3));
    EXPECT_EQ(house.pages().at(b + 13), bus::Telegram::raw(42, 225));
    ASSERT_TRUE(sim::writeStateFile(house.state, house.bus.modules()).ok());
    const CliRun ok = zvrctl(
        house.forMember(kPanel, {"panel", "verify", "--display", "3", "--state", house.state}));
    EXPECT_EQ(ok.exitCode, 0) << ok.out.constData();
    EXPECT_EQ(lines(ok.out).last(), QStringLiteral("Ok: 15 positions"));

    // Erased: zeros everywhere, the keys index and the sensors' System included.
    const CliRun off = zvrctl(house.forMember(
        kPanel, {"panel", "display", "--display", "3", "--off", "--tcp", house.tcp}));
    ASSERT_EQ(off.exitCode, 0) << off.err.constData();
    // The first and the last of the 15 positions are awaited separately, since erasing one does
    // not imply the other has arrived.
    EXPECT_TRUE(waitUntil([&] { return house.pages().at(b) == bus::Telegram::raw(0, 0); }));
    EXPECT_TRUE(waitUntil([&] { return house.pages().at(b + 14) == bus::Telegram::raw(0, 0); }));
    // Display 9 and a malformed --regime1 value are argument errors (exit 2), caught in dry runs
    // before any link is needed.
    EXPECT_EQ(zvrctl(house.forMember(kPanel, {"panel", "program", "--display", "9", "--dry-run"}))
                  .exitCode,
              2);
    EXPECT_EQ(zvrctl(house.forMember(kPanel, {"panel", "display", "--display", "1", "--regime1",
                                              "x:41", "--dry-run"}))
                  .exitCode,
              2);
}
