#include "project/project_store.h"

#include "bus/connection.h"
#include "common/app_dir.h"
#include "common/ini_file.h"
#include "common/log.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

namespace zvr::project {

namespace {

const QString kRecent = QStringLiteral("Recent");
constexpr int kRecentCount = 5;

QString cleanFolder(const QString& dir) {
    QString path = dir;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return path;
}

} // namespace

ProjectStore::ProjectStore(QString appDir, Platform& platform, data::ProjectTables* tables,
                           bus::BusConnection* bus, QObject* parent)
    : QObject(parent), m_appDir(std::move(appDir)), m_platform(platform), m_tables(tables),
      m_bus(bus) {}

ProjectStore::~ProjectStore() = default;

QString ProjectStore::ProjName() const {
    return QFileInfo(m_projDir).fileName();
}

QString ProjectStore::zvrIniPath() const {
    return joinPath(m_appDir, QStringLiteral("zvr.ini"));
}

QString ProjectStore::projSettPath() const {
    return joinPath(m_projDir, QStringLiteral("ProjSett.ini"));
}

QString ProjectStore::exampleProjectDir() const {
    return cleanFolder(joinPath(m_appDir, QStringLiteral("Files/VoorbeeldProject")));
}

QString ProjectStore::newProjectStartDir() const {
    const QString dir = QDir::homePath() + QStringLiteral("/ZVRXE/Files");
    QDir().mkpath(dir);
    return dir;
}

QStringList ProjectStore::recentProjects() const {
    const IniFile ini(zvrIniPath());
    QStringList dirs;
    for (int i = 1; i <= kRecentCount; ++i)
        dirs << ini.readString(kRecent, QStringLiteral("Dir%1").arg(i));
    return dirs;
}

void ProjectStore::SetLastProj(const QString& dir) {
    IniFile ini(zvrIniPath());
    if (const Status s = ini.writeString(QStringLiteral("path"), QStringLiteral("ProjDir"), dir);
        !s)
        qCWarning(lcProject) << s.errorText();
    QStringList dirs = recentProjects();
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
    Q_EMIT recentProjectsChanged(dirs);
}

bool ProjectStore::InitOpenProject(const QString& dir) {
    if (m_bus)
        m_bus->ResetConnection();
    const QString folder = cleanFolder(dir);
    if (!QFileInfo(folder).isDir()) {
        qCWarning(lcProject) << "project folder missing:" << folder;
        return false;
    }
    m_projDir = folder;
    Q_EMIT projectOpened(m_projDir);
    SetLastProj(m_projDir);
    const bool bound = NameDatasets();
    if (m_bus) {
        m_bus->setSettingsFiles(projSettPath(), zvrIniPath());
        m_bus->SetConnection();
    }
    return bound;
}

bool ProjectStore::NameDatasets() {
    IniFile sett(projSettPath());
    const QString comforts = QStringLiteral("Comforts");
    m_comfortTexts = {
        sett.readString(comforts, QStringLiteral("Comfort1"), QStringLiteral("Nacht")),
        sett.readString(comforts, QStringLiteral("Comfort2"), QStringLiteral("Dag")),
        sett.readString(comforts, QStringLiteral("Comfort3"), QStringLiteral("Afwezig")),
        sett.readString(comforts, QStringLiteral("Comfort4"), QStringLiteral("Standby")),
    };
    const QString backup = QStringLiteral("Backup");
    m_buOrigin = sett.readString(backup, QStringLiteral("Origin"), m_projDir);
    const QString backupRoot = joinPath(m_appDir, QStringLiteral("backup/"));
    const QString target =
        sett.readString(backup, QStringLiteral("Target"), backupRoot + m_projDir);
    if (!QFileInfo(cleanFolder(target)).isDir())
        QDir().mkpath(backupRoot + ProjName());
    m_buTarget = backupRoot;
    if (const Status s = sett.writeString(backup, QStringLiteral("Origin"), m_buOrigin); !s)
        qCWarning(lcProject) << s.errorText();
    if (const Status s = sett.writeString(backup, QStringLiteral("Target"), m_buTarget); !s)
        qCWarning(lcProject) << s.errorText();
    return true;
}

void ProjectStore::SaveProject() {}

void ProjectStore::SaveTheMembers() {}

void ProjectStore::saveCommand() {
    SaveProject();
    NameDatasets();
}

void ProjectStore::newProjectCommand() {
    if (m_bus)
        m_bus->ResetConnection();
    NewProject();
}

void ProjectStore::NewProject() {
    SaveProject();
    const QString chosen =
        m_platform.chooseSaveFile(QStringLiteral("Geef een naam op voor het nieuwe project"),
                                  newProjectStartDir() + QStringLiteral("/NewProject"));
    if (chosen.isEmpty())
        return;
    const QString folder = cleanFolder(chosen);
    if (QFileInfo::exists(folder)) {
        m_platform.showMessage(MessageKind::Warning,
                               QStringLiteral("Het project dat je probeert aan te maken, bestaat "
                                              "al\rFoutcode 003"),
                               MessageButtons::Ok);
        return;
    }
    if (!QDir().mkpath(folder)) {
        m_platform.showMessage(MessageKind::Error,
                               QStringLiteral("De map %1 kan niet gemaakt worden.").arg(folder),
                               MessageButtons::Ok);
        return;
    }
    InitOpenProject(folder);
}

void ProjectStore::openProjectCommand() {
    if (m_bus)
        m_bus->ResetConnection();
    SaveProject();
    const QString chosen =
        m_platform.chooseFolder(QStringLiteral("Selecteer een project"), m_projDir);
    if (chosen.isEmpty())
        return;
    InitOpenProject(chosen);
}

void ProjectStore::openRecent(int n) {
    if (n < 1 || n > kRecentCount)
        return;
    const QString dir = recentProjects().at(n - 1);
    if (dir.isEmpty())
        return;
    StartLastProject(dir);
}

void ProjectStore::StartLastProject(const QString& dir) {
    if (!QFileInfo(cleanFolder(dir)).isDir()) {
        m_platform.showMessage(
            MessageKind::Warning,
            QStringLiteral("Het geselecteerde project wordt niet teruggevonden.\r"
                           "Gebruik het Menu 'Bestand/Openen project.\r "
                           "Foutcode 002"),
            MessageButtons::Ok);
        return;
    }
    SaveProject();
    if (!InitOpenProject(dir)) {
        m_platform.showMessage(MessageKind::Error,
                               QStringLiteral("Het geselecteerde project kan niet geopend worden\r "
                                              "Foutcode 001"),
                               MessageButtons::Ok);
    }
}

} // namespace zvr::project
