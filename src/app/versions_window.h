#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zvr {
class Platform;
}
namespace zvr::project {
class ProjectStore;
}

namespace zvr::app {

// "Vorige versies": the open project's earlier versions (project/project_history.h), newest
// first; what differs from the project now for the chosen one, member by member and slot by
// slot; and "Terugzetten", which saves the project, puts the chosen version back (the project
// as it was is kept as a new version) and opens the project again.
class TProjectVersions : public QDialog {
    Q_OBJECT
public:
    TProjectVersions(project::ProjectStore& store, Platform& platform, QWidget* parent = nullptr);

    // Reads the versions again.
    void refresh();

private:
    void showDifferences();
    void revert();
    int chosenVersion() const; // 1 ..; 0 when none is chosen

    project::ProjectStore& m_store;
    Platform& m_platform;
    QTableWidget* m_versions;
    QPlainTextEdit* m_differences;
    QPushButton* m_revert;
};

} // namespace zvr::app
