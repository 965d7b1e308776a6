/*
 * Backs up a project folder into a target folder, restores one back, and keeps a dated copy of the
 * project before a restore overwrites it. Both backItUp and restoreBackup first check that the
 * folders are given, that the source exists and that the two differ. Only then is the target
 * created or overwritten. Every copy goes through Platform::copyFolderTree.
 */
#include "project/project_backup.h"

#include "common/app_dir.h"
#include "common/log.h"
#include "platform/platform.h"
#include "project/project_history.h"
#include "project/project_store.h"

#include <QDir>
#include <QFileInfo>

namespace zvr::project {

namespace {

// Backslashes become slashes first. canonicalFilePath is empty for a path that does not exist yet,
// so the cleaned absolute path stands in; that lets a missing target still be compared.
QString canonicalFolder(const QString& folder) {
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A folder made only of spaces counts as not given.
Status bothGiven(const QString& origin, const QString& target) {
    if (origin.trimmed().isEmpty() || target.trimmed().isEmpty())
        return makeError(QStringLiteral("Er is geen bron- of doelmap opgegeven."));
    return {};
}

// The canonical form makes "Demo", "Demo/" and a symlink to Demo all count as the same folder.
Status notTheSameFolder(const QString& origin, const QString& target) {
    if (canonicalFolder(origin) == canonicalFolder(target))
        return makeError(
            QStringLiteral("Bron en doel zijn dezelfde map: %1").arg(canonicalFolder(origin)));
    return {};
}

} // namespace

QStringList listFileDir(const QString& folder) {
    if (folder.isEmpty())
        return {};
    // The empty check keeps QDir("") from listing the current directory. Hidden and system files
    // are listed too.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString standardBackupFolder(const QString& appDir, const QString& projName) {
    return resolveFileIgnoringCase(QDir::cleanPath(appDir), QStringLiteral("Backup/") + projName);
}

Status checkTargetDir(const QString& target) {
    if (QFileInfo(target).isDir())
        return {};
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(target))
        return makeError(QStringLiteral("De map %1 kan niet gemaakt worden").arg(target));
    return {};
}

Status backItUp(Platform& platform, const QString& origin, const QString& target,
                const BackupOptions& options) {
    if (Status s = bothGiven(origin, target); !s)
        return s;
    // Origin must exist before the same-folder test, since a missing origin would still compare
    // equal to its cleaned path.
    if (!QFileInfo(origin).isDir())
        return makeError(QStringLiteral("De map %1 bestaat niet").arg(origin));
    if (Status s = notTheSameFolder(origin, target); !s)
        return s;
    if (Status s = checkTargetDir(target); !s)
        return s;
    qCInfo(lcProject) << "backup" << origin << "->" << target;
    if (Status s = platform.copyFolderTree(origin, target); !s)
        return s;
    // The history folder is removed from the copy only, after copying, so the origin keeps its
    // versions.
    if (!options.withVersions) {
        const QString versions = historyFolder(target);
        if (QFileInfo(versions).isDir() && !QDir(versions).removeRecursively())
            return makeError(QStringLiteral("De vorige versies in %1 konden niet verwijderd "
                                            "worden")
                                 .arg(versions));
    }
    return {};
}

QString datedCopyFolder(const QString& origin, const QDateTime& now) {
    const QString folder = canonicalFolder(origin);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString copy = QStringLiteral("%1.%2.bak").arg(folder, stamp);
    // Suffixes start at 2: a first clash gives "<folder>.<stamp>-2.bak", the next "-3", until a
    // free name is found.
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = QStringLiteral("%1.%2-%3.bak").arg(folder, stamp).arg(n);
    return copy;
}

Result<RestoreOutcome> restoreBackup(Platform& platform, const QString& origin,
                                     const QString& target) {
    if (Status s = bothGiven(origin, target); !s)
        return s.error();
    if (!QFileInfo(target).isDir())
        return makeError(QStringLiteral("De map %1 bestaat niet").arg(target));
    if (Status s = notTheSameFolder(origin, target); !s)
        return s.error();
    // A folder chosen by mistake is not copied over the project.
    if (!QFileInfo(resolveFileIgnoringCase(target, QStringLiteral("Members.xml"))).isFile())
        return makeError(
            QStringLiteral("De map %1 bevat geen backup van een project (geen Members.xml)")
                .arg(target));

    RestoreOutcome outcome;
    // With no existing origin there is nothing to keep, and datedCopy stays empty.
    if (QFileInfo(origin).isDir()) {
        const QString copy = datedCopyFolder(origin, platform.now());
        if (Status s = platform.copyFolderTree(origin, copy); !s)
            return makeError(QStringLiteral("De huidige projectgegevens konden niet bewaard worden "
                                            "in %1; er werd niets overschreven.\n%2")
                                 .arg(copy, s.errorText()));
        outcome.datedCopy = copy;
        qCInfo(lcProject) << "project kept as" << copy << "before the restore";
    }
    qCInfo(lcProject) << "restore" << target << "->" << origin;
    if (Status s = platform.copyFolderTree(target, origin); !s) {
        // The error names the dated copy only when one was made.
        if (outcome.datedCopy.isEmpty())
            return s.error();
        return makeError(s.errorText() +
                         QStringLiteral("\nDe projectgegevens van voor de restore staan in %1")
                             .arg(outcome.datedCopy));
    }
    return outcome;
}

} // namespace zvr::project
