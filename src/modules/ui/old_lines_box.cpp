/*
 * Implements the box of legacy conversion lines that stands beside an older module's action rows.
 * The grid is a read-only view of the lines table; readLines loads that table from the project's
 * conversion folder, placeBeside puts the box next to the rows, windowWidth sizes the window for
 * both, and insert applies a line the window has converted to the target table, then advances. The
 * insert button only emits insertClicked: the window does the conversion and then calls insert.
 */
#include "modules/ui/old_lines_box.h"

#include "data/conversion_tables.h"
#include "data/table.h"
#include "data/ui/table_binder.h"
#include "project/project_store.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zvr::modules {

OldLinesBox::OldLinesBox(data::Table* lines, const QList<data::ModelColumn>& columns,
                         QWidget* parent)
    : QGroupBox(QStringLiteral("Oude data invoegen"), parent), m_lines(lines) {
    setObjectName(QStringLiteral("gbOldData"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("dbgOldLines"));
    auto* binder = new data::TableBinder(lines, this);
    // Edits are refused twice, by the bound model and by the view's edit triggers.
    binder->bindGrid(m_grid, columns)->setReadOnly(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // The box takes the width the window has left beside the rows; the lines scroll in it.
    m_grid->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    layout->addWidget(m_grid, 1);
    auto* row = new QHBoxLayout;
    m_insert = new QPushButton(QStringLiteral("<---Data invoegen"), this);
    m_insert->setObjectName(QStringLiteral("btnInsertOld"));
    connect(m_insert, &QPushButton::clicked, this, &OldLinesBox::insertClicked);
    m_next = new QCheckBox(QStringLiteral("Ga naar volgende lijn"), this);
    m_next->setObjectName(QStringLiteral("cbNextOldLine"));
    // Ticked from the start, so each insert moves on to the next line unless the user unticks it.
    m_next->setChecked(true);
    row->addWidget(m_insert);
    row->addWidget(m_next);
    row->addStretch(1);
    layout->addLayout(row);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblOldDataNote"));
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
}

void OldLinesBox::setNote(const QString& text) {
    m_note->setText(text);
    // An empty text hides the note, so it takes no room under the buttons.
    m_note->setVisible(!text.isEmpty());
}

Status OldLinesBox::readLines(const QString& projectDir) {
    // The table is closed first, so a missing project or a failed read leaves the lines empty
    // rather than showing the previous file.
    m_lines->close();
    if (projectDir.isEmpty())
        return makeError(QStringLiteral("Er is geen project geopend."));
    // Found whatever the case of the folder's and the file's names.
    const QString file = project::resolveFileIgnoringCase(
        projectDir, data::conversionFolderName() + QLatin1Char('/') +
                        data::conversionFileName(m_lines->componentName()));
    return m_lines->loadFromFile(file);
}

void OldLinesBox::placeBeside(QWidget* rows, QBoxLayout& body) {
    // The index is taken before the removal, so the new row layout goes back into the same place
    // in the body.
    const int at = body.indexOf(rows);
    body.removeWidget(rows);
    auto* row = new QHBoxLayout;
    row->addWidget(rows, 1);
    // Both get stretch 1: the rows and the box share the row's width equally.
    row->addWidget(this, 1);
    body.insertLayout(at, row, 1);
    // The box stays hidden until the window shows it.
    hide();
}

int OldLinesBox::windowWidth(const QWidget& window, const QLayout& body, int least) {
    // The scroll area's frame and bar beside the rows.
    constexpr int kChrome = 40;
    // For example, a body hint of 1200 gives 1240 wanted; on a screen 1366 wide that stays 1240,
    // on one 1024 wide it becomes 1024; with least 900 and a window 1000 wide the result is 1240
    // or 1024.
    int wanted = body.sizeHint().width() + kChrome;
    if (const QScreen* s = window.screen())
        wanted = std::min(wanted, s->availableGeometry().width());
    // Taking the current width as well means opening the box never narrows the window.
    return std::max({least, wanted, window.width()});
}

OldLinesBox::Outcome OldLinesBox::insert(const LegacyLineFill& fill, data::Table& actions,
                                         RowErase erase) {
    Outcome outcome;
    outcome.written = applyLegacyLine(fill, actions, erase);
    // A refused conversion or failed write returns at once: no lookup and no move of either list.
    if (!outcome.written)
        return outcome;
    if (fill.outcome == LegacyLineFill::Outcome::NeedsLookup)
        outcome.lookupFilter = fill.lookupFilter;
    if (m_next->isChecked()) {
        m_lines->next();
        // The target row moves only when the fill allows it, so a row still waiting for the
        // lookup's pick stays current.
        if (fill.targetAdvances())
            actions.next();
    }
    return outcome;
}

} // namespace zvr::modules
