/*
 * Turns one PanelJob into the list of panel memory positions it writes, built from the member's
 * records as they stand in the project tables. Each job kind opens only the table it needs through
 * openTable and hands it to the builder for that part of the panel. Picture jobs also choose the
 * file to send and, for screens held in bank 1, look up the member at the next address before
 * anything is built. Any failing step returns its error unchanged, so the caller gets either every
 * position or none. Messages for the installer go into the optional notes list.
 */
#include "panel/panel_job.h"

#include "data/table.h"
#include "members/table_files.h"
#include "panel/panel_buttons.h"
#include "panel/panel_clock.h"
#include "panel/panel_displays.h"
#include "panel/panel_settings.h"
#include "panel/panel_texts.h"
#include "project/project_store.h"

namespace zvr::panel {

namespace {

// storedRows() holds only the stored columns, so the table's column index is mapped to its place
// among storedColumns(). The result is -1 when the column is not among them.
int storedPosition(const data::Table& table, const QString& column) {
    return table.storedColumns().indexOf(table.columnIndex(column));
}

// The returned table belongs to the project table set. A name the set does not know is refused
// before the files object is asked to open anything.
Result<data::Table*> openTable(const PanelPlace& place, const QString& name) {
    data::Table* table = place.tables.projectTable(name);
    if (!table)
        return makeError(QStringLiteral("%1: no such table").arg(name));
    if (const Status s = place.files.openTable(*table); !s)
        return s.error();
    return table;
}

} // namespace

// Scans every stored row and takes the first whose Group equals group and whose Address equals
// address + 1. Without a Group or Address column the answer is none. A found member with an empty
// or unreadable name is reported as "?", so a found member never has an empty name.
BankOneUser memberAtNextAddress(const data::Table& members, int group, int address) {
    const int g = storedPosition(members, QStringLiteral("Group"));
    const int a = storedPosition(members, QStringLiteral("Address"));
    const int n = storedPosition(members, QStringLiteral("Name"));
    if (g < 0 || a < 0)
        return {};
    for (const QList<QVariant>& row : members.storedRows()) {
        if (row.value(g).toInt() == group && row.value(a).toInt() == address + 1)
            return {row.value(n).toString().isEmpty() ? QStringLiteral("?")
                                                      : row.value(n).toString()};
    }
    return {};
}

Result<QList<PositionValue>> jobPositions(const PanelPlace& place, const QString& memberId,
                                          int group, int address, const PanelJob& job,
                                          QStringList* notes) {
    // The target is checked twice: first with no neighbour given, then, for a picture held in bank
    // 1, with the member found at the next address.
    if (job.kind == PanelJob::Kind::Picture) {
        if (const Status s = checkPictureTarget(address, job.number, {}); !s)
            return s.error();
        // Screens 9..16 go to the next address: who is there is checked, or nothing is sent.
        if (memoryRegion(RegionKind::Picture, job.number)->bank != 0) {
            const Result<data::Table*> members = openTable(place, QStringLiteral("cdsMembers"));
            if (!members)
                return makeError(QStringLiteral("De schermen 9 tot 16 gaan naar adres %1, maar de "
                                                "leden zijn niet te lezen (%2): er wordt niets "
                                                "verzonden.")
                                     .arg(address + 1)
                                     .arg(members.errorText()));
            const BankOneUser next = memberAtNextAddress(**members, group, address);
            if (const Status s = checkPictureTarget(address, job.number, next); !s)
                return s.error();
        }
        QString file = job.pictureFile;
        // With no file given, the picture named in the screen's row of cdsGPNText is used, found
        // by the key (member, screen number). A missing row leaves that name empty, so
        // pictureFileToSend alone decides what is sent.
        if (file.isEmpty()) {
            const Result<data::Table*> texts = openTable(place, QStringLiteral("cdsGPNText"));
            if (!texts)
                return texts.error();
            const data::RowId row =
                (*texts)->findKey(QStringLiteral("cdsGPNTextIndex1"), {memberId, job.number});
            const QString own =
                row ? (*texts)->rowValue(row, QStringLiteral("Picture")).toString() : QString();
            const Result<QString> chosen =
                pictureFileToSend(own, place.projectDir, place.programDir);
            if (!chosen)
                return chosen.error();
            file = *chosen;
            // The screen's own picture is gone: the default goes instead, and that is said.
            if (notes && !own.trimmed().isEmpty() && file != picturePath(own, place.projectDir))
                notes->append(QStringLiteral("Scherm %1: de tekening \"%2\" is niet gevonden; "
                                             "de standaardtekening wordt verzonden.")
                                  .arg(job.number)
                                  .arg(own));
        }
        const Result<PanelPicture> picture = PanelPicture::load(file);
        if (!picture)
            return picture.error();
        // The note is added whenever pictureSizeNote has something to say, even though the picture
        // is still sent.
        if (const QString note = pictureSizeNote(picture->sourceSize()); notes && !note.isEmpty())
            notes->append(QStringLiteral("Scherm %1: %2").arg(job.number).arg(note));
        return picturePositions(job.number, *picture);
    }

    if (job.kind == PanelJob::Kind::Text || job.kind == PanelJob::Kind::Display) {
        const bool text = job.kind == PanelJob::Kind::Text;
        const Result<data::Table*> table =
            openTable(place, text ? QStringLiteral("cdsGPNText") : QStringLiteral("cdsGPNDisp"));
        if (!table)
            return table.error();
        return text ? textScreenPositions(**table, memberId, job.number, job.line)
                    : displayPositions(**table, memberId, job.number);
    }
    if (job.kind == PanelJob::Kind::Switches) {
        const Result<data::Table*> buttons = openTable(place, QStringLiteral("cdsGPNBut"));
        if (!buttons)
            return buttons.error();
        return switchesPositions(**buttons, memberId, job.number, job.firstSwitch, job.lastSwitch);
    }
    if (job.kind == PanelJob::Kind::Timer) {
        const Result<data::Table*> timers = openTable(place, QStringLiteral("cdsGPNKlok"));
        if (!timers)
            return timers.error();
        // Timer number 0 asks for every timer, 1..kPanelTimers. Any other number asks for that one
        // timer only.
        return job.number == 0 ? panelTimersPositions(**timers, memberId, 1, kPanelTimers)
                               : panelTimersPositions(**timers, memberId, job.number, job.number);
    }
    // Only Start and Sensor reach this point. Start uses rows kStartRow..kFixedStartRow, and
    // sensor n uses the four rows from sensorFirstRow(n).
    const Result<data::Table*> settings = openTable(place, QStringLiteral("cdsGPNSettings"));
    if (!settings)
        return settings.error();
    int first = kStartRow;
    int last = kFixedStartRow;
    if (job.kind == PanelJob::Kind::Sensor) {
        if (job.number < 1 || job.number > kSensors)
            return makeError(QStringLiteral("Sensor %1 bestaat niet (1 tot 16).").arg(job.number));
        first = sensorFirstRow(job.number);
        last = first + 3;
    }
    const QList<SettingsRow> rows = settingsRows(**settings, memberId, first, last);
    // settingsRows leaves out rows the member does not have, so a short list means its records
    // were never created. For example, a sensor needs exactly 4 rows, first..first + 3.
    if (rows.size() != last - first + 1)
        return makeError(QStringLiteral("Het touchscreen heeft nog geen instellingen: maak eerst "
                                        "zijn gegevens aan."));
    QList<modules::ActionRow> actionRows;
    for (const SettingsRow& r : rows)
        actionRows << r.row;
    return settingsPositions(actionRows);
}

} // namespace zvr::panel
