// The commands of the Bestand menu over the store: save, a new project, open one, open a
// recent one and the project of the last session.
#include "project/project_store.h"

#include "project/recent_projects.h"

#include "bus/connection.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

namespace zvr::project {

namespace {

const QString kNoProjectToSave =
    QStringLiteral("Er is geen project geopend: er kan niets opgeslagen worden.\r"
                   "Maak een nieuw project of open een bestaand project.");

} // namespace

// Without an open project nothing is written and only a warning is shown.
void ProjectStore::saveCommand() {
    if (!hasProject()) {
        m_platform.showMessage(MessageKind::Warning, kNoProjectToSave, MessageButtons::Ok);
        return;
    }
    SaveProject();
    // Runs after SaveProject, on every save of an open project.
    NameDatasets();
}

void ProjectStore::newProjectCommand() {
    // The bus connection is reset before the user is asked anything, so it is reset even when the
    // new project is then cancelled.
    if (m_bus)
        m_bus->ResetConnection();
    NewProject();
}

void ProjectStore::NewProject() {
    if (!saveBeforeLeaving())
        return;
    const QString chosen =
        m_platform.chooseSaveFile(QStringLiteral("Geef een naam op voor het nieuwe project"),
                                  newProjectStartDir() + QStringLiteral("/NewProject"));
    // An empty choice means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    const QString folder = cleanProjectFolder(chosen);
    // A new project never takes over an existing folder; the check uses the cleaned folder name,
    // not the raw choice.
    if (QFileInfo::exists(folder)) {
        m_platform.showMessage(MessageKind::Warning,
                               QStringLiteral("Het project dat je probeert aan te maken, bestaat "
                                              "al\rFoutcode 003"),
                               MessageButtons::Ok);
        return;
    }
    // mkpath also makes any missing parent folders.
    if (!QDir().mkpath(folder)) {
        m_platform.showMessage(MessageKind::Error,
                               QStringLiteral("De map %1 kan niet gemaakt worden.").arg(folder),
                               MessageButtons::Ok);
        return;
    }
    InitOpenProject(folder);
}

void ProjectStore::openProjectCommand() {
    // As in newProjectCommand, the reset comes before the save question and happens even if the
    // user then cancels.
    if (m_bus)
        m_bus->ResetConnection();
    if (!saveBeforeLeaving())
        return;
    const QString chosen =
        m_platform.chooseFolder(QStringLiteral("Selecteer een project"), m_projDir);
    if (chosen.isEmpty())
        return;
    InitOpenProject(chosen);
}

void ProjectStore::openRecent(int n) {
    // n counts from 1 as the menu shows it, so entry n is at index n - 1; out-of-range numbers and
    // empty slots are ignored.
    if (n < 1 || n > kRecentCount)
        return;
    const QString dir = recentProjects().at(n - 1);
    if (dir.isEmpty())
        return;
    StartLastProject(dir);
}

void ProjectStore::StartLastProject(const QString& dir) {
    // The folder is checked before the save question, so a missing project never prompts to save
    // the current one.
    if (!QFileInfo(cleanProjectFolder(dir)).isDir()) {
        m_platform.showMessage(
            MessageKind::Warning,
            QStringLiteral("Het geselecteerde project wordt niet teruggevonden.\r"
                           "Gebruik het Menu 'Bestand/Openen project.\r "
                           "Foutcode 002"),
            MessageButtons::Ok);
        return;
    }
    if (!saveBeforeLeaving())
        return;
    // The folder is known to exist here, so a failure lies in opening the project itself.
    if (!InitOpenProject(dir)) {
        m_platform.showMessage(MessageKind::Error,
                               QStringLiteral("Het geselecteerde project kan niet geopend worden\r "
                                              "Foutcode 001"),
                               MessageButtons::Ok);
    }
}

} // namespace zvr::project
