/*
 * Works out which folders a run of the program uses, from the command line, the environment and
 * where the executable lies, and sets up the user's own folders on an installed run. resolveAppDir
 * takes the first of "--appdir", ZVR_APPDIR and the executable folder. resolveProgramFolders
 * builds on that result: when no folder was named, it chooses between a portable and an installed
 * layout by write permission and by which folder holds Versions.ini. prepareUserFolders then takes
 * that result and copies the example project into the user's data folder once. Every folder passes
 * through withTrailingSeparator, so joinPath can append names to it.
 */
#include "common/app_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zvr {

namespace {

// The folder is made absolute against the current working directory and its "." and ".." parts are
// resolved. cleanPath also drops a trailing slash, so one is added back: "data/../x" run from
// /home/u gives "/home/u/x/".
QString withTrailingSeparator(const QString& folder) {
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString resolveAppDir(const QStringList& arguments, const QString& executableDir) {
    // The first appdir argument wins. A bare "--appdir" as the last argument has no value and is
    // passed over, so the environment decides.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--appdir") && i + 1 < arguments.size())
            return withTrailingSeparator(arguments[i + 1]);
        // 9 is the length of "--appdir=", so "--appdir=/opt/z" yields "/opt/z".
        if (arg.startsWith(QLatin1String("--appdir=")))
            return withTrailingSeparator(arg.mid(9));
    }
    const QString fromEnvironment = qEnvironmentVariable("ZVR_APPDIR");
    if (!fromEnvironment.isEmpty())
        return withTrailingSeparator(fromEnvironment);
    return withTrailingSeparator(executableDir);
}

// Backslashes become slashes in both parts, and leading slashes of the relative name are dropped
// so that it always lands below the folder. For example, joinPath("a\\b", "\\Reports\\X.rav")
// gives "a/b/Reports/X.rav", and an empty folder gives the relative name alone.
QString joinPath(const QString& folder, const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    QString base = folder;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (base.isEmpty())
        return rel;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + rel;
}

QStringList withoutAppDirArgument(const QStringList& arguments) {
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--appdir")) {
            // Skips the value that follows "--appdir" as well; a "--appdir" at the very end is
            // dropped on its own.
            ++i;
            continue;
        }
        if (arguments[i].startsWith(QLatin1String("--appdir=")))
            continue;
        out << arguments[i];
    }
    return out;
}

namespace {

bool hasExplicitAppDir(const QStringList& arguments) {
    for (const QString& arg : arguments) {
        // Any appdir argument counts here, even a bare trailing "--appdir" that resolveAppDir
        // passes over, as does a non-empty ZVR_APPDIR.
        if (arg == QLatin1String("--appdir") || arg.startsWith(QLatin1String("--appdir=")))
            return true;
    }
    return !qEnvironmentVariable("ZVR_APPDIR").isEmpty();
}

// Writable for this user and not made read-only by its mode: a superuser may write into any
// folder, yet a folder without write permission for anyone is an installed one.
bool canWriteFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // The permission bits are checked besides isWritable, so a folder with no write bit for anyone
    // counts as read-only even for a superuser.
    return info.isDir() && info.isWritable() && (info.permissions() & writeBits);
}

bool holdsProgramFiles(const QString& folder) {
    // Versions.ini is what marks a folder as holding the program's own files.
    return QFileInfo(joinPath(folder, QStringLiteral("Versions.ini"))).isFile();
}

// Copies recursively, hidden entries included. A failing entry does not stop the rest, but any
// failure makes the result false; QFile::copy refuses an existing target, so that also counts as a
// failure.
bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = joinPath(to, entry.fileName());
        if (entry.isDir()) {
            // The recursive call comes before "&& ok" so that an earlier failure never skips the
            // copy of this subfolder.
            ok = copyFolder(entry.absoluteFilePath(), target) && ok;
        } else if (QFile::copy(entry.absoluteFilePath(), target)) {
            // The installed files are read-only; the user's copy is the user's to change.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner |
                                              QFile::WriteUser);
        } else {
            ok = false;
        }
    }
    return ok;
}

} // namespace

ProgramFolders resolveProgramFolders(const QStringList& arguments, const QString& executableDir,
                                     const QString& userConfigDir, const QString& userDataDir) {
    const QString appDir = resolveAppDir(arguments, executableDir);
    // Starts as a portable run: all three folders equal to AppDir and installed false.
    ProgramFolders folders{appDir, appDir, appDir, false};
    if (hasExplicitAppDir(arguments))
        return folders;
    // For an executable in /usr/bin/ this is /usr/share/zvr/ once the path is cleaned.
    const QString shared = withTrailingSeparator(joinPath(appDir, QStringLiteral("../share/zvr")));
    const bool installedLayout = !holdsProgramFiles(appDir) && holdsProgramFiles(shared);
    if (canWriteFolder(appDir) && !installedLayout)
        return folders;
    folders.installed = true;
    // When the executable folder is read-only and ../share/zvr/ lacks the program's files, appDir
    // stays the executable folder; only settings and data move to the user's folders.
    if (installedLayout)
        folders.appDir = shared;
    folders.settingsDir = withTrailingSeparator(joinPath(userConfigDir, QStringLiteral("zvr")));
    folders.dataDir = withTrailingSeparator(joinPath(userDataDir, QStringLiteral("zvr")));
    return folders;
}

bool prepareUserFolders(const ProgramFolders& folders) {
    if (!folders.installed)
        return true;
    if (!QDir().mkpath(folders.settingsDir) || !QDir().mkpath(folders.dataDir))
        return false;
    const QString example = QStringLiteral("Files/VoorbeeldProject");
    const QString target = joinPath(folders.dataDir, example);
    const QString source = joinPath(folders.appDir, example);
    // An existing target, whether a folder or a file, is left alone so the user's changes survive
    // later starts. A missing source means there is nothing to copy and still counts as success.
    if (QFileInfo(target).exists() || !QFileInfo(source).isDir())
        return true;
    return copyFolder(source, target);
}

} // namespace zvr
