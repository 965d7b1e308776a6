#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The older generation's temperature sensor, thermostat display and music display. The two
// displays keep raw stored telegrams ("DATAW" rows, (DataAd, DataGr)) in one shared table: texts
// two characters a row, set values, the deviation and the fixed telegrams of a regime; the pages
// the windows show are read back from those rows.

// What storing writes into one row of the member: the fields, posted together.
struct RowWrite {
    int actionNr = 0;
    QList<std::pair<QString, QVariant>> fields;
    friend bool operator==(const RowWrite&, const RowWrite&) = default;
};
// Writes each row of the member (a missing row is added) and posts it, in order; the first
// refusal stops, naming the row. The table's view filter is as before afterwards.
Status storeRowWrites(data::Table& actions, const QString& memberId, const QList<RowWrite>& writes);

// The system function (176) a display's link row stores with the linked member.
constexpr int kOldDisplayLinkFunction = 176;

// The four rows of an eight-character text from firstRow on: the text padded with blanks, two
// characters a row as (code, code), each the low eight bits of the character; DataName the two
// characters.
QList<RowWrite> oldTextRows(int firstRow, const QString& text);
// The text of four rows from firstRow on (the characters of DataAd, DataGr in turn); a missing
// row and a code 0 (a row never stored) give nothing.
QString oldTextOf(const QList<ActionRow>& rows, int firstRow);

// --- Thermostat display ------------------------------------------------------------------

constexpr int kOldDisplayRegimes = 5;
// The deviation's row; rows 2 and 4 around it stay empty.
constexpr int kDeviationRow = 3;
// Regime k (1..5) takes the ten rows from 5 + 12 (k - 1): its text, set value, sensor link and
// four fixed telegrams.
int regimeBase(int regime);
SlotRange regimeRows(int regime);
int regimeLinkRow(int regime);

// What the installer fills in for a regime.
struct Regime {
    QString description; // at most eight characters
    int setValue = 16;   // whole degrees
    bool cooling = false;
    QString sensorId; // the linked sensor's MemberID; empty: none
    friend bool operator==(const Regime&, const Regime&) = default;
};
// The set value's range (the window's up-down).
constexpr int kSetValueMin = 5;
constexpr int kSetValueMax = 35;
// The regime as typed, every value checked before anything is stored: the description at most
// eight characters, the set value a whole number from 5 to 35. The refusal names the field.
Result<Regime> typedRegime(const QString& description, const QString& setValue, bool cooling,
                           const QString& sensorId);
// The mode the regime's boxes choose: heating (DataGr 0) only with "Verwarmen" ticked;
// cooling (1) with "Koelen" ticked or with neither box ticked.
bool regimeCooling(bool heatingTicked);
// "Bewaren" of a regime: the rows b to b + 9, in order.
QList<RowWrite> regimeWrites(int regime, const Regime& values);
// The regime as its rows hold it (the set value halved, toward zero; cooling when DataGr is not
// 0; the link row's ActionID).
Regime regimeOf(const QList<ActionRow>& rows, int regime);

// The deviation list: "3", "2.5", ... "0" ... "-3".
const QStringList& deviationItems();
// "Bewaren" of the deviation: row 2 emptied, row 3 the deviation, row 4 emptied. Refused for a
// text that is not one of the list's items (nothing stored).
Result<QList<RowWrite>> deviationWrites(const QString& item);
// The list item row 3 holds ("-" for DataGr 2, then DataAd / 2 with "." as decimal point).
QString deviationItemOf(const QList<ActionRow>& rows);

// The display's test buttons: each clears the bus monitor and sends (code, 0xE0), (A, 0xD0 + G).
struct OldDisplayTest {
    QString name;    // "btnPlusHalf"
    QString caption; // "+ 0.5°C"
    QString hint;
    int code = 0;
};
const QList<OldDisplayTest>& oldDisplayTests();
// "Test streefwaarde": range 1 to 45.
constexpr int kTestSetValueMin = 1;
constexpr int kTestSetValueMax = 45;
// (value x 2, 0x70), (12, 0xE0), (A, 0xD0 + G).
bus::Sequence displaySetValueTest(const ModuleMember& member, int value);

// --- Music display -----------------------------------------------------------------------

// The amplifier link's row.
constexpr int kOldAmplifierRow = 2;
// The seven texts: "Uit", "Kanaal 1" ... "Kanaal 4", "Vol op", "Vol af"; text i in the four
// rows from 5 + 5 i.
constexpr int kOldMusicTexts = 7;
QString oldMusicTextCaption(int text);
int oldMusicTextRow(int text);
// "Bewaren" programs rows 2 to 38.
inline constexpr SlotRange kOldMusicProgrammed{2, 38};

struct MusicDisplayPage {
    QString amplifierId;
    QStringList texts; // seven
    friend bool operator==(const MusicDisplayPage&, const MusicDisplayPage&) = default;
};
// Every text at most eight characters (the refusal names it), checked before anything is
// stored.
Status checkMusicDisplayPage(const MusicDisplayPage& page);
// "Bewaren": row 2 the link, then each text's four rows.
QList<RowWrite> musicDisplayWrites(const MusicDisplayPage& page);
MusicDisplayPage musicDisplayOf(const QList<ActionRow>& rows);

// The displays' slot images. The thermostat display: a row that is on writes its stored
// telegram (the rows "Bewaren" stored); an unused row writes nothing. The music display: rows 2
// to 38 as "Bewaren" programs them, off rows as (0, 0).
QList<SlotValue> oldDisplayRowSlots(const ModuleMember& member, const ActionRow& row);
QList<SlotValue> oldMusicDisplayRowSlots(const ModuleMember& member, const ActionRow& row);

// --- Temperature sensor ------------------------------------------------------------------

// Slot 2: (ModInfo1 "Herhalingsfreq(sec)", ModInfo2 "Delta T").
constexpr int kOldSensorSettingsSlot = 2;
inline constexpr SlotRange kOldHeatingRows{4, 15};
inline constexpr SlotRange kOldCoolingRows{18, 29};
// The views of "Verwarmen" and "Koelen".
QString oldSensorView(bool cooling);
// Heating and cooling rows as their payload, an off row as (255, 255); slot 2 comes from the
// member's fields; other rows write nothing.
QList<SlotValue> oldSensorRowSlots(const ModuleMember& member, const ActionRow& row);
QList<SlotValue> oldSensorFieldSlots(const ModuleMember& member);
// "Prog instellingen": both values checked (0 to 255), then (A, 0xF0 + G), (freq, delta), (2, 0).
Result<bus::Sequence> oldSensorSettings(const ModuleMember& member, const QString& frequency,
                                        const QString& delta);
// "Test Streefwaarde" (0 to 100): (value x 2, 0xE0), (A, 0xD0 + G).
bus::Sequence oldSensorSetValueTest(const ModuleMember& member, int value);

} // namespace zvr::modules
