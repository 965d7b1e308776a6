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

// `CreateGPNModule`: every row of the member's records that is missing in any of the five panel
// tables is appended (a table that holds all of them is left alone), and the tables that got
// rows are written together (all or none), so a creation is never left half done, and one that
// an older version left half done is completed. The tables are opened from their files when
// closed (a file that cannot be read refuses it all before anything is added); a pending edit
// is posted first, never dropped. One call does it all: the caller blocks input around it.
Result<CreatedRecords> CreateGPNModule(project::ProjectTableSet& tables, members::TableFiles& files,
                                       const QString& memberId);

// The member has rows in the table (whatever its view shows).
bool memberHasRowsIn(const QString& table, project::ProjectTableSet& tables,
                     const QString& memberId);

// The member's records as they stand in the open panel tables (a closed table counts as
// holding nothing).
enum class RecordsState {
    None,       // no row in any of the five tables: the records were never made
    Incomplete, // some rows, not all: a creation that stopped halfway
    Complete
};
RecordsState panelRecordsState(project::ProjectTableSet& tables, const QString& memberId);

// "No correct data for the selected module is found.\rWe will create the data for you".
extern const QString kCreateRecordsQuestion;

} // namespace zvr::panel
