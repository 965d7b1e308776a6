#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace zvr::modules {

// The rules of the two light modules, the dimmer (GLO2P) and the RGBW light controller (CQW),
// shared by their windows, the command line (`zvrctl dimmer`, `zvrctl colour`) and the PC
// touch panel's colour screen.
//
// Both recall moods with function Dimmer and a data byte instead of an address: (220 + n,
// 0x80 + G) reaches every dimmer and controller of group G. 229 records a mood, 220 ends a
// dimming step.

constexpr int kMoodStop = 220;
constexpr int kMoodBase = 220; // mood n (1..8) is 220 + n
constexpr int kMoodRecord = 229;
constexpr int kMoodCount = 8;

// A whole number typed in a field, within 0..max. The error names the field, so a refusal
// says which one to mend; callers check every field before they post or send anything.
Result<int> fieldValue(const QString& field, const QString& text, int max = 255);
// Every field of a list, in order: (name, text). The first refusal stops the check.
Result<QList<int>> fieldValues(const QList<std::pair<QString, QString>>& fields, int max = 255);

// "Test Sfeer n" and a controller mood's "Test": (220 + n, 0x80 + G).
bus::Sequence moodTest(int group, int mood);
// "Record": (229, 0x80 + G).
bus::Sequence moodRecord(int group);

// --- The dimmer --------------------------------------------------------------------------

// "Sfeeradres1", "Sfeeradres2", "Stuuradres": (Aad, Agr) without a function.
constexpr int kDimmerFirstAddressSlot = 8;
constexpr int kDimmerLastAddressSlot = 10;
// The timers: push time and dimming speed share slot 2, the record speed is slot 3 (its second
// byte 0). The two pairs each get a slot of their own, so neither overwrites a mood or control
// address, nor the other.
constexpr int kDimmerTimerSlot = 2;
constexpr int kDimmerRecordTimerSlot = 3;
// "Gebruik standaardwaardes voor timerinstellingen": ModInfo1, ModInfo2, ModInfo3.
constexpr int kDimmerDefaultPushTime = 20;
constexpr int kDimmerDefaultDimSpeed = 7;
constexpr int kDimmerDefaultRecordSpeed = 5;
// "Stuur" sends a level in percent.
constexpr int kDimmerMaxLevel = 100;
constexpr int kDimmerDefaultLevel = 50;

// The dimmer's slot rule: rows 8..10 their address (0, 0 when off), rows 2 and 3 the timers
// from ModInfo1..3; no other row writes a slot.
QList<SlotValue> dimmerRowSlots(const ModuleMember& member, const ActionRow& row);
// "Prog timers": slot 2 (ModInfo1, ModInfo2), slot 3 (ModInfo3, 0).
QList<SlotValue> dimmerTimerSlots(const ModuleMember& member);
// "Dimmer" pressed: (A, 0x80 + G); released: (220, 0x80 + G).
bus::Sequence dimmerPress(const ModuleMember& member);
bus::Sequence dimmerRelease(const ModuleMember& member);
// "Stuur": (level, 0xE0), (A, 0x60 + G). The level is checked first (0..100).
Result<bus::Sequence> dimmerLevel(const ModuleMember& member, const QString& field,
                                  const QString& text);

// --- The RGBW light controller -----------------------------------------------------------

enum class Channel { Red = 0, Green = 1, Blue = 2, White = 3 };
constexpr int kChannelCount = 4;
// "Rood", "Groen", "Blauw", "Wit".
QString channelName(Channel channel);

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    int white = 0;
    int channel(Channel c) const;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Slot 2 (red, green) and 3 (blue, white) of Set from ModInfo2..5; slot 4 the general fade
// time (ModInfo1, 0); slot 5 the external control address, the member that row 2's ActionID
// names (its Aad, Agr; (0, 0) without one).
constexpr int kControllerSetSlot = 2;
constexpr int kControllerSetBlueWhiteSlot = 3;
constexpr int kControllerFadeTimeSlot = 4;
constexpr int kControllerLinkSlot = 5;
constexpr int kControllerFirstMoodSlot = 16;
// Slot 5: the external control address (0, 0: none).
SlotValue controllerLinkSlot(int address, int group);
constexpr int kControllerFirstLoopSlot = 32;
constexpr int kLoopCount = 4;
constexpr int kLoopSteps = 8;
constexpr int kSlotsPerLoop = 3 * kLoopSteps;

// Mood k (1..8): two slots from moodSlot(k), (red, green) then (blue, white).
int moodSlot(int mood);
// Step s (1..8) of loop n (1..4): three slots from loopStepSlot(n, s), (fade, time),
// (red, green), (blue, white).
int loopStepSlot(int loop, int step);
// The action views: the moods page, one mood's two slots, a loop's 24 slots.
QString moodsView();
QString moodView(int mood);
QString loopView(int loop);

// The controller's slot rule: row 2 gives slots 2 and 5 (Set red/green, the link), rows 3 and 4
// slots 3 and 4 from the member; rows 5..15 nothing (never (0, 0) over slots 2..5); rows 16..127
// their stored bytes, on or off.
QList<SlotValue> controllerRowSlots(const ModuleMember& member, const ActionRow& row);
// The row of the member whose slot rule (controllerRowSlots) writes the slot: slot 5, the link,
// is row 2's; slots 6 to 15 are no row's (0); every other slot is its own row's.
int controllerRowOfSlot(int slot);
// Before the window stores and programs slots: every slot's row (controllerRowOfSlot) must be
// among the member's rows (`memberRows`, their ActionNr), or the module would get what the
// project does not keep. The refusal names the rows missing; then nothing is stored or sent.
Status checkControllerRows(const QList<SlotValue>& written, const QSet<int>& memberRows);
// "Waardes voor Set" "Progr.": slots 2 and 3.
QList<SlotValue> controllerSetSlots(const ModuleMember& member);
// A mood's two slots from its colour.
QList<SlotValue> moodSlots(int mood, const Colour& colour);
// One loop step as the window's six edits give it.
struct LoopStep {
    int fade = 0;
    int time = 0;
    Colour colour;
};
// A loop's 24 slots from its eight steps.
QList<SlotValue> loopSlots(int loop, const QList<LoopStep>& steps);

// Live colour, direct: (value, 0xEB + channel), (A, 0x60 + G) per channel given, in order.
bus::Sequence directColour(const ModuleMember& member,
                           const QList<std::pair<Channel, int>>& channels);
// Live colour, fade: (red, 0xE1), (A, 0x60 + G), green 0xE2, blue 0xE3, then white (0 without
// the fourth channel, Param5) 0xE4, each followed by (A, 0x60 + G).
bus::Sequence fadeColour(const ModuleMember& member, const Colour& colour, bool fourthChannel);

// Loops: (n, 0xE5), (A, 0x60 + G). 1..4 one loop, 5 the series "Loop 1234", 6 "Loop Random",
// 0 "Stop Loop".
constexpr int kLoopSeries = 5;
constexpr int kLoopRandom = 6;
constexpr int kLoopStop = 0;
bus::Sequence loopCommand(const ModuleMember& member, int code);

// Reading the colour back: the request (3, 0xE0), (A, 0xD0 + G); the module answers with
// Value telegrams (level, 0x70 + channel) for channels 1..4 (red, green, blue, white), then a
// System telegram. A value that has not arrived reads kNotArrived.
constexpr int kColourRequestCode = 3;
constexpr int kNotArrived = 300;
bus::Sequence colourRequest(const ModuleMember& member);
// The reply of a channel: Value in group 1..4.
bus::Telegram colourReply(Channel channel, int level);
// `ProcessAskVal`: the colour when all four arrived, otherwise "Probeer opnieuw".
inline const QString kTryAgain = QStringLiteral("Probeer opnieuw");
Result<Colour> processAskVal(const std::array<int, kChannelCount>& asked);

// The read-back of the command line and of any listener without the interpreter: arms on
// start(), takes the replies as they come; done once the System telegram arrived.
class ColourReadBack {
public:
    void start();
    // True when the telegram ended the read-back (the System telegram after the values).
    bool take(bus::Telegram telegram);
    bool isWaiting() const { return m_waiting; }
    const std::array<int, kChannelCount>& asked() const { return m_asked; }

private:
    bool m_waiting = false;
    std::array<int, kChannelCount> m_asked{kNotArrived, kNotArrived, kNotArrived, kNotArrived};
};

} // namespace zvr::modules
