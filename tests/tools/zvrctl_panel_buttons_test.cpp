// A touch switch of the demo house's panel through zvrctl: filled as "Data invoegen..." fills
// it, programmed, verified against the virtual panel and touched there.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"
#include "state_file.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The panel's member name as --member takes it; the same panel sits on the virtual bus at group 8,
// address 1, where the test reads its pages and touches it.
const QString kPanel = QStringLiteral("Touchscreen hal");

// keuken() reads the output of the module at 1/1 anew on every call, so waitUntil can watch it
// change; the demo house must place a module there, since the find result is dereferenced.
struct SwitchOnBus : DemoHouseOnBus {
    bool keuken() { return bus.modules().find({1, 1})->output; }
};

} // namespace

// The steps depend on each other: create makes the panel's records, action fills register 1 of
// switch 1 on screen 1, verify fails until program has sent it, and only a state file written
// after the pages arrived lets verify pass.
TEST(ZvrctlPanelButtons, ASwitchFilledProgrammedVerifiedAndTouched) {
    SwitchOnBus house;
    ASSERT_EQ(zvrctl(house.forMember(kPanel, {"panel", "create"})).exitCode, 0);
    const CliRun filled =
        zvrctl(house.forMember(kPanel, {"action", "--screen", "1", "--switch", "1", "--register",
                                        "1", "--function", "Toggle", "--target", "Keuken"}));
    ASSERT_EQ(filled.exitCode, 0) << filled.err.constData();
    EXPECT_TRUE(filled.out.contains("Keuken")) << filled.out.constData();

    // Not yet programmed: verify says so.
    ASSERT_TRUE(sim::writeStateFile(house.state, house.bus.modules()).ok());
    // verify compares against the state file written just before, not the live bus, so each verify
    // needs a fresh writeStateFile.
    EXPECT_EQ(zvrctl(house.forMember(
                         kPanel, {"panel", "verify", "--switch", "1:1", "--state", house.state}))
                  .exitCode,
              1);
    const CliRun sent = zvrctl(
        house.forMember(kPanel, {"panel", "program", "--switch", "1:1", "--tcp", house.tcp}));
    ASSERT_EQ(sent.exitCode, 0) << sent.err.constData();
    const auto& pages = house.bus.modules().find({8, 1})->pages;
    // program exits once the telegrams are sent, while the virtual panel stores them on its own;
    // waiting for the 12 pages keeps the state file from being written too early.
    EXPECT_TRUE(waitUntil([&] { return pages.size() >= 12; }));
    ASSERT_TRUE(sim::writeStateFile(house.state, house.bus.modules()).ok());
    const CliRun ok = zvrctl(
        house.forMember(kPanel, {"panel", "verify", "--switch", "1:1", "--state", house.state}));
    EXPECT_EQ(ok.exitCode, 0) << ok.out.constData();
    // The 12 positions are the same 12 the wait above counted.
    EXPECT_EQ(lines(ok.out).last(), QStringLiteral("Ok: 12 positions"));
    // Register 1: Toggle of Keuken (1/1) on closing, a plain action.
    EXPECT_TRUE(ok.out.contains("position 130:   1  33 |   1  33 Ok")) << ok.out.constData();
    EXPECT_TRUE(ok.out.contains("position 131:  66   0 |  66   0 Ok")) << ok.out.constData();

    // The output is captured before the touch, so the wait detects a change in either direction.
    const bool before = house.keuken();
    // sim touch names the panel by group and address over the link, without the project.
    const CliRun touched = zvrctl({"sim", "touch", "--group", "8", "--address", "1", "--screen",
                                   "1", "--switch", "1", "--tcp", house.tcp});
    ASSERT_EQ(touched.exitCode, 0) << touched.err.constData();
    EXPECT_TRUE(waitUntil([&] { return house.keuken() != before; }));

    // The clock keys of screen 2, rows only.
    const CliRun keys = zvrctl(house.forMember(kPanel, {"panel", "keys", "--clock", "2"}));
    ASSERT_EQ(keys.exitCode, 0) << keys.err.constData();
    EXPECT_TRUE(keys.out.contains("scherm 2 schakelaar 56 register 1: (49, 0) opties (0x11, 0x00) "
                                  "asci waarde 49 _ klok"))
        << keys.out.constData();
    // An option that panel keys does not take exits with 2, which is not the 1 a failed check
    // gives.
    EXPECT_EQ(zvrctl(house.forMember(kPanel, {"panel", "keys", "--display", "2"})).exitCode, 2);
}
