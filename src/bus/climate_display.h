#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::bus {

// The live display of a temperature sensor (thermostat), shared by its configuration window
// and the PC touch panel's climate screen. A sensor reports with three telegrams: a Value
// telegram (its temperature in half degrees, group 12 when below zero), a Pager telegram (its
// set point in half degrees, the active comfort 1 to 4 in the group) and a System telegram
// that names it (A, 0xB0 + G). The interpreter writes them into the display's fields as they
// come (`edValMsb`/`edValLsb`, `edSettMsb`/`edSettLsb`, `edValGr`/`edValAd`); the System
// telegram then asks for the reading (`ShowTemp`), which is shown only when it came from the
// selected sensor. After a reading the heating state is asked (data-select code 26): the
// module answers with a System telegram in group 15, (48, 0xBF) heating or (16, 0xBF) not.

// The data-select code of the heating state.
constexpr int kHeatingStateCode = 26;
constexpr int kHeatingOff = 16;
// The group of a Value telegram with a temperature below zero.
constexpr int kNegativeTemperatureGroup = 12;

// What the display shows of one report.
struct ClimateReading {
    QString temperature;            // "Temp.:" "-20,5" (the user's decimal separator)
    QString setPoint;               // "Instelling:" "20"
    QString comfort;                // "Comfort:" the comfort's name, or the Pager's group as text
    int comfortNumber = 0;          // the Pager's group (1..4 a comfort)
    int temperatureHalfDegrees = 0; // signed
    int setPointHalfDegrees = 0;
};

// Half degrees as degrees, in the shortest form ("20", "20,5").
QString halfDegreesText(int halfDegrees, const QLocale& locale);

// The heating state as "Toestand:" shows it: "16" is "Niet actief" (black), anything else
// "Actief" (red).
struct HeatingState {
    QString text;
    bool active = false;
};
HeatingState heatingState(const QString& edAskVW);

// A screen that shows the readings as well (the PC touch panel's climate screen): the window
// hands each reading on when such a screen exists.
class ClimateScreen {
public:
    virtual ~ClimateScreen() = default;
    virtual void showClimateReading(const ClimateReading& reading) = 0;
};

class ClimateLiveDisplay {
public:
    // `edSensGr`, `edSensAd`: the sensor whose reports are shown; earlier reports are
    // forgotten.
    void chooseSensor(int group, int address);
    bool hasSensor() const { return m_sensor.has_value(); }
    // `ComfortText1` .. `ComfortText4`.
    void setComfortNames(const QStringList& names) { m_names = names; }

    // The interpreter's fields, by name; false for a field that is not the display's.
    bool writeField(const QString& field, int value);

    // `ShowTemp`: the reading when the last System telegram came from the selected sensor;
    // none otherwise, and none for the System telegram that answered the heating state
    // request (a sensor at 15/16 would else take its own state reply for a report and ask
    // again without end).
    std::optional<ClimateReading> showTemp(const QLocale& locale);

    // `askVW` is sent: the state shows "Actief" until the reply comes ("0").
    void stateAsked();
    // The reply to it (`edAskVW`), written before the same telegram reaches `ShowTemp`.
    void stateAnswered(int value);
    const QString& askVW() const { return m_askVW; }

private:
    struct Pair {
        int group = -1;
        int byte = -1;
    };
    std::optional<Pair> m_sensor;
    Pair m_value;   // edValMsb, edValLsb
    Pair m_setting; // edSettMsb, edSettLsb
    Pair m_system;  // edValGr, edValAd
    QStringList m_names;
    QString m_askVW;
    bool m_stateAnswerPending = false; // the next ShowTemp is the state reply's
};

} // namespace zvr::bus
