/*
 * Keeps the last session's project and the five recent folders in zvr.ini, and puts project
 * folders into the form the store compares. rememberProject reads the list back after writing
 * ProjDir and writes all five entries again only when the head changes.
 */
#include "project/recent_projects.h"

#include "common/ini_file.h"
#include "common/log.h"

#include <QDir>
#include <QFileInfo>

namespace zvr::project {

namespace {

const QString kRecent = QStringLiteral("Recent");

} // namespace

// Always returns exactly kRecentCount entries, Dir1 first, so callers may index or call first()
// without checking the size.
QStringList readRecentProjects(const QString& zvrIniPath) {
    const IniFile ini(zvrIniPath);
    QStringList dirs;
    for (int i = 1; i <= kRecentCount; ++i)
        dirs << ini.readString(kRecent, QStringLiteral("Dir%1").arg(i));
    return dirs;
}

QStringList rememberProject(const QString& zvrIniPath, const QString& dir) {
    IniFile ini(zvrIniPath);
    if (const Status s = ini.writeString(QStringLiteral("path"), QStringLiteral("ProjDir"), dir);
        !s)
        qCWarning(lcProject) << s.errorText();
    QStringList dirs = readRecentProjects(zvrIniPath);
    // Only the head is compared: a folder already lower in the list is not moved up, a new entry
    // is prepended and the fifth is dropped.
    if (dirs.first() != dir) {
        dirs.prepend(dir);
        dirs.removeLast();
        for (int i = 0; i < kRecentCount; ++i) {
            if (const Status s =
                    ini.writeString(kRecent, QStringLiteral("Dir%1").arg(i + 1), dirs[i]);
                !s)
                qCWarning(lcProject) << s.errorText();
        }
    }
    return dirs;
}

// Backslashes are turned into slashes before QFileInfo makes the path absolute against the current
// folder, so "C:\\p\\..\\q" and "C:/q" give the same string.
QString cleanProjectFolder(const QString& dir) {
    QString path = dir;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return path;
}

} // namespace zvr::project
