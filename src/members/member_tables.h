#pragma once

#include "common/result.h"

#include <functional>

namespace zvr::data {
class Table;
}
namespace zvr::project {
class ProjectStore;
class ProjectTableSet;
} // namespace zvr::project

namespace zvr::members {

// How the member removal and search reach the project's files: through the project store
// in the program and in zvrctl, through a fake in tests.
struct TableAccess {
    // Reads a closed table (or search view) from its file; an open table is left as it is.
    std::function<Status(data::Table&)> open;
    // Writes a table to its file.
    std::function<Status(data::Table&)> save;
    // After the members' file was written: the member views read it again.
    std::function<void()> reloadMemberViews;
};

TableAccess storeTableAccess(project::ProjectStore& store, project::ProjectTableSet& tables);

} // namespace zvr::members
