#pragma once

#include "bus/telegram.h"

#include <QString>

#include <array>

namespace zvr::bus {

// The standard command sequences. Each is a pure function of its inputs; a module is
// reached by its group (0..15) and address (0..255).
namespace seq {

Sequence set(int address, int group);
Sequence reset(int address, int group);
Sequence toggle(int address, int group);
Sequence status(int address, int group);
Sequence timer(int address, int group);
Sequence dimmer(int address, int group);

// Data-select: (code, 0xE0) then (address, 0xD0 + group).
Sequence dataSelect(int code, int address, int group);
// Misc-select: (code, 0x40) then (address, 0xD0 + group).
Sequence miscSelect(int code, int address, int group);

constexpr int kVersionCode = 15;
constexpr int kRebootCode = 16;
Sequence version(int address, int group);
Sequence reboot(int address, int group);

// Programs slot 1 of the module at address 0, group 0 with (address, 0xB0 + group).
Sequence initialise(int address, int group);

// The sixteen on/off parameters of a member: Param1..Param16.
using Parameters = std::array<bool, 16>;

// 126 for a version whose last three characters are "192" or last five "KXW_3"
// (exact, case-sensitive), else 0.
int parameterLocation(const QString& version);
// P1 bit k is Param(k+1), P2 bit k is Param(k+9).
Telegram parameterBytes(const Parameters& params);
Sequence parameters(int address, int group, const Parameters& params, int parameterLocation);

// (address, 0xF0 + group), (payload), (slot, 0).
Sequence programSlot(int address, int group, Telegram payload, int slot);
// The payload of a standard action row: (Aad, Agr + Function) when the row is on,
// (0, 0) when it is off, so a switched-off row clears its slot.
Telegram actionPayload(bool onOff, int targetAddress, int targetGroup, int functionTimes16);
Sequence programAction(int address, int group, bool onOff, int targetAddress, int targetGroup,
                       int functionTimes16, int actionNr);

// Slots 0..127 cleared, except slot 1 which gets (address, 0xB0 + group): 384 telegrams.
Sequence emptyModule(int address, int group);

} // namespace seq
} // namespace zvr::bus
