/*
 * Turns the sensor telegrams that the interpreter writes into named fields into a shown reading.
 * writeField stores each value in one of three group/byte pairs or records the heating-state
 * reply. showTemp then builds a reading only when the System pair matches the chosen sensor and
 * the call does not follow a state reply.
 */
#include "bus/climate_display.h"

#include <algorithm>
#include <utility>

namespace zvr::bus {

QString halfDegreesText(int halfDegrees, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Format 'g' with precision 10 drops trailing zeros: 41 half degrees gives 20.5, shown as
    // "20,5" under a comma locale, and 40 gives "20".
    return plain.toString(halfDegrees / 2.0, 'g', 10);
}

HeatingState heatingState(const QString& edAskVW) {
    if (edAskVW == QString::number(kHeatingOff))
        return {QStringLiteral("Niet actief"), false};
    return {QStringLiteral("Actief"), true};
}

void ClimateLiveDisplay::chooseSensor(int group, int address) {
    m_sensor = Pair{group, address};
    m_value = {};
    m_setting = {};
    m_system = {};
    m_stateAnswerPending = false;
}

bool ClimateLiveDisplay::writeField(const QString& field, int value) {
    struct Target {
        const char* name;
        int Pair::*part;
        Pair ClimateLiveDisplay::*pair;
    };
    // A member-pointer table: each field name picks which pair, and which half of it, receives the
    // value.
    static const Target targets[] = {
        {"edValMsb", &Pair::group, &ClimateLiveDisplay::m_value},
        {"edValLsb", &Pair::byte, &ClimateLiveDisplay::m_value},
        {"edSettMsb", &Pair::group, &ClimateLiveDisplay::m_setting},
        {"edSettLsb", &Pair::byte, &ClimateLiveDisplay::m_setting},
        {"edValGr", &Pair::group, &ClimateLiveDisplay::m_system},
        {"edValAd", &Pair::byte, &ClimateLiveDisplay::m_system},
    };
    for (const Target& t : targets) {
        if (field == QLatin1String(t.name)) {
            (this->*t.pair).*t.part = value;
            return true;
        }
    }
    if (field == QLatin1String("edAskVW")) {
        stateAnswered(value);
        return true;
    }
    return false;
}

std::optional<ClimateReading> ClimateLiveDisplay::showTemp(const QLocale& locale) {
    // The flag is cleared as it is read, so only the one showTemp that follows stateAnswered is
    // skipped.
    if (std::exchange(m_stateAnswerPending, false))
        return std::nullopt;
    if (!m_sensor || m_system.group != m_sensor->group || m_system.byte != m_sensor->byte)
        return std::nullopt;
    ClimateReading r;
    const bool negative = m_value.group == kNegativeTemperatureGroup;
    // A negative byte (an unset field holds -1) counts as 0. With group 12 and byte 41 the reading
    // is -41 half degrees, with text "-20,5".
    const int value = std::max(m_value.byte, 0);
    r.temperatureHalfDegrees = negative ? -value : value;
    r.temperature = (negative ? QStringLiteral("-") : QString()) + halfDegreesText(value, locale);
    r.setPointHalfDegrees = std::max(m_setting.byte, 0);
    r.setPoint = halfDegreesText(r.setPointHalfDegrees, locale);
    r.comfortNumber = std::max(m_setting.group, 0);
    r.comfort = QString::number(r.comfortNumber);
    // Comfort 2 with four names shows the second name; 0, 5 or a number beyond the names given
    // stays as its digits.
    if (r.comfortNumber >= 1 && r.comfortNumber <= 4 && r.comfortNumber <= m_names.size())
        r.comfort = m_names.at(r.comfortNumber - 1);
    return r;
}

void ClimateLiveDisplay::stateAsked() {
    m_askVW = QStringLiteral("0");
    m_stateAnswerPending = false;
}

void ClimateLiveDisplay::stateAnswered(int value) {
    m_askVW = QString::number(value);
    m_stateAnswerPending = true;
}

} // namespace zvr::bus
