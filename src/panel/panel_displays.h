#pragma once

#include "common/result.h"
#include "data/table.h"
#include "modules/old_display_module.h"
#include "panel/panel_buttons.h"
#include "panel/panel_memory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace zvr::panel {

// The panel's thermostat displays (`cdsGPNDisp`, rows 128..255 of the member). Display n (1..8)
// owns the 16 rows from B = 128 + 16 (n - 1) and uses the first 15: its place (B, with the keys
// screen's index in Function), regime 1's description (B+1..B+4), measured value's place (B+5),
// set value (B+6) and sensor (B+7), then the same for regime 2 (B+8..B+14). A row is programmed
// as (Aad, Agr + Function) at the position ActionNr (128..255) of page 105.
constexpr int kDisplays = 8;
constexpr int kDisplayPage = 105;
constexpr int kDisplayRowsUsed = 15;
constexpr int kDescriptionLength = 8;
constexpr int kHeating = 224;
constexpr int kCooling = 225;
constexpr int kMinSetValue = 1;
constexpr int kMaxSetValue = 40;
constexpr int kSensorPositionOffset = 30; // "Sensor op standaardlocatie"
constexpr int displayFirstRow(int display) {
    return 128 + 16 * (display - 1);
}

// The standard locations ("Locatie op het scherm"), in the list's order: the display's place
// and the measured value's place.
struct DisplayLocationPlaces {
    QString name; // "Linksboven" ...
    int displayBank = 0;
    int displayPosition = 0;
    int measuredBank = 0;
    int measuredPosition = 0;
};
const QList<DisplayLocationPlaces>& displayLocations();
// The location whose display position is `position`; -1 for none.
int locationOfPosition(int position);
// The corner of the display keys of a location (its index in the list).
DisplayLocation keysLocationOf(int location);

// One regime of the page.
struct DisplayRegime {
    QString description; // at most 8 characters
    QString setValue;    // 1..40
    bool heating = true; // "Verwarmen"; else "Koelen"
    QString sensorGroup = QStringLiteral("0");
    QString sensorAddress = QStringLiteral("0");
    QString sensorName;
    friend bool operator==(const DisplayRegime&, const DisplayRegime&) = default;
};

// The settings box of a display as the page shows it.
struct DisplayPage {
    bool active = false; // "Display actief?"
    int location = -1;   // index into displayLocations(); -1 none
    QString displayBank, displayPosition, displayScreen;
    QString measuredBank, measuredPosition, measuredScreen;
    int textScreen = -1; // "Tekst scherm 1".."8": 0..7; -1 none
    int keysScreen = 0;  // "Grafisch scherm 1".."16": 0..15
    std::array<DisplayRegime, 2> regimes;
    friend bool operator==(const DisplayPage&, const DisplayPage&) = default;
};
// A page before any display is read: regime 1 "Nacht" 16, regime 2 "Dag" 20, both heating.
DisplayPage defaultDisplayPage();
// Choosing a location fills both places (keeping their screen bytes); choosing a text screen t
// (index 0..7) sets both screen bytes to 15 + t.
void chooseLocation(DisplayPage& page, int location);
void chooseTextScreen(DisplayPage& page, int textScreen);
// "Sensor op standaardlocatie": the measured value's bank, its position + 30 and its screen
// byte (bank, position, screen), as texts.
QStringList sensorDefaultPlace(const DisplayPage& page);

// Algorithm 2: the page from the display's rows (a regime never stored keeps its defaults).
DisplayPage readDisplay(const data::Table& displays, const QString& memberId, int display);

// Algorithm 3: the rows B..B+14 from the page, every field checked before any row is written
// (the refusal names the first that is not). An inactive display gives the erased rows.
Result<QList<modules::RowWrite>> displayRowWrites(int display, const DisplayPage& page);
// An erased display: no target, off, Function, DataAd and DataGr 0, so each position of the
// display is programmed (0, 0).
QList<modules::RowWrite> erasedDisplayRows(int display);
// Stores the rows of a display (checked first; on a refusal nothing is changed).
Status storeDisplay(data::Table& displays, const QString& memberId, int display,
                    const DisplayPage& page);

// What erasing says and asks.
extern const QString kEraseDisplayWarning;
extern const QString kEraseDisplayQuestion;

// The position a display row is programmed into: (Aad, Agr + Function taken as a byte) at
// (bank 0, page 105, ActionNr).
PositionValue displayRowPosition(const modules::ActionRow& row);
// The member's display rows first..last as they stand (a missing row is left out).
QList<modules::ActionRow> displayRows(const data::Table& displays, const QString& memberId,
                                      int first, int last);
// The 15 positions of a display from its rows (45 telegrams); an error when the member has no
// rows for it.
Result<QList<PositionValue>> displayPositions(const data::Table& displays, const QString& memberId,
                                              int display);
Status checkDisplay(int display);

} // namespace zvr::panel
