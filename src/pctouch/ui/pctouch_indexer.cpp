/*
 * The ordering window builds two read-only grids side by side, one over the navigation table and
 * one over the buttons table. Each grid sits in its own group box with up, down and reset buttons,
 * and these act only on that group's table through moveRowUp, moveRowDown and renumberRows, with
 * any failed Status shown through the platform. Showing the window lifts both tables' filters.
 * Closing writes both tables through the saveTables hook and then tells the panel, if one was set,
 * that an editing window closed.
 */
#include "pctouch/ui/pctouch_indexer.h"

#include "data/ui/table_binder.h"
#include "pctouch/ui/touch_ui_support.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zvr::pctouch {

using namespace Qt::StringLiterals;
using data::ModelColumn;
using data::Table;

TPCTouchIndexer::TPCTouchIndexer(TouchTables tables, Platform& platform, TouchWindowHooks hooks,
                                 QList<ModelColumn> navigationColumns, QWidget* parent)
    : QWidget(parent, Qt::Window), m_tables(tables), m_platform(platform),
      m_hooks(std::move(hooks)) {
    setObjectName(u"TPCTouchIndexer"_s);
    setWindowTitle(u"Knoppen indexeren"_s);
    resize(1000, 450);
    if (navigationColumns.isEmpty())
        navigationColumns = {{u"Indexer"_s, u"Indexer"_s},
                             {u"Caption"_s, u"Caption"_s},
                             {u"Image"_s, u"Image"_s},
                             {u"Screen"_s, u"Screen"_s}};
    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    grids->addWidget(
        makeGroup(u"Navigatiedataset"_s, u"Nav"_s, m_tables.navigation, navigationColumns));
    // The buttons group gets stretch factor 1 and the navigation group 0, so widening the window
    // widens only the buttons grid.
    grids->addWidget(makeGroup(u"Knoppen dataset"_s, u"Buttons"_s, m_tables.buttons,
                               {{u"Indexer"_s, u"Indexer"_s},
                                {u"Name"_s, u"Name"_s},
                                {kActionCapt, u"Automatische omschrijving"_s},
                                {u"ButCap"_s, u"Manuele omschrijving"_s},
                                {u"GlyphOn"_s, u"Image"_s},
                                {kActive, u"Active"_s}}),
                     1);
    layout->addLayout(grids, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* close = makeButton(this, u"btnClose"_s, u"Afsluiten"_s);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

QWidget* TPCTouchIndexer::makeGroup(const QString& title, const QString& name, Table* table,
                                    const QList<ModelColumn>& columns) {
    auto* group = new QGroupBox(title, this);
    group->setObjectName(u"gb"_s + name);
    auto* layout = new QHBoxLayout(group);
    auto* grid = makeGrid(group, u"dbg"_s + name);
    auto* binder = new data::TableBinder(table, group);
    // The grid is read-only, so rows can be reordered only through the three buttons beside it.
    binder->bindGrid(grid, columns)->setReadOnly(true);
    grid->resizeColumnsToContents();
    // The columns are first fitted to their contents, then the first column is fixed at 60 pixels
    // and the last one takes the remaining width.
    grid->setColumnWidth(0, 60);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);

    auto* buttons = new QVBoxLayout;
    auto* up = makeButton(group, u"btn"_s + name + u"Up"_s, u"Omhoog"_s,
                          u"Beweeg de geselecteerde lijn een plaats omhoog."_s);
    auto* down = makeButton(group, u"btn"_s + name + u"Down"_s, u"Omlaag"_s,
                            u"Beweeg de geselecteerde lijn een plaats omlaag."_s);
    auto* reset = makeButton(group, u"btn"_s + name + u"Reset"_s, u"Reset"_s);
    // Each lambda captures its group's own table, so one group's buttons never touch the other
    // table; a failed move or renumbering goes to reportFailure.
    connect(up, &QPushButton::clicked, this,
            [this, table] { reportFailure(m_platform, moveRowUp(*table)); });
    connect(down, &QPushButton::clicked, this,
            [this, table] { reportFailure(m_platform, moveRowDown(*table)); });
    connect(reset, &QPushButton::clicked, this,
            [this, table] { reportFailure(m_platform, renumberRows(*table)); });
    for (QPushButton* button : {up, down, reset})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    return group;
}

void TPCTouchIndexer::showEvent(QShowEvent* event) {
    m_tables.navigation->setFiltered(false);
    m_tables.buttons->setFiltered(false);
    QWidget::showEvent(event);
}

void TPCTouchIndexer::closeEvent(QCloseEvent* event) {
    // Nothing here ignores the event: both grids are read-only and hold no pending edit, so the
    // tables are always written after the base handler runs.
    QWidget::closeEvent(event);
    if (m_hooks.saveTables)
        m_hooks.saveTables({m_tables.navigation, m_tables.buttons});
    // For the touchscreen panel this drops the button area, resumes incoming telegrams and
    // rebuilds the navigation column.
    if (m_panel)
        m_panel->editingWindowClosed();
}

} // namespace zvr::pctouch
