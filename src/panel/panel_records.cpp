/*
 * Makes sure a panel member has every default record row in the panel's tables, and reports how
 * far those rows exist. The per-table default rows and their keys are built once into a static
 * list. panelRecordsState and CreateGPNModule both walk that list and look up each row by member
 * id plus key in the table's key index. CreateGPNModule opens every table before it changes
 * anything, appends only the missing rows, and saves all changed tables in one saveTogether call.
 */
#include "panel/panel_records.h"

#include "data/table.h"
#include "members/panel_rows.h"
#include "members/table_files.h"
#include "project/project_store.h"

namespace zvr::panel {

// The prompt shown before the records are created. The "\r" separates its two lines.
const QString kCreateRecordsQuestion =
    QStringLiteral("No correct data for the selected module is found.\rWe will create the data "
                   "for you");

namespace {

// The records of one table and the key of each of their rows (after the MemberID).
struct TableRecords {
    // Holds one table's default rows. keys has one entry per row, in the same order as
    // rows.rows().
    members::DefaultRows rows;
    // Each key lists the row's values in keyColumns order. A key column that is absent from the
    // row adds nothing, so the key comes out shorter.
    QList<QVariantList> keys;
};

const QList<TableRecords>& allRecords() {
    // Built on first use only, as a function-local static, so later calls reuse the same list and
    // pointers into it stay valid.
    static const QList<TableRecords> all = [] {
        QList<TableRecords> out;
        for (const members::DefaultRows& rows : members::panelDefaultRows()) {
            TableRecords t{rows, {}};
            for (const members::PresetRow& row : rows.rows()) {
                QVariantList key;
                for (const QString& column : rows.keyColumns) {
                    for (const auto& [name, value] : row.values) {
                        if (name == column)
                            key << value;
                    }
                }
                t.keys << key;
            }
            out << t;
        }
        return out;
    }();
    return all;
}

// Returns the first matching entry. The pointer points into the static list, so it never dangles.
const members::DefaultRows* rowsOfTable(const QString& table) {
    for (const TableRecords& t : allRecords()) {
        if (t.rows.actionTable == table)
            return &t.rows;
    }
    return nullptr;
}

// Whether the table lacks one of the member's record rows.
bool lacksRows(const data::Table& table, const TableRecords& records, const QString& memberId) {
    // One look-up in the key index per row (the rows themselves are not copied).
    for (const QVariantList& key : records.keys) {
        // findKey returns 0 when no row has the key; the member id is put in front of the row's
        // own key.
        if (table.findKey(records.rows.keyIndex, QVariantList{memberId} + key) == 0)
            return true;
    }
    return false;
}

} // namespace

bool memberHasRowsIn(const QString& table, project::ProjectTableSet& tables,
                     const QString& memberId) {
    // A table that is missing, unknown to the default rows, or closed counts as holding no rows.
    const data::Table* t = tables.projectTable(table);
    const members::DefaultRows* rows = rowsOfTable(table);
    if (!t || !rows || !t->isOpen())
        return false;
    // Only the member id is passed as key values, and a non-zero RowId counts as the member having
    // rows there.
    return t->findKey(rows->keyIndex, {memberId}) != 0;
}

RecordsState panelRecordsState(project::ProjectTableSet& tables, const QString& memberId) {
    bool some = false;
    bool lacking = false;
    for (const TableRecords& records : allRecords()) {
        const data::Table* table = tables.projectTable(records.rows.actionTable);
        // A missing or closed table counts as lacking rows but never as having some. If every
        // table is closed, the result is therefore None.
        if (!table || !table->isOpen()) {
            lacking = true;
            continue;
        }
        some = some || memberHasRowsIn(records.rows.actionTable, tables, memberId);
        lacking = lacking || lacksRows(*table, records, memberId);
    }
    if (!some)
        return RecordsState::None;
    return lacking ? RecordsState::Incomplete : RecordsState::Complete;
}

// An empty member id is refused, since every key lookup is prefixed with it.
Result<CreatedRecords> CreateGPNModule(project::ProjectTableSet& tables, members::TableFiles& files,
                                       const QString& memberId) {
    if (memberId.isEmpty())
        return makeError(QStringLiteral("CreateGPNModule: no member"));
    CreatedRecords made;
    // Every table is read before anything is added: a file that cannot be read refuses the
    // whole creation instead of leaving the panel with part of its records.
    for (const TableRecords& records : allRecords()) {
        data::Table* table = tables.projectTable(records.rows.actionTable);
        if (!table)
            return makeError(QStringLiteral("%1: no such table").arg(records.rows.actionTable));
        if (const Status opened = files.openTable(*table); !opened)
            return opened.error();
    }
    QList<data::Table*> changed;
    for (const TableRecords& records : allRecords()) {
        const members::DefaultRows& rows = records.rows;
        data::Table* table = tables.projectTable(rows.actionTable);
        // A table that already holds all of the member's rows is skipped, so it is neither
        // appended to nor saved.
        if (!lacksRows(*table, records, memberId))
            continue;
        const Result<int> appended = members::appendMissingDefaultRows(*table, rows, memberId);
        if (!appended)
            return appended.error();
        // Appending zero rows leaves the table out of the save, even when lacksRows reported a
        // gap.
        if (*appended == 0)
            continue;
        made.rows += *appended;
        made.tables << rows.actionTable;
        changed << table;
    }
    // When nothing was appended, nothing is written, and the result reports zero rows.
    if (changed.isEmpty())
        return made;
    // All changed tables are written in one call, labelled with the member id.
    if (const Status saved =
            members::saveTogether(files, changed, QStringLiteral("panel create %1").arg(memberId));
        !saved)
        return saved.error();
    return made;
}

} // namespace zvr::panel
