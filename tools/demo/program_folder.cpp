/*
 * Writes zvr.ini so the tool runs against a virtual bus on this computer. The port values are
 * first checked with app::portProblem, so a bad port returns an error before any file is written.
 * The computer's half of the settings is then saved through app::saveConfigValues with no project.
 * The project path and the read-me flag are added to that same file afterwards, so they rely on it
 * already existing.
 */
#include "program_folder.h"

#include "app/app_settings.h"
#include "app/config_settings.h"
#include "bus/connection.h"
#include "common/app_dir.h"
#include "common/ini_file.h"

#include <QDir>

namespace zvr::demo {

Status writeVirtualBusSettings(const QString& appDir, const QString& projectDir, int port) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(appDir))
        return makeError(QStringLiteral("cannot make the folder %1").arg(appDir));
    app::ConfigValues values;
    values.UseLocalIP = true;
    values.LocalIP = QStringLiteral("127.0.0.1");
    values.LocalPort = QString::number(port);
    // The project's LAN and WAN ports are not written here, but the window checks them too.
    values.LanPort = values.WanPort = QString::number(bus::kDefaultBusPort);
    values.AutoUpdate = false;
    values.Logging = false;
    if (const QString problem = app::portProblem(values); !problem.isEmpty())
        return makeError(problem);

    const QString zvrIni = joinPath(appDir, QStringLiteral("zvr.ini"));
    bus::ConnectionSettings connection;
    app::AppSettings settings;
    // Without a project, only the computer's half (zvr.ini) is written.
    if (const QStringList failures =
            app::saveConfigValues(values, QString(), zvrIni, connection, settings);
        !failures.isEmpty())
        return makeError(failures.join(QLatin1Char('\n')));
    IniFile ini(zvrIni);
    // Makes a relative PROJECT argument absolute against the current working folder before storing
    // it. For example, "../proj" is stored as the cleaned absolute path.
    if (const Status s = ini.writeString(QStringLiteral("Path"), QStringLiteral("ProjDir"),
                                         QDir::cleanPath(QDir(projectDir).absolutePath()));
        !s)
        return s;
    // The read-me flag is written last, and its status is the result of the whole call.
    return app::writeReadMeSeen(zvrIni, true);
}

} // namespace zvr::demo
