// Touching the virtual panel of zvr-sim: a switch programmed by the tool sends its registers'
// telegrams on the edge they are for, and the relays they name follow.
#include "bus/sim_control.h"
#include "module_types.h"
#include "panel/panel_buttons.h"
#include "virtual_module.h"

#include <gtest/gtest.h>

using namespace zvr;
using panel::ButtonRegister;

namespace {

struct TouchBus {
    sim::VirtualModules modules;
    TouchBus() {
        sim::VirtualModule panel;
        panel.at = {8, 1};
        panel.version = QStringLiteral("gp_1.52");
        modules.add(panel);
        sim::VirtualModule relay;
        relay.at = {1, 1};
        relay.version = QStringLiteral("KXW_3");
        modules.add(relay);
    }
    QList<bus::Telegram> send(const bus::Sequence& telegrams) {
        QList<bus::Telegram> sent;
        for (const bus::Telegram t : telegrams)
            sent += modules.hear(1, t).replies;
        return sent;
    }
    QList<bus::Telegram> touch(sim::TouchEvent e, int screen, int sw) {
        return send(sim::touchTelegrams(e, screen, sw, 1, 8));
    }
    bool relayOn() { return modules.find({1, 1})->output; }
};

ButtonRegister reg(int r, int address, int group, int function, int flank, int f0, int f1 = 0) {
    ButtonRegister b;
    b.reg = r;
    b.onOff = true;
    b.aad = address;
    b.agr = group;
    b.function = function;
    b.flank = flank;
    b.inOut = 1;
    b.progF0 = f0;
    b.progF1 = f1;
    return b;
}

} // namespace

TEST(PanelTouch, ATouchAndAReleaseSendTheRegistersOfTheirEdge) {
    TouchBus bus;
    // Screen 3, switch 17: register 1 toggles 1/1 on closing, register 2 sets 4/2 on opening,
    // register 3 resets 5/2 on both, register 4 navigates (nothing sent), register 5 is off.
    QList<ButtonRegister> regs = {reg(1, 1, 1, 32, 1, 1), reg(2, 4, 2, 48, 0, 1),
                                  reg(3, 5, 2, 16, 2, 1), reg(4, 2, 1, 0, 1, 0, 1)};
    ButtonRegister off;
    off.reg = 5;
    regs << off;
    bus.send(panel::writePositions(8, 1, panel::switchPositions(3, 17, regs)));

    const auto touched = bus.touch(sim::TouchEvent::Touch, 3, 17);
    EXPECT_EQ(touched,
              (QList<bus::Telegram>{bus::Telegram::raw(1, 0x21), bus::Telegram::raw(5, 0x12)}));
    EXPECT_TRUE(bus.relayOn());
    const auto released = bus.touch(sim::TouchEvent::Release, 3, 17);
    EXPECT_EQ(released,
              (QList<bus::Telegram>{bus::Telegram::raw(4, 0x32), bus::Telegram::raw(5, 0x12)}));
    EXPECT_TRUE(bus.relayOn());
    bus.touch(sim::TouchEvent::Touch, 3, 17);
    EXPECT_FALSE(bus.relayOn());

    // Another screen's switch 17, and an unprogrammed switch, send nothing.
    EXPECT_TRUE(bus.touch(sim::TouchEvent::Touch, 4, 17).isEmpty());
    EXPECT_TRUE(bus.touch(sim::TouchEvent::Touch, 3, 18).isEmpty());
    // The switch alone, without its armed screen, touches nothing.
    EXPECT_TRUE(bus.send(bus::seq::miscSelect(17, 1, 8)).isEmpty());
}
