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

// Where a run of the program reads its own files and keeps the user's.
struct ProgramFolders {
    QString appDir;      // the program's own files: Versions.ini, text tables, reports, pictures
    QString settingsDir; // zvr.ini
    QString dataDir;     // the default project folder (Files/VoorbeeldProject) and backups
    bool installed = false;
};

// A portable run keeps everything in AppDir (resolveAppDir): "--appdir", ZVR_APPDIR, or an
// executable folder that can be written and is not an installed one. An installed program's
// folder is read-only: when the executable folder cannot be written, or it is a folder whose
// "../share/zvr/" holds the program's files and it does not, the program's files are read
// from "../share/zvr/" (when it is there, else from the executable folder) and zvr.ini, the
// default project folder and backups go to "zvr/" below userConfigDir and userDataDir (the
// user's configuration and data folders). Every folder is absolute and ends in a separator.
ProgramFolders resolveProgramFolders(const QStringList& arguments, const QString& executableDir,
                                     const QString& userConfigDir, const QString& userDataDir);

// An installed run's first start: makes the user's folders and copies the example project
// from the program's files (Files/VoorbeeldProject) into the user's data folder when it is
// not there yet. A portable run is left as it is. False when a folder or file could not be made.
bool prepareUserFolders(const ProgramFolders& folders);

} // namespace zvr
