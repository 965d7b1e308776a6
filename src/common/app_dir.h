#pragma once

#include <QString>
#include <QStringList>

namespace zvr {

// The program folder (AppDir): where zvr.ini, the text tables, the reports and the example
// project live. It is the folder of the executable unless "--appdir DIR" on the command
// line or the environment variable ZVR_APPDIR names another. The result is absolute and
// ends in a separator, so names can be appended to it.
QString resolveAppDir(const QStringList& arguments, const QString& executableDir);

// Joins a folder and a relative name given with either separator ("Reports\\X.rav").
QString joinPath(const QString& folder, const QString& relative);

// Removes "--appdir DIR" / "--appdir=DIR" from the arguments.
QStringList withoutAppDirArgument(const QStringList& arguments);

} // namespace zvr
