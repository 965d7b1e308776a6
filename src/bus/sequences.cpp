/*
 * Builds the telegram lists for module commands without sending anything. Plain functions give one
 * telegram, selects give a code telegram followed by a module select, and program writes give
 * three telegrams: a program header, a payload and the slot number. Initialise, parameters,
 * actions and the full module wipe are all built from programSlot.
 */
#include "bus/sequences.h"

namespace zvr::bus::seq {

namespace {

Sequence single(Function f, int address, int group) {
    return {Telegram::make(f, group, address)};
}

Telegram selectModule(int address, int group) {
    return Telegram::make(Function::Select, group, address);
}

} // namespace

Sequence set(int address, int group) {
    return single(Function::Set, address, group);
}
Sequence reset(int address, int group) {
    return single(Function::Reset, address, group);
}
Sequence toggle(int address, int group) {
    return single(Function::Toggle, address, group);
}
Sequence status(int address, int group) {
    return single(Function::Status, address, group);
}
Sequence timer(int address, int group) {
    return single(Function::Timer, address, group);
}
Sequence dimmer(int address, int group) {
    return single(Function::Dimmer, address, group);
}

Sequence dataSelect(int code, int address, int group) {
    // The code goes first with group 0, then the select names the module; version(5, 3) gives (15,
    // 0xE0), (5, 0xD3).
    return {Telegram::make(Function::Data, 0, code), selectModule(address, group)};
}

Sequence miscSelect(int code, int address, int group) {
    return {Telegram::make(Function::Misc, 0, code), selectModule(address, group)};
}

Sequence version(int address, int group) {
    return dataSelect(kVersionCode, address, group);
}
Sequence reboot(int address, int group) {
    return dataSelect(kRebootCode, address, group);
}

Sequence initialise(int address, int group) {
    // Writes to the module at address 0, group 0, a System telegram that carries the new address
    // and group; initialise(12, 2) gives (0, 0xF0), (12, 0xB2), (1, 0).
    return programSlot(0, 0, Telegram::make(Function::System, group, address), 1);
}

int parameterLocation(const QString& version) {
    // A case-sensitive suffix test: "V192" gives 126, and "v_kxw_3" gives 0.
    if (version.endsWith(QLatin1String("192")) || version.endsWith(QLatin1String("KXW_3")))
        return 126;
    return 0;
}

Telegram parameterBytes(const Parameters& params) {
    int p1 = 0;
    int p2 = 0;
    // Param1 and Param10 on give p1 = 0x01 and p2 = 0x02.
    for (int k = 0; k < 8; ++k) {
        if (params[k])
            p1 |= 1 << k;
        if (params[k + 8])
            p2 |= 1 << k;
    }
    return Telegram::raw(p1, p2);
}

Sequence parameters(int address, int group, const Parameters& params, int parameterLocation) {
    return programSlot(address, group, parameterBytes(params), parameterLocation);
}

Sequence programSlot(int address, int group, Telegram payload, int slot) {
    return {Telegram::make(Function::Program, group, address), payload, Telegram::raw(slot, 0)};
}

Telegram actionPayload(bool onOff, int targetAddress, int targetGroup, int functionTimes16) {
    // A row that is off writes zeros whatever its target.
    if (!onOff)
        return Telegram::raw(0, 0);
    // The function comes already shifted and is added to the group: target group 3 with 0x30 gives
    // byte 1 0x33.
    return Telegram::raw(targetAddress, targetGroup + functionTimes16);
}

Sequence programAction(int address, int group, bool onOff, int targetAddress, int targetGroup,
                       int functionTimes16, int actionNr) {
    return programSlot(address, group,
                       actionPayload(onOff, targetAddress, targetGroup, functionTimes16), actionNr);
}

Sequence emptyModule(int address, int group) {
    Sequence out;
    // 128 slots, three telegrams each.
    out.reserve(128 * 3);
    for (int slot = 0; slot < 128; ++slot) {
        // Slot 1 gets the same System telegram that initialise writes; every other slot is zeroed.
        const Telegram payload =
            slot == 1 ? Telegram::make(Function::System, group, address) : Telegram::raw(0, 0);
        out += programSlot(address, group, payload, slot);
    }
    return out;
}

} // namespace zvr::bus::seq
