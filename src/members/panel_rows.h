#pragma once

#include "members/default_rows.h"

#include <QList>

#include <array>

namespace zvr::members {

// The graphic panel's records: the rows a panel member owns in each of its five tables, one
// DefaultRows per panel window (the settings 2..99, the text screens 1..16, the clock timers
// 1..83, the displays 128..255, and the switches: 16 screens x 60 switches x 5 registers).
// They are made together by `CreateGPNModule` (panel/panel_records.h), never by member
// creation.
QList<DefaultRows> panelDefaultRows();

// The two 16-bit numbers a switch k (1..60) carries in `BlokW` x 256 + `BlokX` and
// `BlokY` x 256 + `BlokZ`, the same on every screen and register.
struct SwitchBlock {
    int first = 0;
    int second = 0;
};
SwitchBlock switchBlock(int switchNr);

// `ActionNr` of register r of switch k on screen j: ((j - 1) x 60 + (k - 1)) x 5 + r.
constexpr int panelButtonActionNr(int screen, int switchNr, int reg) {
    return ((screen - 1) * 60 + (switchNr - 1)) * 5 + reg;
}
constexpr int kPanelScreens = 16;
constexpr int kPanelSwitches = 60;
constexpr int kPanelRegisters = 5;

} // namespace zvr::members
