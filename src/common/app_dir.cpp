#include "common/app_dir.h"

#include <QDir>
#include <QFileInfo>

namespace zvr {

namespace {

QString withTrailingSeparator(const QString& folder) {
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString resolveAppDir(const QStringList& arguments, const QString& executableDir) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--appdir") && i + 1 < arguments.size())
            return withTrailingSeparator(arguments[i + 1]);
        if (arg.startsWith(QLatin1String("--appdir=")))
            return withTrailingSeparator(arg.mid(9));
    }
    const QString fromEnvironment = qEnvironmentVariable("ZVR_APPDIR");
    if (!fromEnvironment.isEmpty())
        return withTrailingSeparator(fromEnvironment);
    return withTrailingSeparator(executableDir);
}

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
            ++i;
            continue;
        }
        if (arguments[i].startsWith(QLatin1String("--appdir=")))
            continue;
        out << arguments[i];
    }
    return out;
}

} // namespace zvr
