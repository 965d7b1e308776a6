#include "panel/panel_records.h"

#include "data/table.h"
#include "members/panel_rows.h"
#include "members/table_files.h"
#include "project/project_store.h"

namespace zvr::panel {

const QString kCreateRecordsQuestion =
    QStringLiteral("No correct data for the selected module is found.\rWe will create the data "
                   "for you");

namespace {

const members::DefaultRows* rowsOfTable(const QString& table) {
    static const QList<members::DefaultRows> all = members::panelDefaultRows();
    for (const members::DefaultRows& rows : all) {
        if (rows.actionTable == table)
            return &rows;
    }
    return nullptr;
}

} // namespace

bool memberHasRowsIn(const QString& table, project::ProjectTableSet& tables,
                     const QString& memberId) {
    const data::Table* t = tables.projectTable(table);
    const members::DefaultRows* rows = rowsOfTable(table);
    if (!t || !rows || !t->isOpen())
        return false;
    return t->findKey(rows->keyIndex, {memberId}) != 0;
}

Result<CreatedRecords> CreateGPNModule(project::ProjectTableSet& tables, members::TableFiles& files,
                                       const QString& memberId) {
    if (memberId.isEmpty())
        return makeError(QStringLiteral("CreateGPNModule: no member"));
    CreatedRecords made;
    // Every table is read before anything is added: a file that cannot be read refuses the
    // whole creation instead of leaving the panel with part of its records.
    const QList<members::DefaultRows> all = members::panelDefaultRows();
    for (const members::DefaultRows& rows : all) {
        data::Table* table = tables.projectTable(rows.actionTable);
        if (!table)
            return makeError(QStringLiteral("%1: no such table").arg(rows.actionTable));
        if (const Status opened = files.openTable(*table); !opened)
            return opened.error();
    }
    for (const members::DefaultRows& rows : all) {
        data::Table* table = tables.projectTable(rows.actionTable);
        if (memberHasRowsIn(rows.actionTable, tables, memberId))
            continue;
        const Result<int> appended = members::appendMissingDefaultRows(*table, rows, memberId);
        if (!appended)
            return appended.error();
        if (const Status saved = files.saveTable(*table); !saved)
            return saved.error();
        made.rows += *appended;
        made.tables << rows.actionTable;
    }
    return made;
}

} // namespace zvr::panel
