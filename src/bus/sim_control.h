#pragma once

#include "bus/sequences.h"

// The telegrams both the virtual bus (zvr-sim) and the tools that drive it (zvrctl sim) speak:
// the simulator's own control codes, sent as ordinary misc-selects over its bus port.
namespace zvr::sim {

// The simulator's own hand on its virtual push buttons, over the bus port as any tool
// reaches it: a misc-select (code, 0x40), (A, 0xD0 + G) to a push-button input module with
// code = event * 16 + switch (switch 1..8). The module then does what a hand on the switch
// does: it sends the telegrams programmed in that switch's registers whose edge byte matches
// (module_types.h). The real module's own OC test (data-select 2n + 1 / 2n + 2 for pin n) is
// a press and a release as well.
enum class PressEvent {
    Down = 1, // the switch is pressed and held
    Up = 2,   // the switch is released (a short press when no Long came)
    Long = 3, // the long-press time passes while the switch is held
};

constexpr int pressCode(PressEvent event, int switchNr) {
    return static_cast<int>(event) * 16 + switchNr;
}

inline bus::Sequence pressTelegrams(PressEvent event, int switchNr, int address, int group) {
    return bus::seq::miscSelect(pressCode(event, switchNr), address, group);
}

// The simulator's hand on a module's live state (VirtualModule::state: the values a data-select
// with that code reads, such as a relay's And inputs or loop position, or a push-button
// module's blocking state): two misc-selects to the module, one right after the other from the
// same client,
//   (0x80 + code, 0x40), (A, 0xD0 + G)   the state code 0..127 to set,
//   (value, 0x40), (A, 0xD0 + G)         its value 0..255.
// Any other telegram of that client in between drops the first. A code the module's type does
// not read live (module_types.h) and a module that is not on the bus are left alone.
constexpr int kStateCodeBase = 0x80;

inline bus::Sequence stateTelegrams(int code, int value, int address, int group) {
    return bus::seq::miscSelect(kStateCodeBase + code, address, group) +
           bus::seq::miscSelect(value, address, group);
}

// The simulator's hand on an infrared receiver's remote: a misc-select (channel, 0x40),
// (A, 0xD0 + G) with the channel 1..61 is that channel's key received by the receiver at G/A
// (rc5_modules.h). It lies below the press codes' use on other modules and the state codes.
inline bus::Sequence rc5Telegrams(int channel, int address, int group) {
    return bus::seq::miscSelect(channel, address, group);
}

// The simulator's hand on a virtual graphic panel's touch screen (panel_touch.h): two
// misc-selects to the panel, one right after the other,
//   (0x40 + 16 (event - 1) + (S - 1), 0x40), (A, 0xD0 + G)   the event on screen S (1..16),
//   (k, 0x40), (A, 0xD0 + G)                                   switch k (1..60) of that screen.
// Any other request to the panel in between drops the first.
enum class TouchEvent {
    Touch = 1,   // the switch is touched
    Release = 2, // the finger leaves it
};
constexpr int kTouchCodeBase = 0x40;

constexpr int touchCode(TouchEvent event, int screen) {
    return kTouchCodeBase + 16 * (static_cast<int>(event) - 1) + (screen - 1);
}

inline bus::Sequence touchTelegrams(TouchEvent event, int screen, int switchNr, int address,
                                    int group) {
    return bus::seq::miscSelect(touchCode(event, screen), address, group) +
           bus::seq::miscSelect(switchNr, address, group);
}

} // namespace zvr::sim
