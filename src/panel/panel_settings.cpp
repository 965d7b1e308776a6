/*
 * Converts the touchscreen's settings between the typed fields of its tabs, the rows of the
 * settings table, and the bus telegrams that program them. sensorRows and startRows check the
 * typed input and produce SettingsRowValues. storeSettingsRows writes those values into existing
 * rows, found through the cdsGPNSettings key index. In the other direction, settingsRows and
 * sensorBoxOf read rows back into the fields, and coupleDisplay1 copies display 1's place and
 * sensor from the display table. Every stored row is marked "DATAW". settingsSlot and
 * programSettingsRows send each row as a raw slot value.
 */
#include "panel/panel_settings.h"

#include "data/table.h"
#include "modules/sensor_module.h"
#include "panel/panel_memory.h"

namespace zvr::panel {

namespace {

// The ActionID that storeSettingsRows writes into every row it changes.
const QString kDataW = QStringLiteral("DATAW");
const QString kSettingsIndex = QStringLiteral("cdsGPNSettings");
const QString kDisplayIndex = QStringLiteral("cdsGPNDispIndex");
// Base ActionNr of display 1's rows in the display table. Rows 128 + 5 and 128 + 7 are used below.
constexpr int kDisplay1 = 128;

int intAt(const data::Table& t, data::RowId id, const QString& column) {
    // QVariant::toInt gives 0 for an empty or non-numeric value, so such fields read as 0.
    return t.rowValue(id, column).toInt();
}

SettingsRow rowOf(const data::Table& t, data::RowId id) {
    SettingsRow s;
    modules::ActionRow& r = s.row;
    r.actionNr = intAt(t, id, QStringLiteral("ActionNr"));
    r.onOff = t.rowValue(id, QStringLiteral("On_Off")).toBool();
    r.actionId = t.rowValue(id, QStringLiteral("ActionID")).toString();
    r.function = intAt(t, id, QStringLiteral("Function"));
    r.aad = intAt(t, id, QStringLiteral("Aad"));
    r.agr = intAt(t, id, QStringLiteral("Agr"));
    r.dataAd = intAt(t, id, QStringLiteral("DataAd"));
    r.dataGr = intAt(t, id, QStringLiteral("DataGr"));
    s.aName = t.rowValue(id, QStringLiteral("AName")).toString();
    s.dataName = t.rowValue(id, QStringLiteral("DataName")).toString();
    return s;
}

// A place read from a stored row: the position, and the bank and screen byte of DataGr.
void placeOf(const SettingsRow& r, QString& bank, QString& position, QString& screenByte) {
    // In a stored row, DataGr holds bank plus screen byte, and splitBankByte separates the two
    // again.
    const auto [b, screen] = splitBankByte(r.row.dataGr);
    bank = QString::number(b);
    position = QString::number(r.row.dataAd);
    screenByte = QString::number(screen);
}

} // namespace

QString startView() {
    return QStringLiteral("ActionNr = 2 or ActionNr = 3");
}

QString sensorView(int sensor) {
    // For sensor 1, first is 4 and the view is ActionNr 4..9. For sensor 16 it is 94..99, so each
    // view spans the whole six-row block.
    const int first = sensorFirstRow(sensor);
    return QStringLiteral("ActionNr >= %1 and ActionNr <= %2").arg(first).arg(first + 5);
}

QList<SettingsRowValues> startRows(int graphicIndex, int textIndex) {
    // For Gr3 (index 2) and Tx5 (index 4), row 2 gets DataAd 2 and DataGr 148. Function and
    // DataName are left unset, so the rows keep them.
    return {{kStartRow, graphicIndex, 144 + textIndex, std::nullopt, std::nullopt},
            {kFixedStartRow, 3, 2, std::nullopt, std::nullopt}};
}

SensorFields clearedSensor() {
    const QString zero = QStringLiteral("0");
    // Sets group and address to "0", the name to "---", and all six place fields to "0".
    return {zero, zero, QStringLiteral("---"), zero, zero, zero, zero, zero, zero};
}

Result<QList<SettingsRowValues>> sensorRows(int sensor, const SensorFields& box) {
    if (sensor < 1 || sensor > kSensors)
        return makeError(QStringLiteral("Sensor %1 bestaat niet (1 tot 16).").arg(sensor));
    // The eight fields are turned into bytes in this order: index 0 group, 1 address, 2..4 the
    // measured value's bank, position and screen, and 5..7 the set value's. Each label names its
    // field in the refusal when a value is rejected.
    const auto bytes = modules::byteSettings({{QStringLiteral("Groep"), box.gs1},
                                              {QStringLiteral("Adres"), box.as1},
                                              {QStringLiteral("Bank (gemeten waarde)"), box.bs1},
                                              {QStringLiteral("Positie (gemeten waarde)"), box.ps1},
                                              {QStringLiteral("Scherm (gemeten waarde)"), box.ss1},
                                              {QStringLiteral("Bank (instelling)"), box.bi1},
                                              {QStringLiteral("Positie (instelling)"), box.pi1},
                                              {QStringLiteral("Scherm (instelling)"), box.si1}});
    if (!bytes)
        return bytes.error();
    const int group = bytes->at(0);
    const int address = bytes->at(1);
    // Only groups 0..15 are accepted.
    if (group > 15)
        return makeError(QStringLiteral("Groep: '%1' is geen groep van 0 tot 15; er is niets "
                                        "bewaard of verzonden")
                             .arg(box.gs1));
    const struct {
        const char* what;
        int bank;
        int screenByte;
    } places[] = {{"gemeten waarde", bytes->at(2), bytes->at(4)},
                  {"instelling", bytes->at(5), bytes->at(7)}};
    for (const auto& p : places) {
        // Both places are checked before any row is built, so one bad place refuses the whole
        // block.
        if (p.bank != 0 && p.bank != 128)
            return makeError(QStringLiteral("Bank (%1): %2 is geen bank (0 of 128); er is niets "
                                            "bewaard of verzonden")
                                 .arg(QLatin1String(p.what))
                                 .arg(p.bank));
        // The bank and screen byte are stored together in one DataGr, which must not exceed 255;
        // bank 128 allows screen bytes up to 127.
        if (p.bank + p.screenByte > 255)
            return makeError(QStringLiteral("Scherm (%1): bank %2 + %3 is meer dan 255; er is "
                                            "niets bewaard of verzonden")
                                 .arg(QLatin1String(p.what))
                                 .arg(p.bank)
                                 .arg(p.screenByte));
    }
    const int first = sensorFirstRow(sensor);
    // For sensor 2 (first row 10), a measured value at position 40 with bank 128 and screen 5
    // gives row 11 = (40, 133). Only rows first..first + 3 are written, and the block's last two
    // rows are untouched.
    return QList<SettingsRowValues>{
        {first, address, group, kSensorFunction, box.ts1},
        {first + 1, bytes->at(3), bytes->at(2) + bytes->at(4), std::nullopt, std::nullopt},
        {first + 2, bytes->at(6), bytes->at(5) + bytes->at(7), std::nullopt, std::nullopt},
        {first + 3, 5, 14, std::nullopt, std::nullopt}};
}

QList<SettingsRow> settingsRows(const data::Table& settings, const QString& memberId, int first,
                                int last) {
    QList<SettingsRow> rows;
    for (int n = first; n <= last; ++n) {
        // Each ActionNr is looked up on its own through the key index, so neither the view nor the
        // cursor matters. A missing row is skipped, and the list can then be shorter than last -
        // first + 1.
        if (const data::RowId id = settings.findKey(kSettingsIndex, {memberId, n}); id != 0)
            rows << rowOf(settings, id);
    }
    return rows;
}

SensorFields sensorBoxOf(const QList<SettingsRow>& blockRows) {
    // Starting from the cleared values, any row absent from the list leaves its fields as "0" and
    // "---".
    SensorFields box = clearedSensor();
    if (!blockRows.isEmpty()) {
        box.as1 = QString::number(blockRows[0].row.aad);
        box.gs1 = QString::number(blockRows[0].row.agr);
        box.ts1 = blockRows[0].aName;
    }
    if (blockRows.size() > 1)
        placeOf(blockRows[1], box.bs1, box.ps1, box.ss1);
    if (blockRows.size() > 2)
        placeOf(blockRows[2], box.bi1, box.pi1, box.si1);
    return box;
}

Status storeSettingsRows(data::Table& settings, const QString& memberId,
                         const QList<SettingsRowValues>& values) {
    if (!settings.isOpen())
        return makeError(QStringLiteral("%1 is niet open").arg(settings.componentName()));
    // A pending edit is posted first rather than dropped, and a failed post stops the store before
    // anything is changed.
    if (settings.isEditing()) {
        if (const Status posted = settings.post(); !posted)
            return posted;
    }
    QList<data::RowId> ids;
    // All target rows are found before the first edit, so a missing row refuses the store with
    // nothing changed.
    for (const SettingsRowValues& v : values) {
        const data::RowId id = settings.findKey(kSettingsIndex, {memberId, v.actionNr});
        if (id == 0)
            return makeError(QStringLiteral("Rij %1 van het touchscreen ontbreekt; er is niets "
                                            "bewaard of verzonden")
                                 .arg(v.actionNr));
        ids << id;
    }
    const data::Bookmark current = settings.bookmark();
    const bool filtered = settings.isFiltered();
    // The filter is switched off so that gotoRow can reach rows the current view hides. The filter
    // and cursor position are restored afterwards.
    settings.setFiltered(false);
    Status result;
    for (qsizetype i = 0; i < values.size() && result; ++i) {
        const SettingsRowValues& v = values[i];
        if (!settings.gotoRow(ids[i]) || !settings.edit()) {
            result = makeError(settings.errorString());
            break;
        }
        // The && chain stops at the first refused setValue, and its error is reported.
        bool set = settings.setValue(QStringLiteral("ActionID"), kDataW) &&
                   settings.setValue(QStringLiteral("DataAd"), v.dataAd) &&
                   settings.setValue(QStringLiteral("DataGr"), v.dataGr);
        if (v.function)
            set = set && settings.setValue(QStringLiteral("Function"), *v.function);
        if (v.dataName)
            set = set && settings.setValue(QStringLiteral("DataName"), *v.dataName);
        if (!set) {
            result = makeError(settings.errorString());
            // The open edit is cancelled so the failed row keeps its old values. The loop stops at
            // the first failure.
            settings.cancel();
            break;
        }
        result = settings.post();
        if (!result)
            settings.cancel();
    }
    settings.setFiltered(filtered);
    // A bookmark of 0 means there was no position to return to.
    if (current != 0)
        settings.gotoBookmark(current);
    return result;
}

modules::SlotValue settingsSlot(const modules::ActionRow& row) {
    // The function is added to Agr. A sensor row with group 3 and function 176 is sent as (Aad,
    // 179).
    return {row.actionNr, bus::Telegram::raw(row.aad, row.agr + row.function)};
}

QList<PositionValue> settingsPositions(const QList<modules::ActionRow>& rows) {
    QList<PositionValue> out;
    for (const modules::ActionRow& row : rows) {
        const modules::SlotValue slot = settingsSlot(row);
        // Every settings slot is addressed with bank 0 and page 0, with the ActionNr as the slot.
        out.append({{0, 0, slot.slot}, slot.stored});
    }
    return out;
}

bus::Sequence programSettingsRows(const modules::ModuleMember& member,
                                  const QList<modules::ActionRow>& rows) {
    return writePositions(member.group(), member.address(), settingsPositions(rows));
}

Result<SensorFields> coupleDisplay1(const data::Table& displays, const QString& memberId,
                                    const SensorFields& box) {
    // Both rows must exist, or nothing is coupled and the box is returned unchanged only through
    // the error.
    const data::RowId place = displays.findKey(kDisplayIndex, {memberId, kDisplay1 + 5});
    const data::RowId sensor = displays.findKey(kDisplayIndex, {memberId, kDisplay1 + 7});
    if (place == 0 || sensor == 0)
        return makeError(QStringLiteral("Display 1 van dit touchscreen heeft geen gegevens."));
    SensorFields coupled = box;
    // Fills the measured value's bank, position and screen from row 133. The set value's fields
    // stay as they were in box.
    placeOf(rowOf(displays, place), coupled.bs1, coupled.ps1, coupled.ss1);
    const SettingsRow s = rowOf(displays, sensor);
    // The sensor's group and address are taken straight from Agr and Aad of row 135.
    coupled.gs1 = QString::number(s.row.agr);
    coupled.as1 = QString::number(s.row.aad);
    coupled.ts1 = s.aName;
    return coupled;
}

} // namespace zvr::panel
