#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace zvr::modules {

// The sensor modules' rules: the motion detector (PXR) and the voltage detector (VDT), which
// share one layout, the wind sensor (AYR) and the light sensor (PHQ).

// --- Settings typed by the installer ------------------------------------------------------

// A setting typed into an edit, with the caption that names it in a refusal.
struct TypedSetting {
    QString caption; // "Aantal Pulsen"
    QString text;
};
// Every setting a whole number from 0 to 255, all checked before anything is sent; the
// refusal names the first that is not.
Result<QList<int>> byteSettings(const QList<TypedSetting>& settings);

// --- Motion and voltage detector ---------------------------------------------------------

// Slot 2 holds the timer (ModInfo1); the rows of slots 4 to 15 are the actions and the And
// conditions; the other rows exist but are never shown or programmed.
constexpr int kTimerSlot = 2;
inline constexpr SlotRange kDetectorRows{4, 15};
QList<SlotValue> detectorRowSlots(const ModuleMember& member, const ActionRow& row);
QList<SlotValue> detectorFieldSlots(const ModuleMember& member);

// "Prog timer": (A, 0xF0 + G), (timer, 0), (2, 0); refused unless the text is 0 to 255.
Result<bus::Sequence> detectorTimer(const ModuleMember& member, const QString& timerText);
// The unit label beside the timer: "Min" with "Tijd in minuten" ticked, "Sec" without.
QString timerUnit(bool minutes);

// The And function's read-backs. The inputs: "0" to "15" gives the four "ACTIEF" labels
// (bit 0 the first); any other text changes nothing.
std::optional<std::array<bool, 4>> andInputsShown(const QString& text);
// The state: "48" shows "Automatische sturing actief", "16" hides it, anything else changes
// nothing.
std::optional<bool> andStateShown(const QString& text);
constexpr int kAndActive = 48;
constexpr int kAndNotActive = 16;
// As the command line prints them: the inputs as four digits in label order ("1010" for 5),
// the state as "actief", "niet actief" or the number.
QString andInputDigits(int value);
QString andStateText(int value);

// --- Wind sensor -------------------------------------------------------------------------

// Slots 2 (pulse count, measuring period) and 3 (opening tolerance, closing tolerance) from
// ModInfo1 to ModInfo4; rows 4 to 16.
inline constexpr SlotRange kWindRows{4, 16};
QList<SlotValue> windRowSlots(const ModuleMember& member, const ActionRow& row);
QList<SlotValue> windFieldSlots(const ModuleMember& member);

struct WindSettings {
    int pulses = 0;   // ModInfo1
    int period = 0;   // ModInfo2
    int closeTol = 0; // ModInfo3
    int openTol = 0;  // ModInfo4
};
// The four edits ("Aantal Pulsen", "Meetperiode", "Tolerantie sluiten", "Tolerantie openen"),
// every one checked before a telegram goes out.
Result<WindSettings> windSettings(const QString& pulses, const QString& period,
                                  const QString& closeTol, const QString& openTol);
// "Prog instellingen": slot 2 then slot 3.
bus::Sequence windProgram(const ModuleMember& member, const WindSettings& settings);
// "Standaard waardes": pulse count 48, period 3, opening tolerance 10, closing tolerance 2.
inline constexpr WindSettings kWindStandard{48, 3, 2, 10};

// The four labels that explain the settings. An empty edit counts as pulse count 48, period 3,
// closing tolerance 10, opening tolerance 2; rotations and speed only when pulse count and
// period are both non-zero (none: the label keeps its text).
struct WindLabels {
    std::optional<QString> rotations;
    std::optional<QString> speed;
    QString closing;
    QString opening;
};
WindLabels windLabels(const QString& pulses, const QString& period, const QString& closeTol,
                      const QString& openTol);

// --- Light sensor ------------------------------------------------------------------------

constexpr int kSetPoints = 8;
constexpr int kMaxLevel = 1023;
// Set point n (1..8) takes eleven slots from b = 11 (n - 1): its value in b + 4, the actions
// when it gets lighter in b + 5 to b + 8, darker in b + 9 to b + 12.
int setPointValueSlot(int n);
SlotRange setPointRows(int n);
QString setPointView(int n);
// Its member fields (low byte, high part): ModInfo(2n - 1), ModInfo(2n).
int setPointLowField(int n);
int setPointHighField(int n);
// The measuring interval's field (steps of 2.5 seconds).
constexpr int kIntervalField = 17;

struct Level {
    int low = 0;  // 0..255
    int high = 0; // 0..3
    // low + 256 high. Parts read from the members file may hold any whole number: the sum is
    // taken in 64 bits and held within int (the slider shows what lies within its range).
    int value() const {
        const qint64 sum = qint64(low) + 256 * qint64(high);
        return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    }
};
Level levelOf(int position);
// The set point as the member's fields hold it.
Level setPoint(const ModuleMember& member, int n);

QList<SlotValue> lightRowSlots(const ModuleMember& member, const ActionRow& row);
QList<SlotValue> lightFieldSlots(const ModuleMember& member);
// "Prog setpunt": the value into b + 4, then the set's rows (given in ActionNr order).
bus::Sequence setPointProgram(const ModuleMember& member, int n, const QList<ActionRow>& rows);

// "Gebruik deze waarde als setpunt": the measured level from the two reply fields; none
// unless both hold a reply (a whole number) with the low byte 0 to 255 and the high part 0
// to 3.
std::optional<Level> measuredLevel(const QString& lowText, const QString& highText);

// "Meting om de 10 sec." for 4: the interval times 2.5 in the user's number format.
QString intervalLabel(int steps, const QLocale& locale);
// "Prog timer": (A, 0xF0 + G), (interval, 0), (2, 0); refused unless the text is 0 to 255.
Result<bus::Sequence> lightInterval(const ModuleMember& member, const QString& intervalText);

} // namespace zvr::modules
