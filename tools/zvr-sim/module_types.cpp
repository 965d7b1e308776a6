#include "module_types.h"

#include "audio_modules.h"
#include "bus/sequences.h"
#include "bus/sim_control.h"
#include "clock_modules.h"
#include "data/module_catalogue.h"
#include "light_modules.h"
#include "modules/old_clock_module.h"
#include "old_input_modules.h"
#include "panel/panel_memory.h"
#include "panel_touch.h"
#include "rc5_modules.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

using namespace zvr::bus;

namespace zvr::sim {

namespace {

Telegram identify(const VirtualModule& m) {
    return Telegram::make(Function::System, m.at.group, m.at.address);
}

Sequence pressButton(const VirtualModule& m, QRandomGenerator&) {
    return seq::set(m.at.address, m.at.group) + seq::reset(m.at.address, m.at.group);
}

Sequence reportTemperature(const VirtualModule& m, QRandomGenerator& random) {
    const int halfDegrees = static_cast<int>(random.bounded(36, 49));
    return {Telegram::make(Function::Value, 0, halfDegrees), identify(m)};
}

Sequence reportLight(const VirtualModule& m, QRandomGenerator& random) {
    const int level = static_cast<int>(random.bounded(0, 1024));
    return {Telegram::make(Function::Value, level >> 8, level & 0xFF), identify(m)};
}

Sequence reportWind(const VirtualModule& m, QRandomGenerator& random) {
    return {Telegram::make(Function::Value, 0, static_cast<int>(random.bounded(0, 41))),
            identify(m)};
}

Sequence reportDetection(const VirtualModule& m, QRandomGenerator& random) {
    return {Telegram::make(Function::Value, 0, static_cast<int>(random.bounded(0, 2))),
            identify(m)};
}

// --- Replies ------------------------------------------------------------------------------

Telegram systemValue(int value, int group) {
    return Telegram::make(Function::System, group, value);
}

} // namespace

Sequence slotRecords(const VirtualModule& m, int first, int last) {
    Sequence out;
    for (int slot = first; slot <= last && slot < kSlotCount; ++slot) {
        const Telegram stored = m.memory[static_cast<std::size_t>(slot)];
        out += {Telegram::make(Function::Readout, m.at.group, stored.byte0),
                Telegram::make(Function::Readout, m.at.group, slot),
                Telegram::make(Function::Readout, m.at.group, stored.byte1),
                Telegram::make(Function::Readout, m.at.group, slot)};
    }
    return out;
}

namespace {

// A request code that reads a slot range back.
struct SlotRange {
    int code;
    int first;
    int last;
};

const SlotRange* rangeOf(std::span<const SlotRange> ranges, int code) {
    for (const SlotRange& r : ranges) {
        if (r.code == code)
            return &r;
    }
    return nullptr;
}

// The relay module keeps its parameters in slot 126 (versions ending in KXW_3 or 192) or 0.
int parameterSlot(const VirtualModule& m) {
    return seq::parameterLocation(m.version);
}

constexpr SlotRange kRelayRanges[] = {
    {17, 0, 127}, {18, 3, 3}, {19, 14, 19}, {20, 26, 33}, {21, 20, 25}, {22, 34, 41}, {23, 42, 122},
};

// The relay module's answers. It runs no logic here: its And and Or functions and its loop
// stand still unless the module's state says otherwise, so at rest the inputs read 0, the
// And state "not active" (16), the Or state "not active" (48, the Or reads the other way),
// the loop "Stop" at position 0 with its timers 0. The relay timer reads the value programmed
// into slot 2, as seconds or, with "Relaistimer in minuten" (parameter 3), as minutes.
Sequence answerRelay(const VirtualModule& m, const Request& request) {
    if (request.kind != Request::Kind::DataSelect)
        return {};
    constexpr int kGroup = 15;
    const Telegram parameters = m.memory[static_cast<std::size_t>(parameterSlot(m))];
    const int timer = m.memory[2].byte0;
    const bool minutes = (parameters.byte0 & 0b100) != 0;
    const auto live = [&m](int code, int resting) {
        const auto it = m.state.find(code);
        return it == m.state.end() ? resting : it->second;
    };
    switch (request.code) {
    case 0: // parameters 9 to 16
        return {systemValue(parameters.byte1, kGroup)};
    case 1: // parameters 1 to 8
        return {systemValue(parameters.byte0, kGroup)};
    case 2: // And inputs
    case 4: // Or inputs
    case 6: // loop type
    case 7: // loop position
    case 8: // loop timer seconds
    case 9: // loop timer minutes
        return {systemValue(live(request.code, 0), kGroup)};
    case 3: // And state
        return {systemValue(live(3, 16), kGroup)};
    case 5: // Or state
        return {systemValue(live(5, 48), kGroup)};
    case 10: // relay timer seconds
        return {systemValue(live(10, minutes ? 0 : timer), kGroup)};
    case 11: // relay timer minutes
        return {systemValue(live(11, minutes ? timer : 0), kGroup)};
    default:
        break;
    }
    if (const SlotRange* r = rangeOf(kRelayRanges, request.code))
        return slotRecords(m, r->first, r->last);
    return {};
}

// The older logic module's answers, in group 0: its parameters 1 to 8 (code 1, slot 0's first
// byte), its And and Or inputs (codes 3 and 4) and its loop's type, position and timers (codes
// 6 to 9) from its live state, at rest 0. Its contact follows Set, Reset and Toggle as a
// relay's.
constexpr int kOldAndInputsCode = 3;
constexpr int kOldOrInputsCode = 4;
constexpr int kOldLoopTypeCode = 6;
constexpr int kOldLoopPositionCode = 7;
constexpr int kOldLoopSecondsCode = 8;
constexpr int kOldLoopMinutesCode = 9;

Sequence answerOldLogic(const VirtualModule& m, const Request& request) {
    if (request.kind != Request::Kind::DataSelect)
        return {};
    constexpr int kGroup = 0;
    switch (request.code) {
    case 1:
        return {systemValue(m.memory[static_cast<std::size_t>(parameterSlot(m))].byte0, kGroup)};
    case kOldAndInputsCode:
    case kOldOrInputsCode:
    case kOldLoopTypeCode:
    case kOldLoopPositionCode:
    case kOldLoopSecondsCode:
    case kOldLoopMinutesCode: {
        const auto it = m.state.find(request.code);
        return {systemValue(it == m.state.end() ? 0 : it->second, kGroup)};
    }
    default:
        return {};
    }
}

// --- Blocking ------------------------------------------------------------------------------

constexpr int kBlockingCode = 2;
constexpr int kNotBlocked = 16;
constexpr int kBlocked = 48;

int blockingState(const VirtualModule& m) {
    const auto it = m.state.find(kBlockingCode);
    return it == m.state.end() ? kNotBlocked : it->second;
}

bool isBlocked(const VirtualModule& m) {
    return blockingState(m) != kNotBlocked;
}

// Slot 67: (address, group) without a function; (253, 15) and (0, 0) name no address.
std::optional<std::pair<int, int>> blockingAddress(const VirtualModule& m) {
    const Telegram stored = m.memory[67];
    if (stored.byte1 > 15 || (stored.byte0 == 253 && stored.byte1 == 15) ||
        (stored.byte0 == 0 && stored.byte1 == 0))
        return std::nullopt;
    return std::pair{static_cast<int>(stored.byte0), static_cast<int>(stored.byte1)};
}

bool watchBlocking(VirtualModule& m, Telegram telegram) {
    const Function f = telegram.function();
    if (f != Function::Set && f != Function::Reset)
        return false;
    const auto blocking = blockingAddress(m);
    if (!blocking || *blocking != std::pair{static_cast<int>(telegram.byte0), telegram.group()})
        return false;
    const int before = blockingState(m);
    m.state[kBlockingCode] = f == Function::Set ? kBlocked : kNotBlocked;
    return blockingState(m) != before;
}

// The push-button module's answers: switch n (codes 24 to 31) reads its four registers, two
// slots each; code 1 the blocking address (slot 67); the checks answer in group 2.
Sequence answerPushButton(const VirtualModule& m, const Request& request) {
    if (request.kind != Request::Kind::DataSelect)
        return {};
    const int code = request.code;
    if (code >= 24 && code <= 31) {
        const int first = 3 + 8 * (code - 24);
        return slotRecords(m, first, first + 7);
    }
    switch (code) {
    case 1: // the blocking address
        return slotRecords(m, 67, 67);
    case 2: // the blocking state
        return {systemValue(blockingState(m), 15)};
    case 18: { // IO: every wired pin an input
        const int pins = m.pins > 0 ? m.pins : 6;
        return {systemValue((1 << std::min(pins, 6)) - 1, 2)};
    }
    case 19: { // OC: the held pins closed
        int mask = 0;
        for (int pin = 1; pin <= 6; ++pin)
            mask |= m.held[static_cast<std::size_t>(pin)] ? 1 << (pin - 1) : 0;
        return {systemValue(mask, 2)};
    }
    case 23: // the wired pins
        return {systemValue(m.pins > 0 ? m.pins : 6, 2)};
    default:
        return {};
    }
}

// The motion detector's, the voltage detector's and the wind sensor's And function: its inputs
// (code 2, at rest 0) and its state (code 3, at rest 16: not active), in group 15.
constexpr int kAndInputsCode = 2;
constexpr int kAndStateCode = 3;

int liveOr(const VirtualModule& m, int code, int resting) {
    const auto it = m.state.find(code);
    return it == m.state.end() ? resting : it->second;
}

Sequence answerSensorAnd(const VirtualModule& m, const Request& request) {
    if (request.kind != Request::Kind::DataSelect)
        return {};
    if (request.code == kAndInputsCode)
        return {systemValue(liveOr(m, kAndInputsCode, 0), 15)};
    if (request.code == kAndStateCode)
        return {systemValue(liveOr(m, kAndStateCode, 16), 15)};
    return {};
}

// The light sensor's level (code 2): a Value telegram (low byte, 0x70 + high part). Its low
// byte is live state 2, its high part (0..3) live state 3; at rest the level is 0.
constexpr int kLightLevelCode = 2;
constexpr int kLightHighCode = 3;

Sequence answerLight(const VirtualModule& m, const Request& request) {
    if (request.kind != Request::Kind::DataSelect || request.code != kLightLevelCode)
        return {};
    const int low = liveOr(m, kLightLevelCode, 0) & 0xFF;
    const int high = liveOr(m, kLightHighCode, 0) & 0x03;
    return {Telegram::make(Function::Value, high, low)};
}

// --- Temperature sensor --------------------------------------------------------------------

constexpr int kHeatingStateCode = 26;
constexpr int kHeatingOff = 16;

int comfortOf(const VirtualModule& m) {
    if (m.climate.comfort >= 1 && m.climate.comfort <= 4)
        return m.climate.comfort;
    // "Comfort n bij opstart": parameters 9 to 12, the second byte of the parameter slot.
    const int startUp = m.memory[0].byte1;
    for (int n = 1; n <= 4; ++n) {
        if ((startUp & (1 << (n - 1))) != 0)
            return n;
    }
    return 1;
}

int comfortSetPoint(const VirtualModule& m, int comfort) {
    const Telegram setPoints = m.memory[comfort <= 2 ? 6 : 7];
    return comfort % 2 == 1 ? setPoints.byte0 : setPoints.byte1;
}

Sequence reportClimate(const VirtualModule& m) {
    const int comfort = m.climate.direct ? 0 : comfortOf(m);
    const int setPoint = m.climate.direct ? m.climate.setPoint : comfortSetPoint(m, comfort);
    const int t = m.climate.temperature;
    return {Telegram::make(Function::Value, t < 0 ? 12 : 0, std::min(std::abs(t), 255)),
            Telegram::make(Function::Pager, comfort, setPoint), identify(m)};
}

Sequence climateTraffic(const VirtualModule& m, QRandomGenerator&) {
    return reportClimate(m);
}

Sequence answerClimate(const VirtualModule& m, const Request& request) {
    if (request.kind == Request::Kind::Command && request.function == Function::Status)
        return reportClimate(m);
    if (request.kind == Request::Kind::DataSelect && request.code == kHeatingStateCode)
        return {systemValue(liveOr(m, kHeatingStateCode, kHeatingOff), 15)};
    return {};
}

Sequence actClimate(VirtualModule& m, const Request& request) {
    // The direct set point: the System telegram naming the module after (v, 0xC0).
    if (request.kind == Request::Kind::Command && request.function == Function::System &&
        request.before && request.before->byte1 == 0xC0) {
        m.climate.direct = true;
        m.climate.setPoint = request.before->byte0;
        return reportClimate(m);
    }
    if (request.kind != Request::Kind::DataSelect || request.code < 10 || request.code > 14)
        return {};
    if (request.code == 10) {
        // Comfort 0: no comfort; the set point in force stays.
        if (!m.climate.direct)
            m.climate.setPoint = comfortSetPoint(m, comfortOf(m));
        m.climate.direct = true;
    } else {
        m.climate.direct = false;
        m.climate.comfort = request.code - 10;
    }
    return reportClimate(m);
}

// --- Acting -------------------------------------------------------------------------------

Sequence actRelay(VirtualModule& m, const Request& request) {
    if (request.kind != Request::Kind::Command)
        return {};
    if (request.function == Function::Set)
        m.output = true;
    else if (request.function == Function::Reset)
        m.output = false;
    else if (request.function == Function::Toggle)
        m.output = !m.output;
    return {};
}

// The telegrams of switch n's registers whose edge byte holds one of the bits; none while the
// module is blocked.
Sequence firedRegisters(const VirtualModule& m, int switchNr, int bits) {
    Sequence out;
    if (isBlocked(m))
        return out;
    for (int reg = 1; reg <= 4; ++reg) {
        const int slot = 3 + 8 * (switchNr - 1) + 2 * (reg - 1);
        const Telegram stored = m.memory[static_cast<std::size_t>(slot)];
        const int edge = m.memory[static_cast<std::size_t>(slot + 1)].byte0;
        if ((edge & 0x80) == 0 || (edge & 0x40) != 0 || (stored.byte0 == 0 && stored.byte1 == 0))
            continue;
        if ((edge & bits) != 0)
            out.append(stored);
    }
    return out;
}

Sequence pressEvent(VirtualModule& m, int switchNr, PressEvent event) {
    bool& held = m.held[static_cast<std::size_t>(switchNr)];
    bool& heldLong = m.heldLong[static_cast<std::size_t>(switchNr)];
    switch (event) {
    case PressEvent::Down:
        if (held)
            return {};
        held = true;
        heldLong = false;
        return firedRegisters(m, switchNr, 0x02 | 0x20);
    case PressEvent::Long:
        if (!held || heldLong)
            return {};
        heldLong = true;
        return firedRegisters(m, switchNr, 0x08);
    case PressEvent::Up: {
        if (!held)
            return {};
        held = false;
        const bool wasLong = heldLong;
        heldLong = false;
        return firedRegisters(m, switchNr, wasLong ? 0x01 : 0x01 | 0x04);
    }
    }
    return {};
}

Sequence actPushButton(VirtualModule& m, const Request& request) {
    if (request.kind == Request::Kind::DataSelect && request.code >= 3 && request.code <= 14) {
        const int pin = (request.code - 1) / 2;
        return pressEvent(m, pin, request.code % 2 == 1 ? PressEvent::Down : PressEvent::Up);
    }
    if (request.kind == Request::Kind::MiscSelect) {
        const int event = request.code / 16;
        const int switchNr = request.code % 16;
        if (event >= 1 && event <= 3 && switchNr >= 1 && switchNr <= 8)
            return pressEvent(m, switchNr, static_cast<PressEvent>(event));
    }
    return {};
}

// A panel shows the screen an activation code names; the touch control touches its switches.
Sequence actPanel(VirtualModule& m, const Request& request) {
    if (request.kind == Request::Kind::MiscSelect)
        return touchPanel(m, request.code);
    m.touchArmed = 0;
    if (request.kind != Request::Kind::DataSelect)
        return {};
    if (request.code == modules::kOldClockTakeOverCode)
        takePanelClock(m);
    if (const QString screen = panel::screenOfCode(request.code); !screen.isEmpty())
        m.screen = screen;
    return {};
}

constexpr int kRelayLiveCodes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr int kPushButtonLiveCodes[] = {kBlockingCode};
constexpr int kSensorAndLiveCodes[] = {kAndInputsCode, kAndStateCode};
constexpr int kLightLiveCodes[] = {kLightLevelCode, kLightHighCode};
constexpr int kOldLogicLiveCodes[] = {kOldAndInputsCode,   kOldOrInputsCode,
                                      kOldLoopTypeCode,    kOldLoopPositionCode,
                                      kOldLoopSecondsCode, kOldLoopMinutesCode};
constexpr int kClimateLiveCodes[] = {kHeatingStateCode};

// One row per module type that does something of its own, by its creation code in the
// module catalogue; types without a row are silent.
constexpr ModuleType kTypes[] = {
    {"KXW", nullptr, answerRelay, actRelay, true, kRelayLiveCodes},
    {"BTQ", pressButton, answerPushButton, actPushButton, false, kPushButtonLiveCodes,
     watchBlocking},
    {"BT6W6R", pressButton, answerPushButton, actPushButton, false, kPushButtonLiveCodes,
     watchBlocking},
    {"kb_", pressButton, nullptr, actOldInput},
    {"hc_", nullptr, nullptr, actRc5Receiver},
    {"Q_1", nullptr, answerOldLogic, actRelay, true, kOldLogicLiveCodes},
    {"GLO2P",
     nullptr,
     nullptr,
     actDimmer,
     false,
     {},
     nullptr,
     moodDimmer,
     ModuleType::Light::Dimmer},
    {"CQW",
     nullptr,
     answerController,
     actController,
     false,
     {},
     nullptr,
     moodController,
     ModuleType::Light::Controller},
    {"HVQ", climateTraffic, answerClimate, actClimate, false, kClimateLiveCodes, nullptr, nullptr,
     ModuleType::Light::None, false, nullptr, nullptr, false, true},
    {"cs_", reportTemperature, nullptr},
    {"PHQ", reportLight, answerLight, nullptr, false, kLightLiveCodes},
    {"AYR", reportWind, answerSensorAnd, nullptr, false, kSensorAndLiveCodes},
    {"PXR", reportDetection, answerSensorAnd, nullptr, false, kSensorAndLiveCodes},
    {"VDT", reportDetection, answerSensorAnd, nullptr, false, kSensorAndLiveCodes},
    {"GWX", nullptr, nullptr, actZone, false, {}, nullptr, nullptr, ModuleType::Light::None, true},
    {"GWR", nullptr, nullptr, actZone, false, {}, nullptr, nullptr, ModuleType::Light::None, true},
    {"GWK24",
     nullptr,
     nullptr,
     actZone,
     false,
     {},
     nullptr,
     nullptr,
     ModuleType::Light::None,
     true},
    {"GWM", nullptr, nullptr, actZone, false, {}, nullptr, nullptr, ModuleType::Light::None, true},
    {"AGD",
     nullptr,
     answerClock,
     nullptr,
     false,
     {},
     nullptr,
     nullptr,
     ModuleType::Light::None,
     false,
     storedClock,
     tickClock},
    {"gp_",
     nullptr,
     nullptr,
     actPanel,
     false,
     {},
     nullptr,
     nullptr,
     ModuleType::Light::None,
     false,
     nullptr,
     nullptr,
     true},
};

// The creation code of a version: the catalogue's entry, or, for a version no entry names (an
// audio zone "GWK"), the first entry of the type whose window's member filter takes it.
const data::CreationEntry* entryOf(const QString& version) {
    if (const data::CreationEntry* entry = data::catalogueEntryOfVersion(version))
        return entry;
    for (const data::ModuleTypeRow& row : data::moduleCatalogue()) {
        for (const QString& pattern : row.memberPatterns) {
            if (pattern.endsWith(QLatin1Char('*')) && !row.creation.isEmpty() &&
                version.startsWith(QStringView(pattern).chopped(1)))
                return &row.creation.first();
        }
    }
    return nullptr;
}

} // namespace

int climateComfort(const VirtualModule& module) {
    return module.climate.direct ? 0 : comfortOf(module);
}

int climateSetPoint(const VirtualModule& module) {
    return module.climate.direct ? module.climate.setPoint
                                 : comfortSetPoint(module, comfortOf(module));
}

bool isLiveCode(const ModuleType& type, int code) {
    return std::ranges::find(type.liveCodes, code) != type.liveCodes.end();
}

const ModuleType* moduleTypeOf(const QString& version) {
    const data::CreationEntry* entry = entryOf(version);
    if (!entry)
        return nullptr;
    for (const ModuleType& type : kTypes) {
        if (entry->code == QLatin1String(type.code))
            return &type;
    }
    return nullptr;
}

} // namespace zvr::sim
