/*
 * Builds the bus telegrams and action-slot values of the dimmer and the RGBW light controller, and
 * checks typed values before anything is sent. A live value goes out as a Data telegram, whose
 * group tells what the value is for, followed by a Timer telegram to the member that makes it take
 * that value, so each value costs two telegrams in that order. The slot rules map a member's
 * action rows and ModInfo fields to slot values, and checkControllerRows vets the controller's
 * slots before they are stored. ColourReadBack collects the Value replies to a colour request
 * until a System telegram closes it, and processAskVal turns them into a colour once all four have
 * arrived.
 */
#include "modules/light_module.h"

#include "bus/sequences.h"
#include "modules/slot_image.h"

#include <QStringList>

#include <algorithm>

namespace zvr::modules {

namespace {

using bus::Function;
using bus::Telegram;

// The Timer-function telegram that makes the module take the Data telegram before it.
Telegram takeData(const ModuleMember& member) {
    // Addressed with the member's own group and address; it must come right after the Data
    // telegram it makes the module take.
    return Telegram::make(Function::Timer, member.group(), member.address());
}

// Data telegrams whose group names what the value is for.
constexpr int kLevelGroup = 0;       // the dimmer's level, the controller's request codes
// The channel index is added to this base: red (0) gives group 1, white (3) gives group 4.
constexpr int kFadeGroupBase = 1;    // 0xE1..0xE4: fade red, green, blue, white
constexpr int kLoopGroup = 5;        // 0xE5: a loop command
// Red gives group 11 and white gives group 14.
constexpr int kDirectGroupBase = 11; // 0xEB..0xEE: direct red, green, blue, white

// The value travels in the address position; the group selects its purpose.
Telegram data(int value, int group) {
    return Telegram::make(Function::Data, group, value);
}

} // namespace

// The text is trimmed before parsing, so " 42 " reads 42. Empty text fails the integer check, and
// with max 100 the text "150" fails the range check.
Result<int> fieldValue(const QString& field, const QString& text, int max) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return makeError(QStringLiteral("%1: \"%2\" is geen geheel getal").arg(field, text));
    if (value < 0 || value > max)
        return makeError(
            QStringLiteral("%1: %2 ligt niet tussen 0 en %3").arg(field).arg(value).arg(max));
    return value;
}

// Stops at the first failing field and returns only its error, so the caller never gets a partial
// list.
Result<QList<int>> fieldValues(const QList<std::pair<QString, QString>>& fields, int max) {
    QList<int> values;
    values.reserve(fields.size());
    for (const auto& [field, text] : fields) {
        const Result<int> v = fieldValue(field, text, max);
        if (!v)
            return v.error();
        values << *v;
    }
    return values;
}

bus::Sequence moodTest(int group, int mood) {
    // Mood 3 gives data byte 223.
    return {Telegram::make(Function::Dimmer, group, kMoodBase + mood)};
}

bus::Sequence moodRecord(int group) {
    return {Telegram::make(Function::Dimmer, group, kMoodRecord)};
}

// --- The dimmer --------------------------------------------------------------------------

QList<SlotValue> dimmerTimerSlots(const ModuleMember& member) {
    return {{kDimmerTimerSlot, Telegram::raw(member.modInfo1, member.modInfo2)},
            {kDimmerRecordTimerSlot, Telegram::raw(member.modInfo3, 0)}};
}

QList<SlotValue> dimmerRowSlots(const ModuleMember& member, const ActionRow& row) {
    // Each timer row returns only its own slot, so programming one timer row never rewrites the
    // other.
    if (row.actionNr == kDimmerTimerSlot)
        return {dimmerTimerSlots(member).at(0)};
    if (row.actionNr == kDimmerRecordTimerSlot)
        return {dimmerTimerSlots(member).at(1)};
    if (row.actionNr >= kDimmerFirstAddressSlot && row.actionNr <= kDimmerLastAddressSlot)
        return slotsOfRow(PayloadKind::NoFunction, member, row);
    // Rows outside 2, 3 and 8..10 write no slot.
    return {};
}

bus::Sequence dimmerPress(const ModuleMember& member) {
    return {Telegram::make(Function::Dimmer, member.group(), member.address())};
}

bus::Sequence dimmerRelease(const ModuleMember& member) {
    return {Telegram::make(Function::Dimmer, member.group(), kMoodStop)};
}

Result<bus::Sequence> dimmerLevel(const ModuleMember& member, const QString& field,
                                  const QString& text) {
    const Result<int> level = fieldValue(field, text, kDimmerMaxLevel);
    if (!level)
        return level.error();
    return bus::Sequence{data(*level, kLevelGroup), takeData(member)};
}

// --- The RGBW light controller -----------------------------------------------------------

QString channelName(Channel channel) {
    switch (channel) {
    case Channel::Red:
        return QStringLiteral("Rood");
    case Channel::Green:
        return QStringLiteral("Groen");
    case Channel::Blue:
        return QStringLiteral("Blauw");
    case Channel::White:
        return QStringLiteral("Wit");
    }
    return {};
}

int Colour::channel(Channel c) const {
    switch (c) {
    case Channel::Red:
        return red;
    case Channel::Green:
        return green;
    case Channel::Blue:
        return blue;
    case Channel::White:
        return white;
    }
    return 0;
}

int moodSlot(int mood) {
    // Two slots per mood: mood 1 starts at slot 16 and mood 8 at slot 30.
    return kControllerFirstMoodSlot + 2 * (mood - 1);
}

int loopStepSlot(int loop, int step) {
    // Three slots per step and 24 per loop: loop 2, step 3 starts at 32 + 24 + 6 = 62. Loop 4,
    // step 8 starts at 125 and ends at slot 127.
    return kControllerFirstLoopSlot + kSlotsPerLoop * (loop - 1) + 3 * (step - 1);
}

namespace {
QString slotView(int first, int last) {
    return QStringLiteral("ActionNr >=%1 and ActionNr <= %2").arg(first).arg(last);
}
} // namespace

QString moodsView() {
    // Covers ActionNr 16 to 31: mood 8 starts at 30, and the + 1 takes in its second slot.
    return slotView(moodSlot(1), moodSlot(kMoodCount) + 1);
}

QString moodView(int mood) {
    return slotView(moodSlot(mood), moodSlot(mood) + 1);
}

QString loopView(int loop) {
    // Loop 1 covers ActionNr 32 to 55; the + 2 takes in the last step's third slot.
    return slotView(loopStepSlot(loop, 1), loopStepSlot(loop, kLoopSteps) + 2);
}

QList<SlotValue> controllerSetSlots(const ModuleMember& member) {
    return {{kControllerSetSlot, Telegram::raw(member.modInfo2, member.modInfo3)},
            {kControllerSetBlueWhiteSlot, Telegram::raw(member.modInfo4, member.modInfo5)}};
}

SlotValue controllerLinkSlot(int address, int group) {
    return {kControllerLinkSlot, Telegram::raw(address, group)};
}

// Slots 2 to 4 and 16 upward map to their own numbers; slot 5 maps to row 2; slots 6 to 15 map to
// 0.
int controllerRowOfSlot(int slot) {
    if (slot == kControllerLinkSlot)
        return kControllerSetSlot;
    if (slot > kControllerLinkSlot && slot < kControllerFirstMoodSlot)
        return 0;
    return slot;
}

Status checkControllerRows(const QList<SlotValue>& written, const QSet<int>& memberRows) {
    QList<int> missing;
    for (const SlotValue& s : written) {
        // A slot no row writes is named by itself.
        const int row = controllerRowOfSlot(s.slot);
        // A slot with no row is reported under its own number, and each missing number is named
        // only once.
        const int named = row == 0 ? s.slot : row;
        // With written slots 2, 5 and 16 and member rows {16}, row 2 is named once, although two
        // slots need it.
        if ((row == 0 || !memberRows.contains(row)) && !missing.contains(named))
            missing << named;
    }
    if (missing.isEmpty())
        return {};
    // Sorted, so the message does not depend on the order in which slots were written.
    std::sort(missing.begin(), missing.end());
    QStringList names;
    for (const int row : std::as_const(missing))
        names << QString::number(row);
    return makeError(missing.size() == 1
                         ? QStringLiteral("Er is geen rij %1 voor deze module; er is niets "
                                          "bewaard of verzonden.")
                               .arg(names.first())
                         : QStringLiteral("Er zijn geen rijen %1 voor deze module; er is niets "
                                          "bewaard of verzonden.")
                               .arg(names.join(QStringLiteral(", "))));
}

QList<SlotValue> controllerRowSlots(const ModuleMember& member, const ActionRow& row) {
    switch (row.actionNr) {
    case kControllerSetSlot:
        // Row 2 also writes the link slot: (0, 0) when its ActionID is empty, which clears
        // external control; otherwise the row's Aad and Agr.
        return {controllerSetSlots(member).at(0), row.actionId.isEmpty()
                                                      ? controllerLinkSlot(0, 0)
                                                      : controllerLinkSlot(row.aad, row.agr)};
    case kControllerSetBlueWhiteSlot:
        return {controllerSetSlots(member).at(1)};
    case kControllerFadeTimeSlot:
        return {{kControllerFadeTimeSlot, Telegram::raw(member.modInfo1, 0)}};
    default:
        break;
    }
    // Rows 5 to 15 return nothing, so they cannot overwrite slots 2 to 5.
    if (row.actionNr < kControllerFirstMoodSlot)
        return {};
    // Stored bytes whether the row is on or off.
    return slotsOfRow(PayloadKind::RawData, member, row);
}

QList<SlotValue> moodSlots(int mood, const Colour& colour) {
    const int first = moodSlot(mood);
    return {{first, Telegram::raw(colour.red, colour.green)},
            {first + 1, Telegram::raw(colour.blue, colour.white)}};
}

QList<SlotValue> loopSlots(int loop, const QList<LoopStep>& steps) {
    QList<SlotValue> written;
    // Bounded by both the steps given and kLoopSteps: fewer steps leave the later slots unwritten,
    // and steps past the eighth are ignored.
    for (int s = 1; s <= steps.size() && s <= kLoopSteps; ++s) {
        const LoopStep& step = steps.at(s - 1);
        const int first = loopStepSlot(loop, s);
        written << SlotValue{first, Telegram::raw(step.fade, step.time)}
                << SlotValue{first + 1, Telegram::raw(step.colour.red, step.colour.green)}
                << SlotValue{first + 2, Telegram::raw(step.colour.blue, step.colour.white)};
    }
    return written;
}

bus::Sequence directColour(const ModuleMember& member,
                           const QList<std::pair<Channel, int>>& channels) {
    bus::Sequence out;
    for (const auto& [channel, value] : channels)
        out += {data(value, kDirectGroupBase + static_cast<int>(channel)), takeData(member)};
    return out;
}

bus::Sequence fadeColour(const ModuleMember& member, const Colour& colour, bool fourthChannel) {
    bus::Sequence out;
    for (const Channel c : {Channel::Red, Channel::Green, Channel::Blue, Channel::White}) {
        // Without the fourth channel, white is still sent, but as 0.
        const int value = c == Channel::White && !fourthChannel ? 0 : colour.channel(c);
        out += {data(value, kFadeGroupBase + static_cast<int>(c)), takeData(member)};
    }
    return out;
}

bus::Sequence loopCommand(const ModuleMember& member, int code) {
    return {data(code, kLoopGroup), takeData(member)};
}

bus::Sequence colourRequest(const ModuleMember& member) {
    return readRequest(member, kColourRequestCode);
}

bus::Telegram colourReply(Channel channel, int level) {
    // Red gives group 1 and white gives group 4, matching the slot in asked() where take stores
    // the reply.
    return Telegram::make(Function::Value, static_cast<int>(channel) + 1, level);
}

Result<Colour> processAskVal(const std::array<int, kChannelCount>& asked) {
    // Any channel still at kNotArrived refuses the whole colour.
    for (const int v : asked) {
        if (v == kNotArrived)
            return makeError(kTryAgain);
    }
    return Colour{asked[0], asked[1], asked[2], asked[3]};
}

void ColourReadBack::start() {
    m_waiting = true;
    // Resets every channel, so replies from an earlier read-back do not count.
    m_asked.fill(kNotArrived);
}

bool ColourReadBack::take(bus::Telegram telegram) {
    if (!m_waiting)
        return false;
    if (telegram.function() == Function::Value && telegram.group() >= 1 &&
        telegram.group() <= kChannelCount) {
        // The level is taken from byte0 and stored at group − 1.
        m_asked[static_cast<std::size_t>(telegram.group() - 1)] = telegram.byte0;
        return false;
    }
    // Every telegram except System, including Value telegrams with a group outside 1..4, is
    // ignored without ending the wait.
    if (telegram.function() != Function::System)
        return false;
    // The System telegram ends the read-back; a channel that never replied keeps reading
    // kNotArrived.
    m_waiting = false;
    return true;
}

} // namespace zvr::modules
