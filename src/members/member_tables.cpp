/*
 * Builds a TableAccess whose callbacks forward to the project store, and whose member-view reload
 * closes, unfilters and reopens each view.
 */
#include "members/member_tables.h"

#include "data/table.h"
#include "project/project_store.h"

namespace zvr::members {

TableAccess storeTableAccess(project::ProjectStore& store, project::ProjectTableSet& tables) {
    TableAccess access;
    // The lambdas capture the store and the table set by reference, so both must outlive the
    // returned TableAccess.
    access.open = [&store](data::Table& table) { return store.openTable(&table); };
    access.save = [&store](data::Table& table) { return store.saveTable(&table); };
    access.reloadMemberViews = [&store, &tables] {
        for (data::Table* view : tables.memberViews()) {
            view->close();
            view->setFiltered(false);
            (void)store.openTable(view);
        }
    };
    return access;
}

} // namespace zvr::members
