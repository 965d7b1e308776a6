/*
 * Counts, for each searchable module type, the rows of its search view whose ActionID is a given
 * member, and chooses the window, tab and switch to open for a hit. searchTables() takes the types
 * from the catalogue in searchRank order. searchMember() fills each view by copying the same-named
 * columns from its action table when that table is open in memory, and otherwise reads the view
 * from its file. A view that is missing or fails to load is reported with its problem text and a
 * count of 0 instead of stopping the search.
 */
#include "members/member_search.h"

#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"

namespace zvr::members {

namespace {

// Loads a search view from its action table's rows in memory.
Status loadFromSource(data::Table& view, const data::Table& source) {
    // sourceOf maps each stored view column to the stored position of the same-named source
    // column, or -1, which gives an invalid QVariant in that cell.
    QList<int> sourceOf;
    for (int column : view.storedColumns())
        sourceOf << source.storedColumns().indexOf(source.columnIndex(view.column(column).name));
    QList<QList<QVariant>> rows;
    for (const QList<QVariant>& row : source.storedRows()) {
        QList<QVariant> out;
        out.reserve(sourceOf.size());
        for (int from : sourceOf)
            out << (from >= 0 ? row.value(from) : QVariant());
        rows << out;
    }
    // Each search reloads the view this way, so rows from an earlier search are replaced.
    view.close();
    view.setFiltered(false);
    return view.loadRows(rows);
}

} // namespace

// Built once, one entry per catalogue row.
const QList<SearchTable>& searchTables() {
    static const QList<SearchTable> tables = [] {
        QList<SearchTable> all;
        for (const data::ModuleTypeRow* row :
             data::catalogueRowsBy(&data::ModuleTypeRow::searchRank))
            all.append(
                {row->searchKey, row->searchView, row->actionTable, row->file, row->windowClass()});
        return all;
    }();
    return tables;
}

// A linear lookup by key. The returned pointer points into the static list, which is never
// modified after it is built.
const SearchTable* searchTable(const QString& key) {
    for (const SearchTable& t : searchTables()) {
        if (t.key == key)
            return &t;
    }
    return nullptr;
}

QList<SearchCount> searchMember(data::ProjectTables& tables, TableFiles& files,
                                const QString& memberId) {
    QList<SearchCount> counts;
    for (const SearchTable& t : searchTables()) {
        SearchCount count{t.key, 0, {}};
        data::Table* view = tables.table(t.view);
        data::Table* source = tables.table(t.actionTable);
        Status loaded;
        if (!view) {
            loaded = makeError(QStringLiteral("%1: no such table").arg(t.view));
        } else if (source && source->isOpen()) {
            loaded = loadFromSource(*view, *source);
        } else {
            view->close();
            view->setFiltered(false);
            loaded = files.openTable(*view);
        }
        if (!loaded) {
            count.problem = loaded.errorText();
            counts << count;
            continue;
        }
        const int target =
            view->storedColumns().indexOf(view->columnIndex(QStringLiteral("ActionID")));
        for (const QList<QVariant>& row : view->storedRows())
            count.count += row.value(target).toString() == memberId ? 1 : 0;
        counts << count;
    }
    return counts;
}

// Maps a relay action number to its tab: 3 gives 0, 14–19 and 26–33 give 1, 20–25 and 34–41 give
// 2, and 42–122 give 3. Any other number gives no tab; for example, 30 gives 1 and 36 gives 2.
std::optional<int> relayTab(int n) {
    if (n == 3)
        return 0;
    if ((n >= 14 && n <= 19) || (n >= 26 && n <= 33))
        return 1;
    if ((n >= 20 && n <= 25) || (n >= 34 && n <= 41))
        return 2;
    if (n >= 42 && n <= 122)
        return 3;
    return std::nullopt;
}

// The same for the old logic window: 8–14 give 0, 15–21 give 1, 65–96 give 2, and any other number
// gives none.
std::optional<int> oldLogicTab(int n) {
    if (n >= 8 && n <= 14)
        return 0;
    if (n >= 15 && n <= 21)
        return 1;
    if (n >= 65 && n <= 96)
        return 2;
    return std::nullopt;
}

// Only KXW and OldLogic derive a tab from actionNr. BTQ and InOld always open tab 0 and carry
// switchNr. Every other key opens its window on the member with neither a tab nor a switch set.
SearchJump searchJump(const SearchTable& table, const QString& memberId, int actionNr,
                      int switchNr) {
    SearchJump jump{table.window, memberId, std::nullopt, std::nullopt};
    if (table.key == QLatin1String("KXW"))
        jump.tab = relayTab(actionNr);
    else if (table.key == QLatin1String("OldLogic"))
        jump.tab = oldLogicTab(actionNr);
    else if (table.key == QLatin1String("BTQ") || table.key == QLatin1String("InOld")) {
        jump.switchNr = switchNr;
        jump.tab = 0;
    }
    return jump;
}

} // namespace zvr::members
