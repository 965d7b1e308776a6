#pragma once

#include "common/result.h"

#include <QString>
#include <QStringList>

namespace zvr::members {
class TableFiles;
}
namespace zvr::project {
class ProjectTableSet;
}

namespace zvr::panel {

// The panel's records in its five tables (members/panel_rows.h). What one call made: the
// rows appended and the tables that got them.
struct CreatedRecords {
    int rows = 0;
    QStringList tables;
};

// `CreateGPNModule`: the member's rows in each of the five panel tables, appended only to a
// table where the member has none (so a window that finds its own table empty never
// duplicates the rows of the others), each such table then written to its file. The tables
// are opened from their files when closed; a pending edit is posted first, never dropped.
// One call does it all: the caller blocks input around it.
Result<CreatedRecords> CreateGPNModule(project::ProjectTableSet& tables, members::TableFiles& files,
                                       const QString& memberId);

// The member has rows in the table (whatever its view shows).
bool memberHasRowsIn(const QString& table, project::ProjectTableSet& tables,
                     const QString& memberId);

// "No correct data for the selected module is found.\rWe will create the data for you".
extern const QString kCreateRecordsQuestion;

} // namespace zvr::panel
