/*
 * Turns the simulator's touch control into the telegrams a virtual graphic panel sends, and copies
 * a written time into the panel's clock text. touchPanel is a two-step exchange kept in
 * panel.touchArmed: an arming code stores the screen and the event, and the next code names the
 * switch. It hands both to touchedRegisters, which reads that switch's register pairs from the
 * panel's pages. takePanelClock reads memory slots 2..5 instead.
 */
#include "panel_touch.h"

#include "panel/panel_buttons.h"
#include "panel/panel_clock.h"
#include "panel/panel_memory.h"

namespace zvr::sim {

namespace {

constexpr int kPlainAction = 0x40;

// A register fires only with the plain-action bit set, and then by its edge code. For example,
// 0x42 fires on a touch only, 0x41 on a release only, 0x43 on both, and 0x40 on neither.
bool firesOn(int options, TouchEvent event) {
    if ((options & kPlainAction) == 0)
        return false;
    const int edge = options & 3;
    return event == TouchEvent::Touch ? (edge == 2 || edge == 3) : (edge == 1 || edge == 3);
}

} // namespace

bus::Sequence touchedRegisters(const VirtualModule& panel, int screen, int switchNr,
                               TouchEvent event) {
    bus::Sequence out;
    // A screen or switch number out of range gives an empty sequence.
    if (screen < 1 || screen > panel::kButtonScreens || switchNr < 1 ||
        switchNr > panel::kScreenSwitches)
        return out;
    // A page position never written reads as (0, 0), whose options lack 0x40, so an unprogrammed
    // register sends nothing.
    const auto at = [&](int offset) {
        const panel::PanelPosition p = panel::switchPosition(screen, switchNr, offset);
        const auto it = panel.pages.find(panel::pageKey(p.bank, p.page, p.position));
        return it == panel.pages.end() ? bus::Telegram::raw(0, 0) : it->second;
    };
    for (int r = 1; r <= panel::kSwitchRegisters; ++r) {
        const bus::Telegram options = at(2 * r + 1);
        if (firesOn(options.byte0, event))
            out.append(at(2 * r));
    }
    return out;
}

bus::Sequence touchPanel(VirtualModule& panel, int code) {
    // Every code first clears what was armed. An arming code after another re-arms, and a switch
    // code with nothing armed sends nothing.
    const int armed = std::exchange(panel.touchArmed, 0);
    if (code >= kTouchCodeBase && code < kTouchCodeBase + 32) {
        panel.touchArmed = code;
        return {};
    }
    if (armed == 0)
        return {};
    // Codes base..base+15 arm a touch on screens 1..16, and base+16..base+31 a release on the same
    // screens. For example, base+18 gives screen 3 and a release.
    const int screen = (armed - kTouchCodeBase) % 16 + 1;
    const TouchEvent event =
        (armed - kTouchCodeBase) < 16 ? TouchEvent::Touch : TouchEvent::Release;
    return touchedRegisters(panel, screen, code, event);
}

void takePanelClock(VirtualModule& panel) {
    const QList<bus::Telegram> timeSlots = {panel.memory[2], panel.memory[3], panel.memory[4],
                                            panel.memory[5]};
    // When clockOfSlots yields nothing, the previous clock text stays.
    if (const auto time = panel::clockOfSlots(timeSlots))
        panel.panelClock = panel::panelClockText(*time);
}

} // namespace zvr::sim
