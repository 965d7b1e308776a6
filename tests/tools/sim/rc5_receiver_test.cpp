// The older infrared receiver and clock display on the virtual bus: a remote's key sends the
// channel's stored telegram and the relays follow; the clock display keeps what the window's
// "PC tijd -> Module" wrote.
#include "bus/sequences.h"
#include "bus/sim_control.h"
#include "modules/old_clock_module.h"
#include "modules/slot_image.h"
#include "state_file.h"
#include "virtual_module.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::bus;
using namespace zvr::sim;

namespace {

VirtualModule moduleAt(int group, int address, const char* version) {
    VirtualModule m;
    m.at = {group, address};
    m.version = QString::fromLatin1(version);
    return m;
}

Sequence repliesTo(VirtualModules& modules, const Sequence& telegrams) {
    Sequence out;
    for (const Telegram telegram : telegrams)
        out += modules.hear(1, telegram).replies;
    return out;
}

} // namespace

TEST(VirtualRc5Receiver, AChannelsKeySendsItsFirstRegisterAndTheRelayFollows) {
    VirtualModules modules;
    modules.add(moduleAt(3, 10, "hc_1.2"));
    modules.add(moduleAt(1, 1, "KXW_3")); // "Keuken"
    // Channel 1 toggles Keuken (slot 3); its register 2 (slot 67) and channel 2 hold nothing.
    EXPECT_TRUE(repliesTo(modules, seq::programSlot(10, 3, Telegram::raw(1, 0x21), 3)).isEmpty());
    EXPECT_EQ(toBytes(rc5Telegrams(1, 10, 3)).toHex(' '), QByteArray("01 40 0a d3"));
    EXPECT_EQ(repliesTo(modules, rc5Telegrams(1, 10, 3)), (Sequence{Telegram::raw(1, 0x21)}));
    EXPECT_TRUE(modules.find({1, 1})->output);
    EXPECT_TRUE(repliesTo(modules, rc5Telegrams(2, 10, 3)).isEmpty());
    EXPECT_EQ(repliesTo(modules, rc5Telegrams(1, 10, 3)), (Sequence{Telegram::raw(1, 0x21)}));
    EXPECT_FALSE(modules.find({1, 1})->output);
    // The program sequence's payload is no command: Keuken was not toggled by programming.
    // A key to another module, or outside 1..61, does nothing.
    EXPECT_TRUE(repliesTo(modules, seq::miscSelect(62, 10, 3)).isEmpty());
    EXPECT_TRUE(repliesTo(modules, rc5Telegrams(1, 11, 3)).isEmpty());
}

TEST(VirtualOldClock, KeepsTheTimeWrittenIntoSlotsTwoToFiveInTheStateFile) {
    VirtualModules modules;
    modules.add(moduleAt(5, 63, "cw_63"));
    modules::ModuleMember clock;
    clock.member.group = 5;
    clock.member.address = 63;
    clock.member.version = QStringLiteral("cw_63");
    const auto written = modules::writeOldClockTime(clock, {7, 59, 23, 5, 31, 12, 2024});
    ASSERT_TRUE(written);
    repliesTo(modules, *written + modules::oldClockTakeOver(clock));
    const QJsonDocument state = QJsonDocument::fromJson(stateJson(modules));
    const QJsonArray memory =
        state.object().value("modules").toArray().at(0).toObject().value("slots").toArray();
    const int expected[][2] = {{0x07, 0x59}, {0x23, 5}, {0x31, 0x12}, {0x24, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(memory.at(2 + i).toArray().at(0).toInt(), expected[i][0]) << 2 + i;
        EXPECT_EQ(memory.at(2 + i).toArray().at(1).toInt(), expected[i][1]) << 2 + i;
    }
}
