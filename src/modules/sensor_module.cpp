/*
 * Turns sensor modules' member fields and action rows into slot values and bus sequences, checks
 * the installer's typed settings, and builds the label and read-back texts the sensor windows
 * show. Row rules share one test: a row gives its standard payload slots only inside the type's
 * row range, while field slots come from the member's ModInfo fields. Every typed setting goes
 * through byteSettings, so a refusal comes back before any writeValue sequence is built. The light
 * sensor maps each set point n to its value slot, row range and two fields by fixed arithmetic on
 * n.
 */
#include "modules/sensor_module.h"

#include "bus/sequences.h"

#include <QRegularExpression>

namespace zvr::modules {

namespace {

using bus::Telegram;

// Rows outside the range give no slots at all, so a detector row with ActionNr 16 or a wind row
// with ActionNr 17 writes nothing.
QList<SlotValue> standardRowWithin(const ModuleMember& member, const ActionRow& row,
                                   const SlotRange& rows) {
    if (!rows.contains(row.actionNr))
        return {};
    return slotsOfRow(PayloadKind::Standard, member, row);
}

// A whole number as the installer typed it; none for an empty or other text.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Only blank or whitespace text takes the default; text that is not a whole number, such as "abc",
// counts as 0.
int orDefault(const QString& text, int empty) {
    return text.trimmed().isEmpty() ? empty : wholeNumber(text).value_or(0);
}

} // namespace

// Stops at the first setting that is not a whole number in 0..255, so with "12", "300" the refusal
// names the second and no list is returned; text is trimmed first, so " 7 " is accepted.
Result<QList<int>> byteSettings(const QList<TypedSetting>& settings) {
    QList<int> values;
    for (const TypedSetting& s : settings) {
        const auto value = wholeNumber(s.text);
        if (!value || *value < 0 || *value > 255)
            return makeError(QStringLiteral("%1: '%2' is geen geheel getal van 0 tot 255; er is "
                                            "niets verzonden")
                                 .arg(s.caption, s.text));
        values << *value;
    }
    return values;
}

// --- Motion and voltage detector ---------------------------------------------------------

QList<SlotValue> detectorRowSlots(const ModuleMember& member, const ActionRow& row) {
    return standardRowWithin(member, row, kDetectorRows);
}

QList<SlotValue> detectorFieldSlots(const ModuleMember& member) {
    // The timer goes out with a second byte of 0, the same pair detectorTimer writes into this
    // slot.
    return {{kTimerSlot, Telegram::raw(member.modInfo(1), 0)}};
}

Result<bus::Sequence> detectorTimer(const ModuleMember& member, const QString& timerText) {
    // A one-setting list, so the refusal names "Timer" and no sequence is built for text such as
    // "256" or "".
    const auto values = byteSettings({{QStringLiteral("Timer"), timerText}});
    if (!values)
        return values.error();
    return writeValue(member, values->first(), 0, kTimerSlot);
}

QString timerUnit(bool minutes) {
    return minutes ? QStringLiteral("Min") : QStringLiteral("Sec");
}

std::optional<std::array<bool, 4>> andInputsShown(const QString& text) {
    // Exactly "0" to "15", as the module sends it.
    static const QRegularExpression exact(QStringLiteral("^(0|[1-9]|1[0-5])$"));
    // The pattern refuses text that toInt would accept, such as "05", " 5" or "+5", so only the
    // module's own form changes the labels.
    if (!exact.match(text).hasMatch())
        return std::nullopt;
    // Bit 0 drives the first label: "5" gives true, false, true, false.
    const int value = text.toInt();
    return std::array<bool, 4>{(value & 1) != 0, (value & 2) != 0, (value & 4) != 0,
                               (value & 8) != 0};
}

std::optional<bool> andStateShown(const QString& text) {
    if (text == QString::number(kAndActive))
        return true;
    if (text == QString::number(kAndNotActive))
        return false;
    return std::nullopt;
}

QString andInputDigits(int value) {
    QString digits;
    // Bit 0 is printed first, so 5 prints "1010" and 8 prints "0001".
    for (int bit = 0; bit < 4; ++bit)
        digits += (value >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    return digits;
}

QString andStateText(int value) {
    if (value == kAndActive)
        return QStringLiteral("actief");
    if (value == kAndNotActive)
        return QStringLiteral("niet actief");
    // Any value other than the two states prints as its number, e.g. "32".
    return QString::number(value);
}

// --- Wind sensor -------------------------------------------------------------------------

QList<SlotValue> windRowSlots(const ModuleMember& member, const ActionRow& row) {
    return standardRowWithin(member, row, kWindRows);
}

QList<SlotValue> windFieldSlots(const ModuleMember& member) {
    // Slot 3 takes the opening tolerance first (ModInfo4, then ModInfo3), the same byte order
    // windProgram writes.
    return {{2, Telegram::raw(member.modInfo(1), member.modInfo(2))},
            {3, Telegram::raw(member.modInfo(4), member.modInfo(3))}};
}

Result<WindSettings> windSettings(const QString& pulses, const QString& period,
                                  const QString& closeTol, const QString& openTol) {
    // All four are checked before the struct is filled; the first failing edit, in this order, is
    // the one named.
    const auto values = byteSettings({{QStringLiteral("Aantal Pulsen"), pulses},
                                      {QStringLiteral("Meetperiode"), period},
                                      {QStringLiteral("Tolerantie sluiten"), closeTol},
                                      {QStringLiteral("Tolerantie openen"), openTol}});
    if (!values)
        return values.error();
    return WindSettings{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
}

bus::Sequence windProgram(const ModuleMember& member, const WindSettings& s) {
    return writeValue(member, s.pulses, s.period, 2) + writeValue(member, s.openTol, s.closeTol, 3);
}

WindLabels windLabels(const QString& pulsesText, const QString& periodText,
                      const QString& closeText, const QString& openText) {
    // The fields may hold any whole number (typed, or read from the members file), so the
    // labels compute in 64 bits: no product or quotient of two such numbers overflows there.
    const qint64 pulses = orDefault(pulsesText, 48);
    const qint64 period = orDefault(periodText, 3);
    const qint64 closeTol = orDefault(closeText, 10);
    const qint64 openTol = orDefault(openText, 2);
    WindLabels labels;
    // With empty edits the defaults 48, 3, 10, 2 give 48 / 3 / 2 = 8 rotations a second and 48 / 3
    // x 1.875 = 30 km/h; a zero pulse count or period leaves both optional labels unset, so
    // neither division runs.
    if (pulses != 0 && period != 0) {
        labels.rotations = QStringLiteral("%1 omwentelingen/sec.").arg(pulses / period / 2);
        labels.speed = QStringLiteral("+/- %1 Km/uur.")
                           .arg(QString::number(double(pulses) / double(period) * 1.875, 'g', 10));
    }
    // Closing time is closing tolerance times period: 10 x 3 = 30 seconds with the defaults.
    labels.closing = QStringLiteral("Automatisch sluiten bij%1 sec meer wind dan voorzien.")
                         .arg(closeTol * period);
    // (opening tolerance x period x 10) div 60 is (opening tolerance x period) div 6, truncated
    // the same way, without the factor 10 that could leave 64 bits.
    labels.opening =
        QStringLiteral("Automatische opening na meer dan %1 minuten minder wind dan voorzien.")
            .arg(openTol * period / 6);
    return labels;
}

// --- Light sensor ------------------------------------------------------------------------

int setPointValueSlot(int n) {
    // Set point 1 keeps its value in slot 4, set point 8 in 11 x 7 + 4 = 81.
    return 11 * (n - 1) + 4;
}

SlotRange setPointRows(int n) {
    // Set point 1 gets rows 5 to 12 and set point 2 rows 16 to 23, so slots 13 and 14 belong to no
    // set point.
    const int b = 11 * (n - 1);
    return {b + 5, b + 12};
}

QString setPointView(int n) {
    const SlotRange rows = setPointRows(n);
    // The row filter for set point n, e.g. "ActionNr >=5 and ActionNr <= 12" for n = 1.
    return QStringLiteral("ActionNr >=%1 and ActionNr <= %2").arg(rows.first).arg(rows.last);
}

int setPointLowField(int n) {
    // Set point 1 uses ModInfo1 and ModInfo2, set point 8 ModInfo15 and ModInfo16, leaving
    // ModInfo17 for the interval.
    return 2 * n - 1;
}

int setPointHighField(int n) {
    return 2 * n;
}

Level levelOf(int position) {
    // The position is first held to 0..1023; 700 splits into low 188 and high 2, and 1023 into 255
    // and 3.
    const int p = qBound(0, position, kMaxLevel);
    return {p % 256, p / 256};
}

Level setPoint(const ModuleMember& member, int n) {
    return {member.modInfo(setPointLowField(n)), member.modInfo(setPointHighField(n))};
}

QList<SlotValue> lightRowSlots(const ModuleMember& member, const ActionRow& row) {
    // A row is kept only if some set point's row range holds it; value slots such as 4 or 15 and
    // the gaps between ranges give nothing.
    for (int n = 1; n <= kSetPoints; ++n) {
        if (setPointRows(n).contains(row.actionNr))
            return slotsOfRow(PayloadKind::Standard, member, row);
    }
    return {};
}

QList<SlotValue> lightFieldSlots(const ModuleMember& member) {
    // Slot 2 holds the interval with a zero second byte, then one value slot per set point
    // follows.
    QList<SlotValue> written = {{2, Telegram::raw(member.modInfo(kIntervalField), 0)}};
    for (int n = 1; n <= kSetPoints; ++n) {
        const Level level = setPoint(member, n);
        written << SlotValue{setPointValueSlot(n), Telegram::raw(level.low, level.high)};
    }
    return written;
}

bus::Sequence setPointProgram(const ModuleMember& member, int n, const QList<ActionRow>& rows) {
    const Level level = setPoint(member, n);
    // The value goes out before the rows; rows outside set point n's range are skipped and the
    // rest keep the order of the given list.
    bus::Sequence out = writeValue(member, level.low, level.high, setPointValueSlot(n));
    for (const ActionRow& row : rows) {
        if (setPointRows(n).contains(row.actionNr))
            out += programRow(PayloadKind::Standard, member, row);
    }
    return out;
}

std::optional<Level> measuredLevel(const QString& lowText, const QString& highText) {
    const auto low = wholeNumber(lowText);
    const auto high = wholeNumber(highText);
    // The high part stops at 3 because a level goes up to 1023 = 255 + 256 x 3; blank or
    // non-numeric text in either field gives none.
    if (!low || !high || *low < 0 || *low > 255 || *high < 0 || *high > 3)
        return std::nullopt;
    return Level{*low, *high};
}

QString intervalLabel(int steps, const QLocale& locale) {
    // Steps of 2.5 seconds: 3 steps give 7.5, written with the locale's decimal separator, such as
    // "7,5" in a Dutch locale.
    return QStringLiteral("Meting om de %1 sec.")
        .arg(locale.toString(steps * 2.5, 'g', QLocale::FloatingPointShortest));
}

Result<bus::Sequence> lightInterval(const ModuleMember& member, const QString& intervalText) {
    const auto values = byteSettings({{QStringLiteral("Timer voor de meting"), intervalText}});
    if (!values)
        return values.error();
    // Writes the interval into slot 2 with a zero second byte, the slot and form lightFieldSlots
    // builds from ModInfo17.
    return writeValue(member, values->first(), 0, 2);
}

} // namespace zvr::modules
