/*
 * Dialog that lists the saved versions of the open project, shows how a chosen version differs,
 * and reverts the project to it. refresh fills the table from listVersions, with row i shown as
 * version i+1. Selecting a row passes that number and 0 to diffVersions and prints the result.
 * revert saves the project, shifts the chosen number by however many versions the save added,
 * reverts, and reopens the project. The revert button is enabled only while a row is selected.
 */
#include "app/versions_window.h"

#include "platform/platform.h"
#include "project/project_history.h"
#include "project/project_store.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zvr::app {

namespace {

const QString kRevertQuestion =
    QStringLiteral("Versie %1 terugzetten?\rHet project wordt eerst opgeslagen; zoals het dan is, "
                   "blijft het bewaard als vorige versie.");
const QString kRevertFailed = QStringLiteral("De versie kon niet teruggezet worden:\r%1");

} // namespace

TProjectVersions::TProjectVersions(project::ProjectStore& store, Platform& platform,
                                   QWidget* parent)
    : QDialog(parent), m_store(store), m_platform(platform) {
    setObjectName(QStringLiteral("TProjectVersions"));
    setWindowTitle(QStringLiteral("Vorige versies"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Versie 1 is het project zoals het was voor de "
                                            "laatste keer opslaan."),
                             this);
    intro->setObjectName(QStringLiteral("lblVersions"));
    layout->addWidget(intro);
    // Four columns, and no rows until refresh runs.
    m_versions = new QTableWidget(0, 4, this);
    m_versions->setObjectName(QStringLiteral("grdVersions"));
    m_versions->setHorizontalHeaderLabels({QStringLiteral("Versie"), QStringLiteral("Tijd"),
                                           QStringLiteral("Actie"), QStringLiteral("Bestanden")});
    m_versions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_versions->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only, and only one whole row can be selected, so chosenVersion only ever sees
    // one row.
    m_versions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_versions->horizontalHeader()->setStretchLastSection(true);
    m_versions->verticalHeader()->hide();
    layout->addWidget(m_versions);
    m_differences = new QPlainTextEdit(this);
    m_differences->setObjectName(QStringLiteral("memDifferences"));
    m_differences->setReadOnly(true);
    layout->addWidget(m_differences);
    auto* buttons = new QHBoxLayout;
    m_revert = new QPushButton(QStringLiteral("Terugzetten"), this);
    m_revert->setObjectName(QStringLiteral("btnRevert"));
    auto* close = new QPushButton(QStringLiteral("Sluiten"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch();
    buttons->addWidget(m_revert);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(m_versions, &QTableWidget::itemSelectionChanged, this,
            &TProjectVersions::showDifferences);
    connect(m_revert, &QPushButton::clicked, this, &TProjectVersions::revert);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void TProjectVersions::refresh() {
    // Without an open project the table is emptied.
    const QList<project::ProjectVersion> versions = m_store.hasProject()
                                                        ? project::listVersions(m_store.ProjDir())
                                                        : QList<project::ProjectVersion>();
    m_versions->setRowCount(int(versions.size()));
    for (int i = 0; i < versions.size(); ++i) {
        const project::ProjectVersion& v = versions[i];
        QStringList files;
        for (const project::VersionFile& f : v.files)
            files << f.file;
        // Versions are numbered from 1 in list order, so the first row shows "1". The time is
        // shown day first, with seconds.
        const QStringList cells = {QString::number(i + 1),
                                   v.time.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")), v.action,
                                   files.join(QStringLiteral(", "))};
        for (int c = 0; c < cells.size(); ++c)
            m_versions->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    m_differences->clear();
    // The table was rebuilt, so any earlier choice is dropped until a row is selected again.
    m_revert->setEnabled(false);
}

int TProjectVersions::chosenVersion() const {
    const QList<QTableWidgetItem*> chosen = m_versions->selectedItems();
    // 0 means nothing is selected; otherwise the result is the row plus one, so the third row
    // gives 3. Whole rows are selected, so any item of the row gives the same number.
    return chosen.isEmpty() ? 0 : chosen.first()->row() + 1;
}

void TProjectVersions::showDifferences() {
    const int n = chosenVersion();
    m_revert->setEnabled(n > 0);
    m_differences->clear();
    if (n == 0)
        return;
    // If diffVersions fails, its error text is shown in place of the differences.
    const auto differences = project::diffVersions(m_store.ProjDir(), n, 0);
    if (!differences) {
        m_differences->setPlainText(differences.errorText());
        return;
    }
    QStringList lines;
    for (const project::VersionDifference& d : *differences) {
        // Each line names the file, the member and, when there is one, the slot. Empty values show
        // as "(geen)", as in "a.ini Name slot 2: (geen) -> Hal".
        const QString where =
            d.slot.isEmpty() ? d.member : d.member + QStringLiteral(" slot ") + d.slot;
        lines << QStringLiteral("%1 %2: %3 -> %4")
                     .arg(d.file, where, d.before.isEmpty() ? QStringLiteral("(geen)") : d.before,
                          d.after.isEmpty() ? QStringLiteral("(geen)") : d.after);
    }
    m_differences->setPlainText(lines.join(QLatin1Char('\n')));
}

void TProjectVersions::revert() {
    const int n = chosenVersion();
    if (n == 0 || !m_store.hasProject())
        return;
    if (m_platform.showMessage(MessageKind::Confirmation, kRevertQuestion.arg(n),
                               MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const QString dir = m_store.ProjDir();
    // What is open is saved first, so that nothing typed is lost; a save that changed files
    // is a version of its own, and the chosen one moves down.
    const qsizetype before = project::listVersions(dir).size();
    if (!m_store.SaveProject())
        return; // the user was told which files failed
    // For example, the user picks 3 and the history holds 5 versions. If the save adds one, the
    // list grows to 6 and 3 + 1 = 4 is reverted; if the save changed nothing, 3 is used as chosen.
    const int shifted = n + int(project::listVersions(dir).size() - before);
    const auto reverted = project::revertToVersion(dir, shifted, m_store.keptVersions());
    // On failure the error is shown inside kRevertFailed, and the project is not reloaded.
    if (!reverted) {
        m_platform.showMessage(MessageKind::Error, kRevertFailed.arg(reverted.errorText()),
                               MessageButtons::Ok);
        return;
    }
    // Every table reads its file again.
    m_store.InitOpenProject(dir);
    // The history on disk has changed, so the table is rebuilt. This also clears the differences
    // and disables Terugzetten.
    refresh();
}

} // namespace zvr::app
