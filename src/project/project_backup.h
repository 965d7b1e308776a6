#pragma once

#include "common/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zvr {
class Platform;
}

namespace zvr::project {

// Copies of a project folder: the backup (origin -> target), the restore (target -> origin)
// and the dated copy a restore keeps of the project as it was. The backup window and
// `zvrctl project backup|restore` both work through here; every copy goes through the
// platform's folder copy, which takes the whole tree, creates missing folders, replaces
// existing files and never copies a folder into itself.

// `ListFileDir`: the names of the files in folder, sorted; sub-folders are not listed.
// Empty when the folder does not exist.
QStringList listFileDir(const QString& folder);

// The standard backup folder of a project ("Standaard backup locatie instellen"):
// AppDir + "Backup/" + ProjName. Where a folder of that name exists in another case (the
// project store makes "backup/" + ProjName), that folder is meant.
QString standardBackupFolder(const QString& appDir, const QString& projName);

// `CheckTargetDir`: makes the target folder when it does not exist.
Status checkTargetDir(const QString& target);

// `BackItup`: copies every entry of origin, with sub-folders, into target. Fails without
// copying when either folder is not given, the origin does not exist, or both name the
// same folder.
// The project's earlier versions (its history folder) go along unless `withVersions` is false:
// then the target holds none.
struct BackupOptions {
    bool withVersions = true;
};
Status backItUp(Platform& platform, const QString& origin, const QString& target,
                const BackupOptions& options = {});

// The folder a restore keeps the project in before overwriting it: beside the origin,
// named after it with the time, "Demo.20261213-0540.bak" ("-2", "-3" ... when that exists).
QString datedCopyFolder(const QString& origin, const QDateTime& now);

// What a restore did.
struct RestoreOutcome {
    QString datedCopy; // where the project was kept as it was; empty when origin did not exist
};

// The restore: keeps a dated copy of origin beside it (the platform's clock names it),
// then copies every entry of target into origin. Nothing is overwritten when target holds
// no project (no Members.xml) or the dated copy fails; when the copy itself fails the error
// says where the dated copy is.
Result<RestoreOutcome> restoreBackup(Platform& platform, const QString& origin,
                                     const QString& target);

} // namespace zvr::project
