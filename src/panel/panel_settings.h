#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "panel/panel_memory.h"

#include <QList>
#include <QString>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::panel {

// The panel's settings rows (`cdsGPNSettings`, ActionNr 2..99): the start screens in rows 2
// and 3, and per sensor s (1..16) a block of six rows from 4 + 6 (s - 1): the sensor member,
// the places of its measured and its set value, a closing row, and two rows not used here.
constexpr int kStartRow = 2;
constexpr int kFixedStartRow = 3;
constexpr int kSensors = 16;
constexpr int kSensorFunction = 176; // System
constexpr int sensorFirstRow(int sensor) {
    return 4 + 6 * (sensor - 1);
}
// The views of the tabs: "ActionNr = 2 or ActionNr = 3"; "ActionNr >= 4 and ActionNr <= 9".
QString startView();
QString sensorView(int sensor);

// What "Bewaren" writes into one settings row: always a raw row ("DATAW").
struct SettingsRowValues {
    int actionNr = 0;
    int dataAd = 0;
    int dataGr = 0;
    std::optional<int> function;     // kept when none
    std::optional<QString> dataName; // kept when none
    friend bool operator==(const SettingsRowValues&, const SettingsRowValues&) = default;
};

// The start rows from the lists' indexes ("Gr1" 0 .. "Gr16" 15, "Tx1" 0 .. "Tx16" 15): row 2
// (g, 144 + t) and the fixed row 3 (3, 2).
QList<SettingsRowValues> startRows(int graphicIndex, int textIndex);

// The sensor box as typed: the sensor (group, address, name), the measured value's place
// (bank "0" or "128", position, screen byte) and the set value's place.
struct SensorFields {
    QString gs1, as1, ts1;
    QString bs1, ps1, ss1;
    QString bi1, pi1, si1;
    friend bool operator==(const SensorFields&, const SensorFields&) = default;
};
// "Wis sensor": every number "0", the name "---".
SensorFields clearedSensor();

// The sensor block's rows 1..4 from the box: every field checked before anything is stored
// (a group 0..15, an address and positions 0..255, a bank 0 or 128, bank + screen byte at
// most 255); the refusal names the first field that is not.
Result<QList<SettingsRowValues>> sensorRows(int sensor, const SensorFields& box);

// One settings row as it stands (the derived target included).
struct SettingsRow {
    modules::ActionRow row;
    QString aName;
    QString dataName;
};
// The member's settings rows first..last (in ActionNr order), read without moving the
// cursor and whatever the view shows; a missing row is left out.
QList<SettingsRow> settingsRows(const data::Table& settings, const QString& memberId, int first,
                                int last);

// The sensor box from the first three rows of a sensor block (*Showing a tab*).
SensorFields sensorBoxOf(const QList<SettingsRow>& blockRows);

// Stores the values into the member's rows (each row found by its ActionNr; ActionID
// "DATAW"); an error naming the row when one is missing or refused, before any is changed.
Status storeSettingsRows(data::Table& settings, const QString& memberId,
                         const QList<SettingsRowValues>& values);

// The slot a settings row writes: ActionNr, (Aad, Agr + Function taken as a byte), whatever
// On_Off holds.
modules::SlotValue settingsSlot(const modules::ActionRow& row);
// The slots of the rows as panel positions (bank 0, page 0).
QList<PositionValue> settingsPositions(const QList<modules::ActionRow>& rows);
// Each row programmed: (A, 0xF0 + G), (Aad, Agr + Function), (ActionNr, 0).
bus::Sequence programSettingsRows(const modules::ModuleMember& member,
                                  const QList<modules::ActionRow>& rows);

// "Koppel disp1": the measured value's place and the sensor of display 1 (rows B + 5 and
// B + 7 of the display table, B = 128), as the display window stores them: the place as
// (position, bank + screen byte), the sensor with its plain group. The set value's place is
// kept. An error when display 1 has no such rows.
Result<SensorFields> coupleDisplay1(const data::Table& displays, const QString& memberId,
                                    const SensorFields& box);

} // namespace zvr::panel
