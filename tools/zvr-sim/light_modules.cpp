/*
 * Updates the virtual dimmers and light controllers in LightState from the commands addressed to
 * them, and answers a controller's colour request. dataBefore detects a Timer command that follows
 * a Data telegram; it lets act* use the Data telegram's group and value instead of treating the
 * command as a plain one. Mood telegrams take a separate path through moodDimmer and
 * moodController, which compare the state before and after to report whether anything changed. A
 * controller's colours for Set and for each mood come in pairs of memory slots, read by
 * setColourFromSlots.
 */
#include "light_modules.h"

#include <algorithm>

using namespace zvr::bus;

namespace zvr::sim {

namespace {

constexpr int kMoodStop = 220;
constexpr int kMoodRecord = 229;
constexpr int kFullLevel = 100;
constexpr int kDimStep = 10;
constexpr int kColourCode = 3;
constexpr int kSetSlot = 2;
constexpr int kFirstMoodSlot = 16;

// The Data telegram a Timer command takes: its group and value; none without one.
struct DataValue {
    int group = 0;
    int value = 0;
};
// This pairing is what a direct level or channel value looks like: the Data telegram carries the
// value, and the Timer command that follows applies it.
std::optional<DataValue> dataBefore(const Request& request) {
    if (request.kind != Request::Kind::Command || request.function != Function::Timer ||
        !request.before || request.before->function() != Function::Data)
        return std::nullopt;
    return DataValue{request.before->group(), request.before->byte0};
}

// The first slot holds red and green and the next slot holds blue and white, so a caller passes
// the first slot of the pair.
void setColourFromSlots(VirtualModule& m, int slot) {
    const Telegram rg = m.memory[static_cast<std::size_t>(slot)];
    const Telegram bw = m.memory[static_cast<std::size_t>(slot + 1)];
    m.light.colour = {rg.byte0, rg.byte1, bw.byte0, bw.byte1};
}

} // namespace

bool isMoodTelegram(Telegram telegram) {
    return telegram.function() == Function::Dimmer && telegram.byte0 >= kMoodStop &&
           telegram.byte0 <= kMoodRecord;
}

Sequence actDimmer(VirtualModule& m, const Request& request) {
    if (const auto data = dataBefore(request)) {
        // Only group 0 sets a dimmer's level; values above 100 are capped, and Data telegrams of
        // any other group are ignored.
        if (data->group == 0)
            m.light.level = std::min(data->value, kFullLevel);
        return {};
    }
    if (request.kind != Request::Kind::Command)
        return {};
    switch (request.function) {
    case Function::Set:
        m.light.level = kFullLevel;
        break;
    case Function::Reset:
        m.light.level = 0;
        break;
    case Function::Toggle:
        m.light.level = m.light.level > 0 ? 0 : kFullLevel;
        break;
    // Each press moves the level one step, then reverses the direction of the next one. For
    // example, level 50 with dimUp goes to 60, and the next press goes back to 50; clamping keeps
    // the level within 0 to 100.
    case Function::Dimmer:
        m.light.level =
            std::clamp(m.light.level + (m.light.dimUp ? kDimStep : -kDimStep), 0, kFullLevel);
        m.light.dimUp = !m.light.dimUp;
        break;
    default:
        break;
    }
    return {};
}

Sequence actController(VirtualModule& m, const Request& request) {
    if (const auto data = dataBefore(request)) {
        // Fade and direct telegrams both set the channel at once: fade groups 1 to 4 and direct
        // groups 11 to 14 each map to red, green, blue and white.
        if (data->group >= 1 && data->group <= 4)
            m.light.colour[static_cast<std::size_t>(data->group - 1)] = data->value; // fade
        else if (data->group >= 11 && data->group <= 14)
            m.light.colour[static_cast<std::size_t>(data->group - 11)] = data->value; // direct
        else if (data->group == 5)
            m.light.loop = data->value;
        return {};
    }
    if (request.kind != Request::Kind::Command)
        return {};
    const auto dark = [&m] {
        m.light.colour = {};
        m.light.loop = 0;
    };
    switch (request.function) {
    case Function::Set:
        setColourFromSlots(m, kSetSlot);
        break;
    case Function::Reset:
        dark();
        break;
    case Function::Toggle:
        // A controller counts as lit when any single channel is above 0; Toggle then darkens it,
        // and otherwise takes the colour stored for Set.
        if (std::ranges::any_of(m.light.colour, [](int v) { return v > 0; }))
            dark();
        else
            setColourFromSlots(m, kSetSlot);
        break;
    default:
        break;
    }
    return {};
}

Sequence answerController(const VirtualModule& m, const Request& request) {
    if (request.kind != Request::Kind::DataSelect || request.code != kColourCode)
        return {};
    Sequence out;
    for (int channel = 1; channel <= 4; ++channel)
        out.append(Telegram::make(Function::Value, channel,
                                  m.light.colour[static_cast<std::size_t>(channel - 1)]));
    // The four channel values come first, then a System telegram carrying the module's own group
    // and address to close the answer.
    out.append(Telegram::make(Function::System, m.at.group, m.at.address));
    return out;
}

bool moodDimmer(VirtualModule& m, Telegram telegram) {
    const LightState before = m.light;
    const int value = telegram.byte0;
    // Code 229 only arms recording; the mood code that follows consumes it and clears it again.
    // Code 220 changes nothing.
    if (value == kMoodRecord) {
        m.light.recording = true;
    } else if (value > kMoodStop) {
        // Moods 221 to 228 use indices 1 to 8.
        int& mood = m.light.moods[static_cast<std::size_t>(value - kMoodStop)];
        if (m.light.recording)
            mood = m.light.level;
        else
            m.light.level = mood;
        m.light.recording = false;
    }
    // The whole LightState is compared, so arming the recording flag also counts as a change.
    return !(m.light == before);
}

bool moodController(VirtualModule& m, Telegram telegram) {
    const int value = telegram.byte0;
    // Only moods 221 to 228 apply here; 220 and 229 have no effect on a controller.
    if (value <= kMoodStop || value >= kMoodRecord)
        return false;
    const LightState before = m.light;
    // For example, mood 3 reads slots 20 and 21 (16 + 2 × 2).
    setColourFromSlots(m, kFirstMoodSlot + 2 * (value - kMoodStop - 1));
    m.light.loop = 0;
    return !(m.light == before);
}

} // namespace zvr::sim
