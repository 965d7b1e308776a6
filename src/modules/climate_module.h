#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::modules {

// The climate modules' rules: the temperature sensor, which is also the thermostat (HVQ),
// and the thermostat display (HVW). Temperatures travel in half degrees: a byte v is v / 2 °C.

// --- Temperature sensor ------------------------------------------------------------------

// The four functions of the sensor, each with eight action slots: the comforts (8 to 15), the
// extra power (16 to 23), the minimum alarm (24 to 31) and the maximum alarm (32 to 39).
enum class ClimatePage { Comforts = 0, ExtraPower = 1, MinimumAlarm = 2, MaximumAlarm = 3 };
constexpr int kClimatePages = 4;
SlotRange climatePageRows(ClimatePage page);
// "ActionNr >=8 and ActionNr <= 15", ...
QString climatePageView(ClimatePage page);
// The page's radio button: "Comforts", "Extra vermogen", "Minimum Alarm", "Maximum Alarm".
QString climatePageCaption(ClimatePage page);
inline constexpr SlotRange kThermostatRows{8, 39};

// Slots 2 to 7 from the member's fields: 2 (0, measuring delay ModInfo5), 3 (0, positive
// deviation ModInfo10), 4 (negative deviation ModInfo9, extra power time ModInfo6), 5 (minimum
// alarm × 2, maximum alarm × 2: ModInfo7, ModInfo8), 6 (comfort 1, comfort 2), 7 (comfort 3,
// comfort 4): ModInfo1 to ModInfo4 in half degrees. The fields are checked before (the type's
// byteFields and thermostatProgramRefusal, the window where they are typed).
QList<SlotValue> thermostatFieldSlots(const ModuleMember& member);
// The highest alarm in whole degrees: it travels doubled in one byte.
constexpr int kHighestAlarm = 127;
// Why the member's fields cannot go into its image: a stored alarm (ModInfo7, ModInfo8)
// outside 0 to 127 would not fit its byte doubled; named with the member and the field, as
// the image's other refusals are. Empty when both fit.
QString thermostatProgramRefusal(const ModuleMember& member);
// The action rows 8 to 39; row 40 and the others write nothing.
QList<SlotValue> thermostatRowSlots(const ModuleMember& member, const ActionRow& row);

// The comfort temperatures as the window shows them (`ComfVal1` .. `ComfVal4`): ModInfo / 2
// in degrees, the user's decimal separator.
QStringList comfortValues(const ModuleMember& member, const QLocale& locale);
// The four comfort edits in degrees (the user's number format; a point is taken as well),
// each 0 to 127,5; the half degrees, × 2 rounded. The refusal names the comfort.
Result<QList<int>> comfortHalfDegrees(const QStringList& typed, const QLocale& locale);

// The sensor's settings as the installer types them (ModInfo5 to ModInfo10).
struct ThermostatSettings {
    int delay = 0;     // ModInfo5, "Meetvertraging"
    int extraTime = 0; // ModInfo6, "Extra vermogen"
    int minAlarm = 0;  // ModInfo7, "Minimum Alarm" (whole degrees)
    int maxAlarm = 0;  // ModInfo8, "Maximum Alarm"
    int negative = 0;  // ModInfo9, "Afwijking negatief" (half degrees)
    int positive = 0;  // ModInfo10, "Afwijking positief"
};
struct ThermostatTyped {
    QString delay, extraTime, minAlarm, maxAlarm, negative, positive;
};
// The caption that names a setting's field (ModInfo5 .. ModInfo10) in a refusal.
QString thermostatFieldCaption(int modInfo);
// Settings typed into the edits of these fields (ModInfo number, text): every one a whole
// number 0 to 255, the alarms (ModInfo7, ModInfo8) 0 to 127 as they travel doubled; all
// checked before anything is stored or sent, the refusal names the first field that is not.
Result<QList<int>> thermostatFields(const QList<std::pair<int, QString>>& typed);
// The six of them at once.
Result<ThermostatSettings> thermostatSettings(const ThermostatTyped& typed);
// The page whose group holds the field's edit: ModInfo6 the extra power page, ModInfo7 and
// ModInfo8 the alarm pages; none for the settings' fields (ModInfo5, 9, 10), shown on every
// page.
std::optional<ClimatePage> fieldPage(int modInfo);
// thermostatFields as the window checks them with a page shown (none: no page chosen yet):
// the refusal of a field whose edit that page hides says which page shows it.
Result<QList<int>> thermostatFieldsOnPage(const QList<std::pair<int, QString>>& typed,
                                          std::optional<ClimatePage> shown);
// The fields "Prog" reads besides the comforts on a page (extra power: ModInfo9 and ModInfo6,
// the alarm pages ModInfo7 and ModInfo8), and those "Prog instellingen" reads.
QList<int> pageFields(ClimatePage page);
inline const QList<int> kSettingsFields = {5, 10, 9, 6};
// The fields of the settings ("ModInfo5", value), ..., as the member stores them.
QList<std::pair<QString, int>> settingsFields(const ThermostatSettings& settings);
QList<std::pair<QString, int>> comfortFields(const QList<int>& halfDegrees);

// "Prog instellingen": slots 2, 3 and 4.
bus::Sequence thermostatSettingsProgram(const ModuleMember& member);
// "Prog" on a page: the page's own slots (comforts 6 and 7; extra power 4; an alarm page 5),
// then the rows given (the page's view) in ActionNr order. Slot 4 is written as "Prog
// instellingen" writes it, with the negative deviation, so neither button undoes the other.
bus::Sequence thermostatPageProgram(const ModuleMember& member, ClimatePage page,
                                    const QList<ActionRow>& rows);
// "Go" of comfort n (1..4): the command pair (10 + n, 0xE0), (A, 0xD0 + G).
constexpr int kComfortCodeBase = 10;
bus::Sequence comfortCommand(const ModuleMember& member, int n);

// The thermostat's direct set point: v = degrees x 2, truncated (a spinner's 21,5 is 43);
// (v, 0x70), (v, 0xC0), then (A, 0xB0 + G), the System telegram that names the thermostat.
int directSetPointByte(double degrees);
bus::Sequence directSetPoint(const ModuleMember& member, double degrees);

// The wait after a direct set point before the thermostat is asked again: due once, at the
// first look two or more seconds after the start (a late tick does not skip it).
class SetPointRefresh {
public:
    static constexpr qint64 kWaitMs = 2000;
    void start(qint64 nowMs) {
        m_startMs = nowMs;
        m_running = true;
    }
    bool isRunning() const { return m_running; }
    // True once, when the wait is over; the wait then ends.
    bool due(qint64 nowMs);

private:
    qint64 m_startMs = 0;
    bool m_running = false;
};

// --- Thermostat display ------------------------------------------------------------------

constexpr int kSensorLinkSlot = 2;
constexpr int kRelayLinkSlot = 3;
constexpr int kBacklightSlot = 4;
constexpr int kDisplayTextLength = 8;
// The six texts: "Comfort1" .. "Comfort4", "Man Temp", "Save" (0..5); `loc`, the slot before
// the text's four: 15, 19, 23, 27, 31, 35.
constexpr int kDisplayTexts = 6;
int displayTextLoc(int text);
// The choice's caption ("Comfort1", ..., "Man Temp", "Save").
QString displayTextCaption(int text);

// The text as the display stores it: blanks added up to eight characters; more than eight
// are refused (the display shows eight, and the row would keep what it never got).
Result<QString> displayText(const QString& typed);
// The text's four slots after `loc`: (code of character 2i - 1, code of character 2i) into
// loc + i, the low byte of each code, 0 sent as 32.
QList<SlotValue> displayTextSlots(int loc, const QString& padded);
// "Prog tekst".
bus::Sequence displayTextProgram(const ModuleMember& member, int loc, const QString& padded);

// Slot 2 the linked sensor, 3 the linked relay: (address, group) of the member the row's
// ActionID names (0, 0 when none); each text's four slots from its first row's DataName
// (16, 20, ... 36); every other row writes nothing.
QList<SlotValue> thermostatDisplayRowSlots(const ModuleMember& member, const ActionRow& row);
// Slot 4: the backlight timer (ModInfo1, 0).
QList<SlotValue> thermostatDisplayFieldSlots(const ModuleMember& member);
// "Prog instellingen" of a link: (address, group) into slot 2 or 3.
bus::Sequence displayLinkProgram(const ModuleMember& member, int slot, int address, int group);

// The display's command pairs: "?" of the sensor (2) and the relay (3), "BackL aan" 4,
// "BackL uit" 5, "Save C1" 7, "Save C2" 8, "Scroll op" 9, "Scroll af" 10, "Comfort1" to
// "Comfort4" 11 to 14, "Versie" 15, "Reboot" 16.
struct DisplayCommand {
    const char* name;
    const char* caption;
    int code;
};
const QList<DisplayCommand>& displayTestCommands();

} // namespace zvr::modules
