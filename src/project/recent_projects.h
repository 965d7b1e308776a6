#pragma once

#include <QString>
#include <QStringList>

namespace zvr::project {

// The recent-project list of zvr.ini: section [Recent], Dir1 (the latest) to Dir5, and the
// project of the last session ([path] ProjDir).
inline constexpr int kRecentCount = 5;

// The five folders, empty where none is kept.
QStringList readRecentProjects(const QString& zvrIniPath);
// Keeps `dir` as the last session's project and at the head of the list (unless it is there
// already); the list as it now stands. A file that cannot be written is logged.
QStringList rememberProject(const QString& zvrIniPath, const QString& dir);

// A project folder as the store keeps it: forward slashes, absolute, without "." or "..".
QString cleanProjectFolder(const QString& dir);

} // namespace zvr::project
