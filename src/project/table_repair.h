#pragma once

#include "common/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zvr::project {

class ProjectTableSet;

// What a repair of one table file did, a line each.
struct TableRepair {
    QStringList report;
    QString damagedCopy; // where the damaged file was kept, relative to the project folder
};

// `zvrctl project check --repair` for a table file that does not read (`file` relative to
// projectDir, one of the project's table files): the damaged file is kept beside it under a
// dated name ("KXW.xml.20261214-0530.damaged"), and the file is put back from the newest
// earlier version whose copy reads into its table; without one, the rows of the damaged file
// that read completely are kept (datapacket/salvage.h). The report names the version, or the
// rows that were lost. The file is replaced as a save of its own (save_set.h).
Result<TableRepair> repairTableFile(ProjectTableSet& tables, const QString& projectDir,
                                    const QString& file, const QDateTime& now, int keptVersions);

} // namespace zvr::project
