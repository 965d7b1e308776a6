#pragma once

#include "bus/telegram.h"
#include "virtual_module.h"

#include <QRandomGenerator>
#include <QString>

#include <span>

namespace zvr::sim {

// What the virtual modules of one module type do on their own: the one place per type that
// says what such a module answers and what it sends unasked. A module's type is the leading
// characters of its `Version` ("KXW" in "KXW_3"), compared with regard to case; the longest
// matching code wins.
//
// Answers: a module type that answers read-back requests gets an `answer` function here; the
// telegrams it returns go on the bus right after the request, as from the module. Telegrams
// the virtual modules send are not heard by the other virtual modules, so answers can never
// set off a chain. The replies, written down once (module_types.cpp keeps the request codes
// of each type beside them):
//
//   single value   (value, 0xB0 + g): System, in the group the tool's routing expects for
//                  the request (15 for the relay's values, 2 for the push-button checks);
//   slot record    four Readout telegrams per slot, in the module's own group G:
//                  (stored byte 0, 0x90 + G), (slot, 0x90 + G), (stored byte 1, 0x90 + G),
//                  (slot, 0x90 + G).
//
// The tool counts every telegram from its request on: its own two request telegrams come back
// first (counted 0 and 1), so the first record's telegrams are counted 2, 3, 4, 5. What the
// windows read from that stream:
//   relay (KXW)        per slot LSB at 2, LSB2 (the slot) at 3, MSB at 4: ReadDataNr is four
//                      times the slots (slot 3: 4; 14-19: 24; 26-33: 32; 42-122: 324);
//   push-button (BTQ)  per register two slots, eight telegrams: LSB at 2, MSB at 4, the edge
//                      byte at 6 (LSB1); four registers end at 32. The blocking address
//                      (code 1): address at 2, group at 4;
//   relay code 17      every slot 0..127 (only the bus monitor shows it).
//
// Acting (`act`): a relay (KXW) that is sent Set, Reset or Toggle closes, opens or turns over
// its contact. A push-button module (BTQ, BT6W6R) is pressed by its OC test codes (data-select
// 2n + 1 pressed, 2n + 2 released, pin n 1..6) and by the simulator's own control
// (sim_control.h: down, long, up of switch 1..8). On each event it sends, register by register,
// the telegram stored in the register's slot when the edge byte in the slot after it (bit 7
// set, bit 6 clear: not an output) holds the event's bit: press 0x02 and pulse 0x20 on down,
// long 0x08 on the long time, release 0x01 on up and short 0x04 on an up without long. An empty
// register (0, 0) sends nothing. The OC check (code 19) reads the held pins.
//
// Blocking (`watch`): a push-button module whose slot 67 holds a blocking address (A, G) (as
// programmed: address, then the group without a function; (253, 15) and the unprogrammed
// (0, 0) name none) is blocked by a Set (A, 0x30 + G) on the bus and freed by a Reset
// (A, 0x10 + G), whoever sends them: a tool or a pressed virtual module. Its blocking state is
// its live state for code 2 (48 blocked, 16 free, as "Active?" reads it: 16 is "Not Active");
// while it is not 16 a press sends none of the registers (the module still feels the switch:
// the OC check reads it held).
//
// Live state: the codes a type reads from VirtualModule::state (`liveCodes`) are the codes the
// simulator's state control (sim_control.h) may set and the state file lists under "state":
// the relay's 2 to 11, the push-button module's 2, the And function's inputs (2, at rest 0)
// and state (3, at rest 16) of the motion detector, the voltage detector and the wind sensor
// (PXR, VDT, AYR: answered (value, 0xBF)), and the light sensor's level: its low byte (2) and
// high part (3), answered to code 2 as the Value telegram (low, 0x70 + high), at rest 0.
//
// Audio gateways (GWX, GWR, GWK24, GWM and their zones, whose versions "GWX", "GWR", "GWK",
// "GWM" name the gateway's type through its window's member filter): their zone state is
// described in audio_modules.h.
// The older logic module (Q_1) answers in group 0: its parameters 1 to 8 (code 1, the first
// byte of slot 0) and its And and Or inputs (codes 3 and 4, live state, at rest 0) as
// (value, 0xB0); its contact follows Set, Reset and Toggle as a relay's ("output").
//
// Light modules (GLO2P, CQW): their level, colour, loop and moods are described in
// light_modules.h; the controller answers the colour request (code 3).
//
// Clock modules (AGD): their time, answers and timers are described in clock_modules.h.
// The older infrared receiver: a remote's key, sent by the simulator's RC5 control, is
// described in rc5_modules.h; the older clock display keeps its clock (slots 2 to 5) and
// timers as any module keeps its slots.
// The graphic panel (gp_): its paged memory is described in virtual_module.h; the activation
// codes (data-select 3..10 for text screens 1..8, 11..14 and 18..29 for graphic screens 1..16)
// set the screen it shows.
// Temperature sensor (HVQ): its room has a temperature (half degrees, 41 at start: 20,5 °C)
// and the comfort it keeps (the first "Comfort n bij opstart" of its parameters, else 1). It
// reports as a sensor does, on Status (A, 0x50 + G) and in its traffic: the Value telegram
// (half degrees, 0x70; 0x7C below zero), the Pager telegram (its set point, 0xC0 + comfort,
// the set point being comfort n's byte of slots 6 and 7) and the System telegram that names it
// (A, 0xB0 + G). The data-selects 11 to 14 choose comfort 1 to 4, and it reports. Code 26 asks
// its heating state, live state 26: (48 heating or 16, 0xBF), at rest 16.
//
// Traffic (`zvr-sim --traffic`): push-button input modules (BTQ, BT6W6R, kb_) press a button:
// Set (A, 0x30 + G) then Reset (A, 0x10 + G). Sensors report a Value telegram (function 7) and
// then name themselves with a System telegram (A, 0xB0 + G), as sensors do when they report:
//   HVQ        its report, as above;
//   cs_        temperature in half degrees, 36..48 (18 to 24 degrees), group 0;
//   PHQ        light level 0..1023 as (low byte, 0x70 + high part);
//   AYR        anemometer pulses 0..40, group 0;
//   PXR, VDT   detection 0 or 1, group 0.
struct ModuleType {
    // The type's creation code in the module catalogue ("KXW", "BT6W6R", "kb_"): a version is
    // of the type when the catalogue finds that code for it.
    const char* code;
    // Unasked telegrams of one moment of traffic; nullptr: the type sends nothing on its own.
    bus::Sequence (*traffic)(const VirtualModule& module, QRandomGenerator& random);
    // The answer to a request; nullptr: the type answers nothing.
    bus::Sequence (*answer)(const VirtualModule& module, const Request& request);
    // What a request does to the module (a relay's contact, a push button pressed), with the
    // telegrams the module sends because of it; nullptr: nothing.
    bus::Sequence (*act)(VirtualModule& module, const Request& request) = nullptr;
    // The module has a contact the state file shows ("output").
    bool hasOutput = false;
    // The request codes whose answers come from the module's live state.
    std::span<const int> liveCodes = {};
    // What a Set or Reset on the bus, to whichever address, does to the module (a push-button
    // module's blocking); true when its live state changed. nullptr: nothing.
    bool (*watch)(VirtualModule& module, bus::Telegram telegram) = nullptr;
    // What a mood telegram of the module's group does to it (light_modules.h); true when its
    // light changed. nullptr: nothing.
    bool (*mood)(VirtualModule& module, bus::Telegram telegram) = nullptr;
    // The light the state file shows: a dimmer's "level", a controller's "colour" and "loop".
    enum class Light { None, Dimmer, Controller };
    Light light = Light::None;
    // An audio gateway: the state file shows its "zone" (audio_modules.h).
    bool zone = false;
    // A slot the module stored, at the simulator's clock (ms) (a clock module's time);
    // nullptr: nothing.
    void (*stored)(VirtualModule& module, int slot, qint64 nowMs) = nullptr;
    // What the module sends by itself by the simulator's clock (a clock module's timers); the
    // state file shows its "time". nullptr: nothing.
    bus::Sequence (*tick)(VirtualModule& module, qint64 nowMs) = nullptr;
    // The module has paged memory (the graphic panel): it takes (position, page) sequences at
    // its address (bank 0) and at the next one (bank 1), and the state file shows its
    // "pages" and "screen".
    bool paged = false;
    // A temperature sensor: the state file shows its "temperature" and "comfort".
    bool climate = false;
};

// The slot records of slots first..last: four Readout telegrams a slot (see above).
bus::Sequence slotRecords(const VirtualModule& module, int first, int last);

// The type reads `code` from the module's live state.
bool isLiveCode(const ModuleType& type, int code);

// The comfort a temperature sensor keeps now (1..4; 0 on a direct set point), as its state
// file shows it.
int climateComfort(const VirtualModule& module);
// The set point it keeps, in half degrees (its comfort's, or the direct one).
int climateSetPoint(const VirtualModule& module);

// The type of a version, or nullptr when no type is known for it.
const ModuleType* moduleTypeOf(const QString& version);

} // namespace zvr::sim
