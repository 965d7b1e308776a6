// The virtual audio gateways: every zone keeps its state from the zone commands.
#include "bus/sequences.h"
#include "module_types.h"
#include "state_file.h"
#include "virtual_module.h"

#include <gtest/gtest.h>

using namespace zvr::bus;
using namespace zvr::sim;

namespace {

// Builds a gateway module in group 6, the group every miscSelect call below addresses, with the
// given address and version.
VirtualModule gateway(int address, const char* version) {
    VirtualModule m;
    m.at = {6, address};
    m.version = QString::fromLatin1(version);
    return m;
}

// hear() is called before the `||`, so each telegram is heard even after an earlier one changed
// state; the result is whether any of them did.
bool heard(VirtualModules& modules, const Sequence& telegrams) {
    bool changed = false;
    for (const Telegram t : telegrams)
        changed = modules.hear(1, t).stateChanged || changed;
    return changed;
}

} // namespace

TEST(VirtualAudio, EveryGatewayAndZoneAddressKeepsItsZoneState) {
    VirtualModules modules;
    modules.add(gateway(10, "GWK24_2"));
    modules.add(gateway(11, "GWK")); // a zone: typed through its window's member filter
    modules.add(gateway(40, "GWM"));
    EXPECT_TRUE(heard(modules, seq::miscSelect(3, 11, 6)));
    EXPECT_TRUE(heard(modules, seq::miscSelect(9, 11, 6) + seq::miscSelect(9, 11, 6) +
                                   seq::miscSelect(10, 11, 6) + seq::miscSelect(11, 11, 6)));
    // Scrolling changes nothing.
    EXPECT_FALSE(heard(modules, seq::miscSelect(15, 11, 6)));
    // Address 11 keeps the zone values the earlier commands set, while gateway 10, which was never
    // addressed, still has the default zone state.
    EXPECT_EQ(modules.find({6, 11})->zone, (ZoneState{3, 1, true}));
    EXPECT_EQ(modules.find({6, 10})->zone, ZoneState{});
    EXPECT_TRUE(heard(modules, seq::miscSelect(5, 40, 6) + seq::miscSelect(0, 40, 6)));
    EXPECT_EQ(modules.find({6, 40})->zone.input, 0);

    // The state JSON writes each zone in its module's entry next to address, version and name.
    const QByteArray json = stateJson(modules);
    EXPECT_TRUE(json.contains("\"address\":11,\"version\":\"GWK\",\"name\":\"\","
                              "\"zone\":{\"input\":3,\"volume\":1,\"mute\":true}"))
        << json.constData();
    EXPECT_TRUE(json.contains("\"zone\":{\"input\":0,\"volume\":0,\"mute\":false}"));
}
