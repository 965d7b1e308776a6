/*
 * Provides three tool windows that copy lines from old-format conversion tables into the current
 * project. TInsertOld takes output logic lines, TInsertOldIn takes input module lines and
 * TInsertOldGPNBut takes panel button lines. All three share TInsertOldWindow, which builds
 * read-only grids bound to tables and builds a LegacyTarget from the context's hand-over table,
 * lookup table and members table. It reports each line result: an error becomes a warning, a
 * message becomes an information box, and the lookup window opens when the result asks for it.
 * Each window reopens its tables and sets its filters when shown from code; its insert buttons
 * then take the current line, insert it and move on if "Ga naar volgende lijn" is ticked.
 */
#include "modules/ui/insert_old_windows.h"

#include "common/app_dir.h"
#include "common/window_id.h"
#include "data/conversion_tables.h"
#include "data/table.h"
#include "data/table_model.h"
#include "data/ui/table_binder.h"
#include "members/action_handover.h"
#include "members/ui/lookup_window.h"
#include "modules/ui/module_window.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "reports/old_logic_list.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// Default column width for numeric columns; addGrid() widens name and text columns to kTextWidth.
constexpr int kNumberWidth = 64;
constexpr int kTextWidth = 130;

// Tooltip shared by every search edit.
const QString kSearchHint = QStringLiteral(
    "Geef een deel van de gewenste omschrijving. Het procentteken(%) geldt als wildcard");

// Shortcut to the conversion tables that hold the old-format data.
data::ConversionTables& legacy(ModuleWindowContext& c) {
    return c.data.conversion();
}

// The grid shows this many rows at the least.
void showRows(QTableView* grid, int rows) {
    // The height is the header plus the given rows plus a 4 px margin. With a 24 px header, the 20
    // px rows set in addGrid() and 5 rows, that is 24 + 100 + 4 = 128 px, so this must run after
    // addGrid().
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           rows * grid->verticalHeader()->defaultSectionSize() + 4);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Common

TInsertOldWindow::TInsertOldWindow(ModuleWindowContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context) {
    // Subclasses add their menus, grids and buttons to this layout through body().
    m_body = new QVBoxLayout(this);
}

bool TInsertOldWindow::hasTarget() const {
    // Every insert action returns early unless there is a hand-over table with a current row.
    return m_context.handOver && m_context.handOver->hasCurrentRow();
}

LegacyTarget TInsertOldWindow::target(const QString& oldType) const {
    // The hand-over table and cdsLookup1() are dereferenced without a check, so callers test
    // hasTarget() first.
    return LegacyTarget{*m_context.handOver, *m_context.data.project().cdsLookup1(),
                        m_context.data.project().cdsMembers(), oldType};
}

void TInsertOldWindow::handle(const Result<LegacyLineResult>& done) {
    // An error stops here. A success shows its message, if any, before the lookup opens.
    if (!done) {
        showWarning(done.errorText());
        return;
    }
    if (!done->message.isEmpty())
        showInformation(done->message);
    if (done->opensLookup)
        openLookup(*done);
}

void TInsertOldWindow::openLookup(const LegacyLineResult& result) {
    // Without a window finder, or if the window found is not a TLookup, the lookup is not opened.
    if (!m_context.findWindow)
        return;
    if (auto* lookup = qobject_cast<members::TLookup*>(m_context.findWindow(WindowId::Lookup)))
        lookup->open(result.lookupMode, result.lookupFilter);
}

void TInsertOldWindow::showWarning(const QString& text) {
    m_context.platform.showMessage(MessageKind::Warning, text, MessageButtons::Ok);
}

void TInsertOldWindow::showInformation(const QString& text) {
    m_context.platform.showMessage(MessageKind::Information, text, MessageButtons::Ok);
}

Status TInsertOldWindow::reopen(const QList<data::Table*>& tables) {
    // The warning is shown here, so callers only need to check the result and return.
    Status s = reopenLegacyTables(m_context.store.ProjDir(), tables);
    if (!s)
        showWarning(s.errorText());
    return s;
}

QTableView* TInsertOldWindow::addGrid(data::Table* table, const QString& objectName,
                                      const QList<std::pair<QString, QString>>& columns,
                                      const QString& hint) {
    auto* grid = new QTableView(this);
    grid->setObjectName(objectName);
    grid->setToolTip(hint);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row height is set before binding so that showRows() can read it.
    grid->verticalHeader()->setDefaultSectionSize(20);
    QList<data::ModelColumn> shown;
    for (const auto& [field, title] : columns)
        shown.append({field, title});
    auto* binder = new data::TableBinder(table, this);
    // The grids only show data and are not editable.
    binder->bindGrid(grid, shown)->setReadOnly(true);
    // Numbers narrow, names and descriptions wide enough to read.
    grid->horizontalHeader()->setDefaultSectionSize(kNumberWidth);
    for (int i = 0; i < columns.size(); ++i) {
        const QString& field = columns.at(i).first;
        if (field.startsWith(QLatin1String("NAAM")) || field.startsWith(QLatin1String("RUBRIEK")) ||
            field.contains(QLatin1String("UITGANG")) || field == QLatin1String("ACTIENAAM") ||
            field == QLatin1String("FLANK") || field == QLatin1String("FUNCTIE"))
            grid->setColumnWidth(i, kTextWidth);
    }
    return grid;
}

QPushButton* TInsertOldWindow::addButton(QWidget* parent, const char* name,
                                         const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// ---------------------------------------------------------------------------------------
// TInsertOld

TInsertOld::TInsertOld(ModuleWindowContext& context, QWidget* parent)
    : TInsertOldWindow(context, parent) {
    setObjectName(QStringLiteral("InsertOld"));
    setWindowTitle(QStringLiteral("InsertOld"));
    data::ConversionTables& old = legacy(context);

    // F4 and the "Data invoegen" button both call InsertData().
    auto* menu = new QMenuBar(this);
    QAction* close =
        menu->addMenu(QStringLiteral("Bestand"))->addAction(QStringLiteral("Afsluiten"));
    close->setObjectName(QStringLiteral("Afsluiten"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QAction* insert =
        menu->addMenu(QStringLiteral("Extra"))->addAction(QStringLiteral("DataInvoegen"));
    insert->setObjectName(QStringLiteral("DataInvoegen"));
    insert->setShortcut(QKeySequence(Qt::Key_F4));
    connect(insert, &QAction::triggered, this, &TInsertOld::InsertData);
    body()->setMenuBar(menu);

    // moduleGridClicked() counts on And, Or and Cyclus being columns 3, 4 and 5 of this list.
    m_modules = addGrid(old.cdsOutputsDbfXml(), QStringLiteral("dbgModules"),
                        {{QStringLiteral("NAAMMODULE"), QStringLiteral("Module")},
                         {QStringLiteral("GROEP"), QStringLiteral("Gr")},
                         {QStringLiteral("ADRES"), QStringLiteral("Ad")},
                         {QStringLiteral("RUBRIEK2"), QStringLiteral("And")},
                         {QStringLiteral("RUBRIEK3"), QStringLiteral("Or")},
                         {QStringLiteral("RUBRIEK4"), QStringLiteral("Cyclus")}},
                        QStringLiteral("Selecteer de module die je wenst te openen."));
    showRows(m_modules, 5);
    connect(m_modules, &QTableView::clicked, this,
            [this](const QModelIndex& index) { moduleGridClicked(index.column()); });
    m_lines = addGrid(old.cdsOutlogicDbfXml(), QStringLiteral("dbgLines"),
                      {{QStringLiteral("ACTIENAAM"), QStringLiteral("ACTIENAAM")},
                       {QStringLiteral("ACTGROEP"), QStringLiteral("ACTGROEP")},
                       {QStringLiteral("ACTADRES"), QStringLiteral("ACTADRES")},
                       {QStringLiteral("ACTUITGANG"), QStringLiteral("ACTUITGANG")},
                       {QStringLiteral("FUNCTIE"), QStringLiteral("FUNCTIE")},
                       {QStringLiteral("AAN_AF"), QStringLiteral("AAN_AF")},
                       {QStringLiteral("VOLGNUM"), QStringLiteral("VOLGNUM")}},
                      QStringLiteral("Selecteer de actie de je in de nieuwe database wenst toe "
                                     "te voegen."));
    showRows(m_lines, 8);
    auto* grids = new QHBoxLayout;
    grids->addWidget(m_modules, 2);
    grids->addWidget(m_lines, 3);
    body()->addLayout(grids, 1);

    auto* filters = new QGroupBox(QStringLiteral("Filters"), this);
    filters->setObjectName(QStringLiteral("gbFilters"));
    auto* filterGrid = new QGridLayout(filters);
    // Each search box with its caption beside it, six to a row.
    constexpr int kColumns = 6;
    filterGrid->setContentsMargins(4, 2, 4, 2);
    filterGrid->setVerticalSpacing(2);
    int n = 0;
    // Six search edits fit in each row, each with its caption to its left. For example, edit n = 7
    // goes to row 1 with its label in column 2 and the edit in column 3. The reset button takes
    // the next free pair after the last edit.
    for (const LegacySearchEdit& e : legacySearchEdits()) {
        auto* edit = new QLineEdit(filters);
        edit->setObjectName(e.objectName);
        edit->setPlaceholderText(e.caption);
        edit->setToolTip(kSearchHint);
        // The lambda holds its own copy of e, so each edit searches with its own description.
        connect(edit, &QLineEdit::textChanged, this,
                [this, e](const QString& typed) { search(e, typed); });
        auto* label = new QLabel(e.caption, filters);
        label->setBuddy(edit);
        filterGrid->addWidget(label, n / kColumns, 2 * (n % kColumns), Qt::AlignRight);
        filterGrid->addWidget(edit, n / kColumns, 2 * (n % kColumns) + 1);
        m_searches << edit;
        ++n;
    }
    QPushButton* reset = addButton(filters, "btnResetFilters", QStringLiteral("Reset Filters"));
    connect(reset, &QPushButton::clicked, this, &TInsertOld::ResetFilters);
    filterGrid->addWidget(reset, n / kColumns, 2 * (n % kColumns), 1, 2);
    body()->addWidget(filters);

    auto* buttons = new QHBoxLayout;
    QPushButton* insertButton = addButton(this, "btnInsert", QStringLiteral("<---Data invoegen"));
    connect(insertButton, &QPushButton::clicked, this, &TInsertOld::InsertData);
    QPushButton* display =
        addButton(this, "btnInsertDisplay", QStringLiteral("<---Data display invoegen"));
    connect(display, &QPushButton::clicked, this, &TInsertOld::InsertDisplayData);
    // Ticked by default, so each insert moves on to the next line.
    m_next = new QCheckBox(QStringLiteral("Ga naar volgende lijn"), this);
    m_next->setObjectName(QStringLiteral("cbNext"));
    m_next->setChecked(true);
    QPushButton* nextModule = addButton(this, "btnNextModule", QStringLiteral("Volgende  module"));
    connect(nextModule, &QPushButton::clicked, this, &TInsertOld::NextModule);
    QPushButton* print = addButton(this, "btnPrintModule", QStringLiteral("Print Module"));
    connect(print, &QPushButton::clicked, this, &TInsertOld::PrintModule);
    for (QWidget* w :
         std::initializer_list<QWidget*>{insertButton, display, m_next, nextModule, print})
        buttons->addWidget(w);
    buttons->addStretch(1);
    body()->addLayout(buttons);
    resize(1200, 640);
}

void TInsertOld::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a show requested by the program reloads the tables and filters; a show from the window
    // system, such as restoring from minimized, keeps the filters the user set.
    if (!event->spontaneous())
        FormShow();
}

void TInsertOld::FormShow() {
    data::ConversionTables& old = legacy(context());
    data::Table* modules = old.cdsOutputsDbfXml();
    data::Table* lines = old.cdsOutlogicDbfXml();
    if (!reopen({modules, lines}))
        return;
    const QString lineFilter = legacyLineFilter(m_oldType);
    data::Table* members = context().data.project().cdsMembers();
    // Without a line filter for the old type, or without a current member, both tables are shown
    // unfiltered.
    if (lineFilter.isEmpty() || !members || !members->hasCurrentRow()) {
        modules->setFiltered(false);
        lines->setFiltered(false);
        return;
    }
    // Modules are filtered to the current member's address and group. The line filter is still
    // applied if the module filter fails, and each failure gives its own warning.
    const int address = members->value(QStringLiteral("Address")).toInt();
    const int group = members->value(QStringLiteral("Group")).toInt();
    if (Status s = modules->applyFilter(legacyModuleAtFilter(address, group)); !s)
        showWarning(s.errorText());
    if (Status s = lines->applyFilter(lineFilter); !s)
        showWarning(s.errorText());
}

void TInsertOld::finish(const Result<LegacyLineResult>& done) {
    handle(done);
    // The window moves on only after a successful insert, and how far it moves depends on the
    // result and the tick.
    if (done)
        moveOnAfterLine(*legacy(context()).cdsOutlogicDbfXml(), *context().handOver, *done,
                        m_next->isChecked());
}

void TInsertOld::InsertData() {
    data::Table* lines = legacy(context()).cdsOutlogicDbfXml();
    if (!lines->isOpen() || !lines->hasCurrentRow() || !hasTarget())
        return;
    LegacyTarget t = target(m_oldType);
    // The current line of the old logic table goes to the hand-over target for this window's old
    // type; InsertDisplayData() does the same with insertDisplayLine().
    finish(insertLogicLine(outlogicLineAt(*lines), t));
}

void TInsertOld::InsertDisplayData() {
    data::Table* lines = legacy(context()).cdsOutlogicDbfXml();
    if (!lines->isOpen() || !lines->hasCurrentRow() || !hasTarget())
        return;
    LegacyTarget t = target(m_oldType);
    finish(insertDisplayLine(outlogicLineAt(*lines), t));
}

void TInsertOld::NextModule() {
    // Moves the old module table one row on, and the project members one row on as well when the
    // members table exists.
    legacy(context()).cdsOutputsDbfXml()->next();
    if (data::Table* members = context().data.project().cdsMembers())
        members->next();
}

void TInsertOld::ResetFilters() {
    for (QLineEdit* edit : std::as_const(m_searches)) {
        // Signals are blocked so that clearing an edit does not start a search. Only the lines
        // table loses its filter here; the module table keeps the filter the last search set.
        const QSignalBlocker quiet(edit);
        edit->clear();
    }
    legacy(context()).cdsOutlogicDbfXml()->setFiltered(false);
}

void TInsertOld::moduleGridClicked(int column) {
    static const QString kinds[] = {QStringLiteral("OldAnd"), QStringLiteral("OldOr"),
                                    QStringLiteral("OldCyclus")};
    constexpr int kFirstFunctionColumn = 3;
    // Column 3 selects OldAnd, 4 selects OldOr and 5 selects OldCyclus. For example, a click in
    // "Cyclus" (column 5) gives function 2. Clicks in any other column change nothing.
    const int function = column - kFirstFunctionColumn;
    if (function < 0 || function > 2)
        return;
    if (Status s =
            legacy(context()).cdsOutlogicDbfXml()->applyFilter(legacyLineFilter(kinds[function]));
        !s)
        showWarning(s.errorText());
}

void TInsertOld::search(const LegacySearchEdit& edit, const QString& typed) {
    if (typed.isEmpty())
        return; // an empty search leaves the filter as it was
    data::ConversionTables& old = legacy(context());
    if (!old.cdsOutputsDbfXml()->isOpen())
        return;
    // The module table is filtered by this edit's description; the lines table then follows the
    // edit's old type, and is shown unfiltered when that type has no line filter.
    if (Status s = old.cdsOutputsDbfXml()->applyFilter(legacySearchFilter(edit, typed)); !s) {
        showWarning(s.errorText());
        return;
    }
    data::Table* lines = old.cdsOutlogicDbfXml();
    const QString lineFilter = legacyLineFilter(edit.oldType);
    if (lineFilter.isEmpty())
        lines->setFiltered(false);
    else if (Status s = lines->applyFilter(lineFilter); !s)
        showWarning(s.errorText());
}

void TInsertOld::PrintModule() {
    data::Table* lines = legacy(context()).cdsOutlogicDbfXml();
    const QString projectDir = context().store.ProjDir();
    if (!lines->isOpen() || !lines->hasCurrentRow() || projectDir.isEmpty())
        return;
    // The report definition must exist under Reports in the application directory; without it a
    // warning names the missing file and nothing is printed.
    if (!QFileInfo(joinPath(context().store.AppDir(),
                            QStringLiteral("Reports/") + reports::kOldLogicListDefinition))
             .isFile()) {
        showWarning(QStringLiteral("Geen rapport gevonden: ") + reports::kOldLogicListDefinition);
        return;
    }
    // The module name is read from the current line. The report is written to a file in the
    // project directory, titled with the project folder's name and dated with the platform's
    // current date.
    const QString moduleName = lines->value(QStringLiteral("NAAMMODULE")).toString().trimmed();
    const QString path = joinPath(projectDir, legacyPrintFileName(moduleName));
    if (Status s = reports::printOldLogicList(*lines, moduleName, QFileInfo(projectDir).fileName(),
                                              context().platform.now().date(), path);
        !s)
        showWarning(s.errorText());
}

// ---------------------------------------------------------------------------------------
// TInsertOldIn

TInsertOldIn::TInsertOldIn(ModuleWindowContext& context, QWidget* parent)
    : TInsertOldWindow(context, parent) {
    setObjectName(QStringLiteral("InsertOldIn"));
    setWindowTitle(QStringLiteral("InsertOldIn"));
    data::ConversionTables& old = legacy(context);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Zoek module op naam"), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edZoekModule"));
    m_search->setToolTip(kSearchHint);
    connect(m_search, &QLineEdit::textChanged, this, &TInsertOldIn::search);
    searchRow->addWidget(m_search, 1);
    body()->addLayout(searchRow);

    QTableView* modules = addGrid(old.cdsOutputsDbfXml(), QStringLiteral("dbgModules"),
                                  {{QStringLiteral("GROEP"), QStringLiteral("GROEP")},
                                   {QStringLiteral("ADRES"), QStringLiteral("ADRES")},
                                   {QStringLiteral("NAAMMODULE"), QStringLiteral("NAAMMODULE")}},
                                  {});
    showRows(modules, 5);
    QTableView* lines = addGrid(old.cdsInputsDbfXml(), QStringLiteral("dbgLines"),
                                {{QStringLiteral("SCHAKELAAR"), QStringLiteral("SCHAKELAAR")},
                                 {QStringLiteral("REGISTER"), QStringLiteral("REGISTER")},
                                 {QStringLiteral("GROEP"), QStringLiteral("GROEP")},
                                 {QStringLiteral("ADRES"), QStringLiteral("ADRES")},
                                 {QStringLiteral("UITGANG"), QStringLiteral("UITGANG")},
                                 {QStringLiteral("FLANK"), QStringLiteral("FLANK")},
                                 {QStringLiteral("FUNCTIE"), QStringLiteral("FUNCTIE")},
                                 {QStringLiteral("IN_OUT"), QStringLiteral("IN_OUT")},
                                 {QStringLiteral("AAN_AF"), QStringLiteral("AAN_AF")},
                                 {QStringLiteral("PROGF1"), QStringLiteral("PROGF1")},
                                 {QStringLiteral("FCTTEXT"), QStringLiteral("FCTTEXT")},
                                 {QStringLiteral("NTIJD"), QStringLiteral("NTIJD")},
                                 {QStringLiteral("NDATA"), QStringLiteral("NDATA")}},
                                {});
    showRows(lines, 12);
    auto* grids = new QHBoxLayout;
    grids->addWidget(modules, 1);
    grids->addWidget(lines, 3);
    body()->addLayout(grids, 1);

    auto* buttons = new QGridLayout;
    m_next = new QCheckBox(QStringLiteral("Ga naar volgende lijn"), this);
    m_next->setObjectName(QStringLiteral("cbNext"));
    m_next->setChecked(true);
    buttons->addWidget(m_next, 0, 0);
    // The button with a null handler is connected to a lambda because InsertLine() returns bool
    // and so does not match the void member pointer type.
    const struct {
        const char* name;
        const char* caption;
        void (TInsertOldIn::*run)();
    } actions[] = {
        {"btnPins", "<-- Gebruik dit aantal aansluitingen", &TInsertOldIn::UsePins},
        {"btnShortPress", "<-- Gebruik deze info als kortdruktijd", &TInsertOldIn::UseShortPress},
        {"btnNextModule", "Volgende  module", &TInsertOldIn::NextModule},
        {"btnInsertOld", "btnInsertOld", nullptr},
        {"Button1", "Button1", &TInsertOldIn::InsertAll},
        {"Button2", "Button2", &TInsertOldIn::RemoveModuleFilter}};
    int n = 1;
    for (const auto& a : actions) {
        QPushButton* button = addButton(this, a.name, QString::fromLatin1(a.caption));
        if (a.run)
            connect(button, &QPushButton::clicked, this, a.run);
        else
            connect(button, &QPushButton::clicked, this, [this] { InsertLine(); });
        // Placement starts at n = 1 because the check box holds cell (0, 0). The six buttons go to
        // (0,1), (0,2), (0,3), (1,0), (1,1) and (1,2).
        buttons->addWidget(button, n / 4, n % 4);
        ++n;
    }
    body()->addLayout(buttons);
    resize(1200, 560);
}

void TInsertOldIn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TInsertOldIn::FormShow() {
    data::ConversionTables& old = legacy(context());
    data::Table* modules = old.cdsOutputsDbfXml();
    if (!reopen({modules, old.cdsInputsDbfXml()}))
        return;
    data::Table* members = context().data.project().cdsMembers();
    // Without a current member, the module filter is built from an empty name.
    const QString name = members && members->hasCurrentRow()
                             ? members->value(QStringLiteral("Name")).toString()
                             : QString();
    if (Status s = modules->applyFilter(legacyInputModuleFilter(name)); !s)
        showWarning(s.errorText());
    else if (modules->isEmpty())
        showWarning(kLegacyModuleNotFound);
    // "%" is written with signals blocked so that search() does not replace the member's module
    // filter that was just set.
    const QSignalBlocker quiet(m_search);
    m_search->setText(QStringLiteral("%"));
}

void TInsertOldIn::search(const QString& typed) {
    data::Table* modules = legacy(context()).cdsOutputsDbfXml();
    // An empty search leaves the module filter as it was, as does a closed table.
    if (typed.isEmpty() || !modules->isOpen())
        return;
    if (Status s = modules->applyFilter(legacyInputModuleSearch(typed)); !s)
        showWarning(s.errorText());
}

bool TInsertOldIn::InsertLine() {
    data::Table* lines = legacy(context()).cdsInputsDbfXml();
    if (!lines->isOpen() || !lines->hasCurrentRow() || !hasTarget())
        return false;
    // A push-button line goes to its own register's row, never to the push-and-pulse or
    // blocking row the cursor may be on.
    if (const InputModuleRules* registers = legacyInputRules(*context().handOver)) {
        if (const Status row =
                gotoLegacyInputRow(*context().handOver, inputLineAt(*lines), *registers);
            !row) {
            showWarning(QStringLiteral("Niet ingevoegd: ") + row.errorText());
            // A refused line is skipped when moving on is ticked, except at the last line. With 10
            // lines and position 9, 9 + 1 < 10 is false, so the cursor stays.
            if (m_next->isChecked() && lines->position() + 1 < lines->recordCount())
                lines->next();
            return false;
        }
    }
    LegacyTarget t = target();
    const auto done = insertButtonLine(inputLineAt(*lines), t);
    handle(done);
    if (!done)
        return false;
    moveOnAfterLine(*lines, *context().handOver, *done, m_next->isChecked());
    // Returns true only when the line was inserted and no lookup window was asked for.
    return !done->opensLookup;
}

void TInsertOldIn::InsertAll() {
    data::Table* lines = legacy(context()).cdsInputsDbfXml();
    if (!lines->isOpen() || !lines->hasCurrentRow() || !hasTarget())
        return;
    // The pins and short-press time are copied from the current line before the lines are
    // inserted.
    UsePins();
    UseShortPress();
    // Each line goes through the same insertButtonLine() call as InsertLine(), and a lookup
    // requested by a line opens through openLookup(). Lines that were not taken are listed one per
    // line in a single warning.
    const auto run = insertLegacyLines(
        *lines, *context().handOver, kLinesPerRun, m_next->isChecked(),
        [this, lines]() -> Result<LegacyLineResult> {
            LegacyTarget t = target();
            return insertButtonLine(inputLineAt(*lines), t);
        },
        [this](const LegacyLineResult& r) { openLookup(r); },
        legacyInputRules(*context().handOver));
    if (!run)
        showWarning(run.errorText());
    else if (!run->untaken.isEmpty())
        showWarning(QStringLiteral("Niet ingevoegd:\n") + run->untaken.join(QLatin1Char('\n')));
}

void TInsertOldIn::UsePins() {
    data::Table* lines = legacy(context()).cdsInputsDbfXml();
    data::Table* members = context().data.project().cdsMembers();
    if (!lines->isOpen() || !lines->hasCurrentRow() || !members)
        return;
    // The pin count is copied from the current old input line into the members table;
    // UseShortPress() does the same for the short-press time.
    if (Status s = useLegacyPins(*members, inputLineAt(*lines)); !s)
        showWarning(s.errorText());
}

void TInsertOldIn::UseShortPress() {
    data::Table* lines = legacy(context()).cdsInputsDbfXml();
    data::Table* members = context().data.project().cdsMembers();
    if (!lines->isOpen() || !lines->hasCurrentRow() || !members)
        return;
    if (Status s = useLegacyShortPress(*members, inputLineAt(*lines)); !s)
        showWarning(s.errorText());
}

void TInsertOldIn::NextModule() {
    legacy(context()).cdsOutputsDbfXml()->next();
    if (data::Table* members = context().data.project().cdsMembers())
        members->next();
}

void TInsertOldIn::RemoveModuleFilter() {
    // Only the module table is unfiltered; the lines table keeps its filter.
    legacy(context()).cdsOutputsDbfXml()->setFiltered(false);
}

// ---------------------------------------------------------------------------------------
// TInsertOldGPNBut

TInsertOldGPNBut::TInsertOldGPNBut(ModuleWindowContext& context, QWidget* parent)
    : TInsertOldWindow(context, parent) {
    setObjectName(QStringLiteral("InsertOldGPNBut"));
    setWindowTitle(QStringLiteral("InsertOldGPNBut"));
    QList<std::pair<QString, QString>> columns;
    for (const char* c : {"PRINTNUMME", "PRINTGROEP", "NAAMMODULE", "SCHERMNR", "SCHAKELAAR",
                          "REGISTER", "GROEP", "ADRES", "UITGANG", "FUNCTIE", "FLANK", "IN_OUT",
                          "AAN_AF", "VOLGNUM", "FCTTEXT", "FLKTEXT", "I_OTEXT", "NAAMKONTAK"})
        columns.append({QString::fromLatin1(c), QString::fromLatin1(c)});
    for (int n = 1; n <= 10; ++n) {
        // n % 10 gives PROGF1 to PROGF9 and then PROGF0 for n = 10.
        const QString name = QStringLiteral("PROGF%1").arg(n % 10);
        columns.append({name, name});
    }
    for (const char* c : {"BLOKW", "BLOKX", "BLOKY", "BLOKZ"})
        columns.append({QString::fromLatin1(c), QString::fromLatin1(c)});
    QTableView* lines =
        addGrid(legacy(context).cdsKnopTouchDbFXml(), QStringLiteral("dbgLines"), columns, {});
    showRows(lines, 12);
    body()->addWidget(lines, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* insert = addButton(this, "Button1", QStringLiteral("Button1"));
    connect(insert, &QPushButton::clicked, this, &TInsertOldGPNBut::InsertLine);
    // Unlike the other two windows, this check box starts unticked, so the cursor stays on the
    // inserted line unless the user ticks it.
    m_next = new QCheckBox(QStringLiteral("cbNext"), this);
    m_next->setObjectName(QStringLiteral("cbNext"));
    buttons->addWidget(insert);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    body()->addLayout(buttons);
    resize(1200, 500);
}

void TInsertOldGPNBut::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TInsertOldGPNBut::FormShow() {
    data::Table* lines = legacy(context()).cdsKnopTouchDbFXml();
    if (!reopen({lines}))
        return;
    // The panel button lines are always shown unfiltered after reopening.
    lines->setFiltered(false);
}

void TInsertOldGPNBut::InsertLine() {
    data::Table* lines = legacy(context()).cdsKnopTouchDbFXml();
    if (!lines->isOpen() || !lines->hasCurrentRow() || !hasTarget())
        return;
    LegacyTarget t = target();
    // Moving on, as in the other windows, happens only after a successful insert.
    const auto done = insertPanelButtonLine(panelButtonLineAt(*lines), t);
    handle(done);
    if (done)
        moveOnAfterLine(*lines, *context().handOver, *done, m_next->isChecked());
}

} // namespace zvr::modules
