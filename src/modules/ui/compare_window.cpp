/*
 * Drives the window that compares the chosen members' modules with the saved project, or programs
 * them from it. Every run first passes through `openProject`, which saves pending tables, reads
 * the member choice and opens a `HeadlessProject` from the project folder. `Compare` points the
 * interpreter's read-back router at that project's read-out table for the whole run, reads each
 * member back, then fills the grid. `m_rows` runs parallel to the grid rows so a double click can
 * find the member, its window and the slot. `Print` writes the last comparison as a PDF, and
 * `setRunning` keeps the buttons from starting a second run.
 */
#include "modules/ui/compare_window.h"

#include "bus/interpreter.h"
#include "bus/readback.h"
#include "bus/sender.h"
#include "members/member_search.h"
#include "modules/slot_image.h"
#include "modules/ui/module_window.h"
#include "platform/platform.h"
#include "project/project_store.h"
#include "reports/table_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// Runs the event loop (the bus monitor keeps showing what passes) until the condition holds
// or the time is up.
bool waitWithEvents(const std::function<bool()>& done, int timeoutMs) {
    // The timer starts before the first check, and `done` is tested before the time on each pass,
    // so a condition that holds returns true even when the time is already up.
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= timeoutMs)
            return false;
        // Each pass handles pending events for at most 20 ms, so the timeout is checked again
        // about that often while replies are processed.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace

TCompareInstallation::TCompareInstallation(ModuleWindowContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context) {
    setObjectName(QStringLiteral("TCompareInstallation"));
    setWindowTitle(QStringLiteral("Installatie vergelijken"));
    auto* layout = new QVBoxLayout(this);

    auto* choose = new QGroupBox(QStringLiteral("Members"), this);
    choose->setObjectName(QStringLiteral("gbMembers"));
    auto* c = new QGridLayout(choose);
    m_all = new QRadioButton(QStringLiteral("Alle members"), choose);
    m_all->setObjectName(QStringLiteral("rbAll"));
    m_all->setChecked(true);
    m_group = new QRadioButton(QStringLiteral("Groep"), choose);
    m_group->setObjectName(QStringLiteral("rbGroup"));
    m_groupNr = new QLineEdit(choose);
    m_groupNr->setObjectName(QStringLiteral("edGroup"));
    m_groupNr->setMaximumWidth(60);
    m_member = new QRadioButton(QStringLiteral("Member (naam of MemberID)"), choose);
    m_member->setObjectName(QStringLiteral("rbMember"));
    m_memberName = new QLineEdit(choose);
    m_memberName->setObjectName(QStringLiteral("edMember"));
    c->addWidget(m_all, 0, 0);
    c->addWidget(m_group, 1, 0);
    c->addWidget(m_groupNr, 1, 1);
    c->addWidget(m_member, 2, 0);
    c->addWidget(m_memberName, 2, 1, 1, 2);
    // The rows selected in the members grid of the main window (Ctrl or Shift with a click).
    m_selected = new QRadioButton(QStringLiteral("Selectie in de ledenlijst"), choose);
    m_selected->setObjectName(QStringLiteral("rbSelection"));
    // The selection choice only appears when the context supplies a `selectedMembers` callback;
    // without one it stays hidden and can never be chosen.
    m_selected->setVisible(static_cast<bool>(m_context.selectedMembers));
    c->addWidget(m_selected, 3, 0);
    // Typing in the group or member field checks its radio button, so what was typed is what
    // `selection` uses.
    connect(m_groupNr, &QLineEdit::textEdited, m_group, [this] { m_group->setChecked(true); });
    connect(m_memberName, &QLineEdit::textEdited, m_member, [this] { m_member->setChecked(true); });
    layout->addWidget(choose);

    auto* buttons = new QHBoxLayout;
    m_compare = new QPushButton(QStringLiteral("Vergelijken"), this);
    m_compare->setObjectName(QStringLiteral("btnCompare"));
    connect(m_compare, &QPushButton::clicked, this, &TCompareInstallation::Compare);
    m_program = new QPushButton(QStringLiteral("Programmeren"), this);
    m_program->setObjectName(QStringLiteral("btnProgram"));
    connect(m_program, &QPushButton::clicked, this, &TCompareInstallation::Program);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbProgress"));
    m_print = new QPushButton(QStringLiteral("Afdrukken"), this);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_print->setEnabled(false);
    connect(m_print, &QPushButton::clicked, this, &TCompareInstallation::Print);
    buttons->addWidget(m_compare);
    buttons->addWidget(m_program);
    buttons->addWidget(m_print);
    buttons->addWidget(m_progress, 1);
    layout->addLayout(buttons);

    // The same column list heads the printed report in `Print`, so grid and report share one
    // layout.
    const QStringList columns = comparisonColumns();
    m_grid = new QTableWidget(0, static_cast<int>(columns.size()), this);
    m_grid->setObjectName(QStringLiteral("grdDifferences"));
    m_grid->setHorizontalHeaderLabels(columns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Leaves room for the header and ten rows at the default row height.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             10 * m_grid->verticalHeader()->defaultSectionSize());
    // The row index goes straight into `m_rows`, which `showComparisons` fills in the same order
    // as the grid rows.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
    layout->addWidget(m_grid, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    resize(900, 560);
}

TCompareInstallation::~TCompareInstallation() = default;

// The radios are tried in a fixed order: group, then member, then selection, otherwise all. A
// checked member choice with a blank name falls through to "all members". A group of "12a" fails
// `toInt` and gives a warning and no selection.
std::optional<MemberSelection> TCompareInstallation::selection() {
    MemberSelection s;
    if (m_group->isChecked()) {
        bool ok = false;
        const int group = m_groupNr->text().trimmed().toInt(&ok);
        if (!ok) {
            m_context.platform.showMessage(MessageKind::Warning,
                                           QStringLiteral("Geef een groepnummer in."),
                                           MessageButtons::Ok);
            return std::nullopt;
        }
        s.group = group;
    } else if (m_member->isChecked() && !m_memberName->text().trimmed().isEmpty()) {
        s.names << m_memberName->text().trimmed();
    } else if (m_selected->isChecked()) {
        // An empty list, including when no callback exists, is refused with a warning rather than
        // comparing nothing.
        s.names = m_context.selectedMembers ? m_context.selectedMembers() : QStringList();
        if (s.names.isEmpty()) {
            m_context.platform.showMessage(
                MessageKind::Warning, QStringLiteral("Selecteer eerst members in de ledenlijst."),
                MessageButtons::Ok);
            return std::nullopt;
        }
    } else {
        s.all = true;
    }
    return s;
}

// Saving comes before reading the choice, so a failed save stops the run before any warning about
// the member fields is shown.
bool TCompareInstallation::openProject(HeadlessProject& project, QList<ChosenMember>& chosen) {
    project::ProjectStore& store = m_context.store;
    // The modules are compared with the project as saved: what is pending is saved first.
    if (store.hasUnsavedTables() && !store.SaveProject())
        return false;
    const auto selected = selection();
    if (!selected)
        return false;
    Status s = project.open(store.ProjDir());
    // A failure from `chooseMembers` is folded into the same `Status`, so both the open and the
    // choice reach the user through the single warning below.
    if (s) {
        const auto members = chooseMembers(project, *selected);
        if (members)
            chosen = *members;
        else
            s = Error{members.errorText()};
    }
    if (!s) {
        m_context.platform.showMessage(MessageKind::Warning, s.errorText(), MessageButtons::Ok);
        return false;
    }
    return true;
}

void TCompareInstallation::setRunning(bool running) {
    m_running = running;
    m_compare->setEnabled(!running);
    m_program->setEnabled(!running);
    // Printing stays off while a run is busy and whenever there is no comparison to print.
    m_print->setEnabled(!running && !m_comparisons.isEmpty());
}

bool TCompareInstallation::Compare() {
    // Refuses while a run is busy or when there is no interpreter to read the modules through.
    if (m_running || !m_context.interpreter)
        return false;
    HeadlessProject project;
    QList<ChosenMember> chosen;
    if (!openProject(project, chosen))
        return false;
    setRunning(true);
    // The earlier result is dropped before reading, so `Print` and the grid only ever show this
    // run.
    m_comparisons.clear();
    m_progress->setRange(0, static_cast<int>(chosen.size()));
    m_progress->setValue(0);
    {
        // The replies fill the compared project's read-out buffer for the run.
        bus::ReadBackRouter& router = m_context.interpreter->router();
        // The router's own tables are kept and put back by the scope guard when the block ends, so
        // the main project's read-out table is untouched by the run. The members table stays the
        // same throughout.
        data::Table* const readOutTable = router.readOutTable();
        data::Table* const membersTable = router.membersTable();
        router.setTables(project.readOutTable(), membersTable);
        const auto restore = qScopeGuard([&] { router.setTables(readOutTable, membersTable); });
        InstallationReadOut readOut(*m_context.interpreter, m_context.sender, waitWithEvents);
        // Progress goes up by one per member, matching the range of `chosen.size()` set above.
        for (const ChosenMember& who : chosen) {
            m_summary->setText(QStringLiteral("%1 wordt uitgelezen ...").arg(who.name));
            m_comparisons << readOut.readOut(project, who, [] { return true; });
            m_progress->setValue(m_progress->value() + 1);
        }
    }
    // The window each member opens.
    QHash<QString, WindowId> windows;
    for (const MemberComparison& c : std::as_const(m_comparisons)) {
        if (const auto m = project.selectMember(c.who.memberId); m && m->type)
            windows.insert(c.who.memberId, m->type->window);
    }
    // `showComparisons` rebuilds `m_rows` with `MainForm` in every row, so the windows must be
    // assigned after it, not before.
    showComparisons();
    for (RowTarget& r : m_rows)
        r.window = windows.value(r.memberId, WindowId::MainForm);
    setRunning(false);
    return true;
}

// Unlike `Compare`, no interpreter is needed: only telegrams are sent.
bool TCompareInstallation::Program() {
    if (m_running)
        return false;
    HeadlessProject project;
    QList<ChosenMember> chosen;
    if (!openProject(project, chosen))
        return false;
    setRunning(true);
    m_progress->setRange(0, static_cast<int>(chosen.size()));
    m_progress->setValue(0);
    int programmed = 0;
    QStringList skipped;
    for (const ChosenMember& who : chosen) {
        const MemberImage image = memberImage(project, who);
        // Only a member whose image has no skipped text is programmed; the others are named in
        // `skipped` and counted in the summary.
        if (image.skipped.isEmpty()) {
            m_context.sender.send(
                programImage(*image.type, image.member, image.image, image.image));
            ++programmed;
        } else {
            skipped << who.name;
        }
        m_progress->setValue(m_progress->value() + 1);
        // Lets the progress bar repaint between members; `m_running` keeps the buttons from
        // starting another run meanwhile.
        QCoreApplication::processEvents();
    }
    m_summary->setText(
        QStringLiteral("%1 modules geprogrammeerd, %2 overgeslagen (geen slotbeeld).")
            .arg(programmed)
            .arg(skipped.size()));
    setRunning(false);
    return true;
}

void TCompareInstallation::showComparisons() {
    m_grid->setRowCount(0);
    m_rows.clear();
    // The grid uses the `false` form of `comparisonLines`, while `Print` asks for the `true` form.
    for (const ComparisonLine& line : comparisonLines(m_comparisons, false)) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        for (int c = 0; c < line.cells.size(); ++c)
            m_grid->setItem(row, c, new QTableWidgetItem(line.cells[c]));
        // One target per grid row, in row order; the window is filled in later by `Compare`.
        m_rows.append({line.who.memberId, WindowId::MainForm, line.slot});
    }
    m_grid->resizeColumnsToContents();
    int ok = 0;
    int differing = 0;
    int unanswered = 0;
    // Skipped members count in none of the three totals, and one member can count both as
    // differing and as unanswered.
    for (const MemberComparison& c : std::as_const(m_comparisons)) {
        if (!c.skipped.isEmpty())
            continue;
        ok += c.allOk() ? 1 : 0;
        differing += c.notOk > 0 ? 1 : 0;
        unanswered += c.notAnswered > 0 ? 1 : 0;
    }
    m_summary->setText(QStringLiteral("%1 modules Ok, %2 met verschillen, %3 zonder antwoord.")
                           .arg(ok)
                           .arg(differing)
                           .arg(unanswered));
}

bool TCompareInstallation::Print() {
    const QString projectDir = m_context.store.ProjDir();
    // Needs a finished comparison and a project folder to put the PDF in; otherwise nothing is
    // written.
    if (m_running || m_comparisons.isEmpty() || projectDir.isEmpty())
        return false;
    reports::TableReport report;
    report.title = QString::fromLatin1(kComparisonTitle);
    report.projectName = m_context.store.ProjName();
    report.date = m_context.platform.now().date();
    report.headers = comparisonColumns();
    report.widths = comparisonColumnWidths();
    for (const ComparisonLine& line : comparisonLines(m_comparisons, true))
        report.rows << line.cells;
    // The PDF always goes to the same file name in the project folder, so each print replaces the
    // last one; it is only opened when it was written.
    const QString path = QDir(projectDir).filePath(QString::fromLatin1(kComparisonPdf));
    Status s = reports::writePdf(report, path);
    if (s)
        s = m_context.platform.openDocument(path, ShowMode::Maximised);
    if (!s) {
        m_context.platform.showMessage(MessageKind::Warning, s.errorText(), MessageButtons::Ok);
        return false;
    }
    return true;
}

bool TCompareInstallation::openRow(int row) {
    // Fails when the row is out of range or the context cannot look windows up.
    if (row < 0 || row >= m_rows.size() || !m_context.findWindow)
        return false;
    const RowTarget& r = m_rows[row];
    // The cast fails for any window that is not a module window, such as the fallback `MainForm`,
    // and then nothing opens.
    auto* window = qobject_cast<TModuleWindow*>(m_context.findWindow(r.window));
    if (!window)
        return false;
    std::optional<int> page;
    // A page is only looked up for a real slot and for search tables of this window's class; when
    // several match, the last one's page wins.
    for (const members::SearchTable& t : members::searchTables()) {
        if (t.window == window->type().windowClass() && r.slot > 0)
            page = members::searchJump(t, r.memberId, r.slot, 0).tab;
    }
    // With no page found, the window is opened on the member alone.
    window->jumpTo(r.memberId, page, std::nullopt);
    return true;
}

} // namespace zvr::modules
