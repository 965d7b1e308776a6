/*
 * Builds and runs the older logic module's window: three function panels (And, Or, Cycle) and a
 * roll-shutter link panel sharing one place chosen by tabs, a programming column beside them, and
 * a third column with the member filters and each function's test box. The constructor builds in a
 * fixed order: the filter column before buildPanels, which places it and inserts the test boxes
 * into it, and the panels and popup items before addOldLogicPages, whose pages list them. Each
 * page carries a view, its controls and a function parameter; programming passes only when that
 * parameter is present. The answers to the input read-backs light red markers in the And and Or
 * test boxes.
 */
#include "modules/ui/old_logic_window.h"

#include "data/table.h"
#include "data/table_model.h"
#include "data/ui/table_binder.h"
#include "members/lookup_modes.h"
#include "modules/module_tables.h"
#include "modules/ui/logic_window_steps.h"
#include "platform/platform.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// The text of every input marker; a marker is shown only while its input is active.
const QString kActive = QStringLiteral("ACTIEF");

// A column of the member grid that is shown but not edited in place.
class ShownOnly : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        // Returning no editor means a double-click or edit key on such a cell opens nothing, while
        // the value stays visible.
        return nullptr;
    }
};

// A red marker or warning text.
void paintRed(QLabel* label) {
    // The palette is copied, changed and set back, so only this label turns red.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
}

} // namespace

TOldLogic::TOldLogic(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::OldLogic), parent) {
    setWindowTitle(QStringLiteral("OldLogic"));
    fileMenu()->setTitle(QStringLiteral("File"));
    closeItem()->setText(QStringLiteral("Close"));
    // qobject_cast leaves the title as the base set it when the group is not a QGroupBox; the same
    // holds for the test group below.
    if (auto* box = qobject_cast<QGroupBox*>(parameterGroup()))
        box->setTitle(QStringLiteral("Module Parameters"));
    if (auto* box = qobject_cast<QGroupBox*>(testGroup()))
        box->setTitle(QStringLiteral("Test de module"));
    // The boxes of the parameters this module has no use for.
    for (int n = 1; n <= 16; ++n) {
        if (!oldLogicParameterShown(QString(), n))
            parameterBox(n)->hide();
    }
    // editMembersInPlace touches only the member grid; buildFilters must precede buildPanels,
    // which places m_filterColumn, and buildMenus must precede addOldLogicPages, whose pages take
    // the popup items it creates.
    editMembersInPlace();
    buildFilters();
    buildPanels();
    buildSideBoxes();
    buildMenus();
    addOldLogicPages();
    // The replies to the And and Or input requests come back in the value fields named edAskAndIn
    // and edAskOrIn (created in buildAndOrTests) and light the matching markers.
    onReply(QStringLiteral("edAskAndIn"), [this](int value) { showMarkers(m_andMarkers, value); });
    onReply(QStringLiteral("edAskOrIn"), [this](int value) { showMarkers(m_orMarkers, value); });
    // The window starts without a tab: no function panel, only the controls every page has.
    selectPage(OldLogicPage::None);
    // Room for the member grid's descriptions and the action grid's names, on a 1366 x 768
    // screen: narrow margins, the width taken by the names.
    bodyLayout()->setContentsMargins(6, 2, 6, 2);
    bodyLayout()->setSpacing(3);
    memberGrid()->setColumnWidth(2, 180);
    // Only the width is set; the height stays as the base chose it.
    resize(1320, height());
}

// ---------------------------------------------------------------------------------------
// Building

void TOldLogic::editMembersInPlace() {
    // The name and the three descriptions are edited in the grid; a member's group and address
    // change only through the member change window, which checks them.
    QTableView* grid = memberGrid();
    // When the model is not a TableModel its read-only state is left as it was; the edit triggers
    // below are set either way.
    if (auto* model = qobject_cast<data::TableModel*>(grid->model()))
        model->setReadOnly(false);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    auto* shownOnly = new ShownOnly(grid);
    // Every column is checked by its field, so the delegate follows the Group and Address columns
    // wherever they stand. One delegate serves both; the grid is its parent.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString field = memberGridField(column);
        if (field == QLatin1String("Group") || field == QLatin1String("Address"))
            grid->setItemDelegateForColumn(column, shownOnly);
    }
}

void TOldLogic::buildFilters() {
    using F = RelayMemberFilter;
    auto* column = new QWidget(pageArea());
    column->setObjectName(QStringLiteral("pnlFilters"));
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    const QIcon searchPicture = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    // Each magnifier button applies the filter it is given. The icon is captured by reference,
    // which holds because the lambda is used only while buildFilters runs.
    const auto picture = [&](QWidget* parent, const QString& name, F filter) {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setIcon(searchPicture);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, filter] { applyMemberFilter(filter); });
        return b;
    };

    auto* filters = new QGroupBox(QStringLiteral("Filters"), column);
    filters->setObjectName(QStringLiteral("gbFilters"));
    auto* g = new QGridLayout(filters);
    // One row of the filter box per table entry: caption, edit, magnifier, the "empty" button, the
    // two filters it applies, and the member that keeps the edit for searches().
    const struct {
        const char* caption;
        const char* edit;
        const char* picture;
        const char* empty;
        const char* emptyCaption;
        F search;
        F emptyFilter;
        QLineEdit** field;
    } searches[] = {
        {"Zoek And", "edSearchAnd", "imgSearchAnd", "btnEmptyAnd", "Zoek lege And", F::SearchAnd,
         F::EmptyAnd, &m_searchAnd},
        {"Zoek Or", "edSearchOr", "imgSearchOr", "btnEmptyOr", "Zoek lege Or", F::SearchOr,
         F::EmptyOr, &m_searchOr},
        {"Zoek cyclus", "edSearchLoop", "imgSearchLoop", "btnEmptyLoop", "Zoek lege cyclus",
         F::SearchLoop, F::EmptyLoop, &m_searchLoop},
    };
    int row = 0;
    for (const auto& s : searches) {
        g->addWidget(new QLabel(QString::fromLatin1(s.caption), filters), row, 0);
        auto* edit = new QLineEdit(filters);
        edit->setObjectName(QString::fromLatin1(s.edit));
        // Every change of the text, emptying it included, applies the search filter again.
        connect(edit, &QLineEdit::textChanged, this,
                [this, filter = s.search] { applyMemberFilter(filter); });
        *s.field = edit;
        g->addWidget(edit, row, 1);
        g->addWidget(picture(filters, QString::fromLatin1(s.picture), s.search), row, 2);
        QPushButton* empty =
            makeButton(filters, QString::fromLatin1(s.empty), QString::fromLatin1(s.emptyCaption));
        connect(empty, &QPushButton::clicked, this,
                [this, filter = s.emptyFilter] { applyMemberFilter(filter); });
        g->addWidget(empty, row, 3);
        ++row;
    }
    v->addWidget(filters);

    auto* functions = new QGroupBox(QStringLiteral("Zoek een functie"), column);
    functions->setObjectName(QStringLiteral("gbFunctions"));
    auto* h = new QHBoxLayout(functions);
    const struct {
        const char* caption;
        const char* label;
        const char* picture;
        F filter;
    } labels[] = {{"And", "lblFilterAnd", "imgFilterAnd", F::And},
                  {"Or", "lblFilterOr", "imgFilterOr", F::Or},
                  {"Loop", "lblFilterLoop", "imgFilterLoop", F::Loop},
                  {"Alle", "lblFilterAll", "imgFilterAll", F::All}};
    // Each function gets a magnifier and a flat caption button that apply the same filter; "Alle"
    // applies the All filter.
    for (const auto& l : labels) {
        h->addWidget(picture(functions, QString::fromLatin1(l.picture), l.filter));
        QPushButton* label =
            makeButton(functions, QString::fromLatin1(l.label), QString::fromLatin1(l.caption));
        label->setFlat(true);
        connect(label, &QPushButton::clicked, this,
                [this, filter = l.filter] { applyMemberFilter(filter); });
        h->addWidget(label);
    }
    v->addWidget(functions);
    v->addStretch(1);
    m_filterColumn = column; // the third column of the page area (buildPanels)
}

QGroupBox* TOldLogic::buildAndOrTests(bool andTests) {
    const QString name = andTests ? QStringLiteral("And") : QStringLiteral("Or");
    auto* box = new QGroupBox(QStringLiteral("Test ") + name, this);
    box->setObjectName(QStringLiteral("gbTest") + name);
    auto* g = new QGridLayout(box);
    QPushButton* ask =
        makeButton(box, QStringLiteral("btnAsk%1In").arg(name), name + QStringLiteral(" inputs"));
    // The And box asks through AskAndIn, the Or box through AskOrIn.
    connect(ask, &QPushButton::clicked, this,
            andTests ? &TOldLogic::AskAndIn : &TOldLogic::AskOrIn);
    g->addWidget(ask, 0, 0);
    // The field's name, edAskAndIn or edAskOrIn, is the one the constructor registers a reply
    // handler for, so the read-back lands here and then lights the markers.
    g->addWidget(makeValueField(box, QStringLiteral("edAsk%1In").arg(name), QStringLiteral("0")), 0,
                 1);
    // Marker i of the list belongs to input i + 1, the order showMarkers relies on.
    QList<QLabel*>& markers = andTests ? m_andMarkers : m_orMarkers;
    // The inputs' numbers with their markers under them; a hidden marker keeps its place.
    auto* inputs = new QGridLayout;
    for (int n = 1; n <= kOldLogicInputs; ++n) {
        auto* number = new QLabel(QString::number(n), box);
        number->setAlignment(Qt::AlignCenter);
        inputs->addWidget(number, 0, n - 1);
        QLabel* marker = makeLabel(box, QStringLiteral("lbl%1In%2").arg(name).arg(n), kActive);
        paintRed(marker);
        marker->setAlignment(Qt::AlignCenter);
        QSizePolicy keep = marker->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        marker->setSizePolicy(keep);
        marker->hide();
        markers << marker;
        inputs->addWidget(marker, 1, n - 1);
    }
    g->addLayout(inputs, 1, 0, 1, 2);
    QPushButton* readInputs = makeButton(box, QStringLiteral("btnReadOut%1In").arg(name),
                                         QStringLiteral("Readout inputs"));
    QPushButton* outputs = makeButton(box, QStringLiteral("btnReadOut%1Out").arg(name),
                                      QStringLiteral("Readout outputs"));
    // The Or function's two read-outs ask nothing.
    if (andTests) {
        // The And read-outs send the monitor codes 19 (inputs) and 20 (outputs) for the current
        // member.
        connect(readInputs, &QPushButton::clicked, this, [this] { askForMonitor(19); });
        connect(outputs, &QPushButton::clicked, this, [this] { askForMonitor(20); });
    }
    g->addWidget(readInputs, 2, 0);
    g->addWidget(outputs, 2, 1);
    QPushButton* close =
        makeButton(box, QStringLiteral("btnClose%1Tests").arg(name), QStringLiteral("Sluiten"));
    // Closing only hides the box; a tab change hides it too (pageChosen).
    connect(close, &QPushButton::clicked, box, &QWidget::hide);
    g->addWidget(close, 3, 1);
    // Every test box starts hidden; showTests opens the one of the current tab.
    box->hide();
    return box;
}

QGroupBox* TOldLogic::buildLoopTests() {
    auto* box = new QGroupBox(QStringLiteral("Test Loop"), this);
    box->setObjectName(QStringLiteral("gbTestLoop"));
    auto* g = new QGridLayout(box);
    const struct {
        const char* name;
        const char* caption;
        int code;
    } asks[] = {{"btnAskLoopTyp", "Loop typ", 6},
                {"btnAskLoopPos", "Loop pos", 7},
                {"btnAskLoopTimSec", "Loop Timer (s)", 8},
                {"btnAskLoopTimMin", "Loop Timer(m)", 9},
                {"btnReadOutLoop", "Loop ReadOut", 23}};
    // The five buttons are laid two by two: i / 2 and i % 2 put the fifth (i = 4) at row 2, column
    // 0, leaving row 3, column 1 for "Sluiten".
    int i = 0;
    for (const auto& a : asks) {
        QPushButton* b =
            makeButton(box, QString::fromLatin1(a.name), QString::fromLatin1(a.caption));
        connect(b, &QPushButton::clicked, this, [this, code = a.code] { askForMonitor(code); });
        g->addWidget(b, i / 2, i % 2);
        ++i;
    }
    QPushButton* close =
        makeButton(box, QStringLiteral("btnCloseLoopTests"), QStringLiteral("Sluiten"));
    connect(close, &QPushButton::clicked, box, &QWidget::hide);
    g->addWidget(close, 3, 1);
    box->hide();
    return box;
}

QWidget* TOldLogic::buildFunctionPanel(OldLogicPage page, QTableView*& grid, QGroupBox*& tests) {
    // Any page other than And and Or gets the name "Loop"; the window builds this panel for And,
    // Or and Cycle only.
    const bool cycle = page == OldLogicPage::Cycle;
    const QString name = page == OldLogicPage::And  ? QStringLiteral("And")
                         : page == OldLogicPage::Or ? QStringLiteral("Or")
                                                    : QStringLiteral("Loop");
    // No frame of its own: the grid takes every line the window can give it.
    auto* panel = new QWidget(pageArea());
    panel->setObjectName(QStringLiteral("pnl") + name);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    // The legends beside the grid, top down as the rows they name.
    auto* legends = new QVBoxLayout;
    const RowColour green = RowColour::MoneyGreen;
    // The loop shows its start address and its 31 actions; And and Or their 5 conditions and their
    // true and false actions, each in the colour of its rows.
    if (cycle) {
        legends->addWidget(makeLegend(panel, QStringLiteral("lblLoopStart"),
                                      QStringLiteral("1 Startadres"), green));
        legends->addWidget(makeLegend(panel, QStringLiteral("lblLoopActions"),
                                      QStringLiteral("31 acties"), RowColour::Default));
    } else {
        legends->addWidget(makeLegend(panel, QStringLiteral("lbl%1Conditions").arg(name),
                                      QStringLiteral("5 voorwaarden"), RowColour::Default));
        legends->addWidget(makeLegend(panel, QStringLiteral("lbl%1True").arg(name),
                                      QStringLiteral("1 acties bij waar"), green));
        legends->addWidget(makeLegend(panel, QStringLiteral("lbl%1False").arg(name),
                                      QStringLiteral("1 acties bij onwaar"), RowColour::Silver));
    }
    legends->addStretch(1);
    h->addLayout(legends);
    grid = addActionGrid(panel, QStringLiteral("dbg") + name);
    const QList<data::ModelColumn> columns = actionColumns();
    // Only the AName column takes the spare width; when no column is AName the header keeps its
    // default stretching of the last section.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].field == QLatin1String("AName")) {
            grid->horizontalHeader()->setStretchLastSection(false);
            grid->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
    h->addWidget(grid, 1);
    // Its test box stands beside the panels (buildPanels), closed with every tab change.
    tests = cycle ? buildLoopTests() : buildAndOrTests(page == OldLogicPage::And);
    return panel;
}

void TOldLogic::buildRollPanel() {
    m_rollPanel = new QGroupBox(QStringLiteral("KXW verbinden voor rolluikfunctie"), pageArea());
    m_rollPanel->setObjectName(QStringLiteral("gbRollShutter"));
    auto* g = new QGridLayout(m_rollPanel);
    const struct {
        const char* name;
        const char* caption;
        const char* field;
    } screen[] = {{"lblScreenGroup", "Groep", "ScreenGroup"},
                  {"lblScreenAddress", "Adres", "ScreenAddress"},
                  {"lblScreenName", "Naam", "ScreenName"}};
    int column = 0;
    for (const auto& s : screen) {
        g->addWidget(new QLabel(QString::fromLatin1(s.caption), m_rollPanel), 0, column);
        QLabel* l = makeLabel(m_rollPanel, QString::fromLatin1(s.name));
        memberBinder()->bind(l, QString::fromLatin1(s.field));
        g->addWidget(l, 1, column++);
    }
    QPushButton* link =
        makeButton(m_rollPanel, "btnRollInsert", QStringLiteral("Rolluik data invoegen..."));
    QPushButton* unlink =
        makeButton(m_rollPanel, "btnRollRemove", QStringLiteral("Rolluikdata verwijderen"));
    connect(link, &QPushButton::clicked, this, &TOldLogic::insertRollShutter);
    connect(unlink, &QPushButton::clicked, this, &TOldLogic::removeRollShutter);
    g->addWidget(link, 2, 0, 1, 2);
    g->addWidget(unlink, 2, 2);
    g->setRowStretch(3, 1);
}

void TOldLogic::buildPanels() {
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* columns = new QHBoxLayout;
    // The three function panels and the roll-shutter link take one and the same place.
    auto* place = new QVBoxLayout;
    m_andPanel = buildFunctionPanel(OldLogicPage::And, m_andGrid, m_andTests);
    m_orPanel = buildFunctionPanel(OldLogicPage::Or, m_orGrid, m_orTests);
    m_loopPanel = buildFunctionPanel(OldLogicPage::Cycle, m_loopGrid, m_loopTests);
    buildRollPanel();
    // The cast gives the initializer list a single element type, QWidget*.
    for (QWidget* w : {m_andPanel, m_orPanel, m_loopPanel, static_cast<QWidget*>(m_rollPanel)})
        place->addWidget(w, 1);
    // The panels' place, the side column and the filter column share the width 3 : 1 : 2.
    columns->addLayout(place, 3);

    // Beside it: programming, the row's boxes, the loop's pauses.
    auto* side = new QVBoxLayout;
    m_functionButtons = new QWidget(pageArea());
    m_functionButtons->setObjectName(QStringLiteral("pnlProgram"));
    auto* program = new QVBoxLayout(m_functionButtons);
    program->setContentsMargins(0, 0, 0, 0);
    QPushButton* progAction =
        makeButton(m_functionButtons, "btnProgramAction", QStringLiteral("Program Action"));
    QPushButton* progFunction =
        makeButton(m_functionButtons, "btnProgramFunction", QStringLiteral("Program Function"));
    QPushButton* tests =
        makeButton(m_functionButtons, "lblTestFunctions", QStringLiteral("Testfunctions..."));
    tests->setFlat(true);
    connect(progAction, &QPushButton::clicked, this, &TOldLogic::programAction);
    connect(progFunction, &QPushButton::clicked, this, &TOldLogic::programFunction);
    connect(tests, &QPushButton::clicked, this, &TOldLogic::showTests);
    program->addWidget(progAction);
    program->addWidget(progFunction);
    program->addWidget(tests);
    side->addWidget(m_functionButtons);
    // The base's "Data invoegen..." button is moved into the side column.
    side->addWidget(insertButton());

    m_pauseGroup = new QGroupBox(QStringLiteral("Pauze"), pageArea());
    m_pauseGroup->setObjectName(QStringLiteral("gbPause"));
    auto* pause = new QGridLayout(m_pauseGroup);
    const auto spin = [this](const char* name) {
        auto* s = new QSpinBox(m_pauseGroup);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(kPauseMin, kPauseMax);
        s->setValue(kPauseMin);
        return s;
    };
    m_seconds = spin("seSeconds");
    m_minutes = spin("seMinutes");
    QPushButton* sec = makeButton(m_pauseGroup, "btnPauseSec", QStringLiteral("Pauze (s)"));
    QPushButton* min = makeButton(m_pauseGroup, "btnPauseMin", QStringLiteral("Pauze (m)"));
    connect(sec, &QPushButton::clicked, this, [this] { insertPause(PauseUnit::Seconds); });
    connect(min, &QPushButton::clicked, this, [this] { insertPause(PauseUnit::Minutes); });
    pause->addWidget(sec, 0, 0);
    pause->addWidget(m_seconds, 0, 1);
    pause->addWidget(min, 1, 0);
    pause->addWidget(m_minutes, 1, 1);
    QPushButton* start = makeButton(m_pauseGroup, "btnGoStart", QStringLiteral("Ga naar start"));
    // Going to the start does nothing while the action table is missing or closed.
    connect(start, &QPushButton::clicked, this, [this] {
        if (actions() && actions()->isOpen())
            actions()->first();
    });
    pause->addWidget(start, 2, 0, 1, 2);
    side->addWidget(m_pauseGroup);

    m_eraseBox = new QGroupBox(QStringLiteral("Erase Action"), pageArea());
    m_eraseBox->setObjectName(QStringLiteral("gbErase"));
    auto* erase = new QVBoxLayout(m_eraseBox);
    erase->addWidget(eraseButton());
    side->addWidget(m_eraseBox);

    // "Test selected action": Set, Reset, Toggle and the row's own function, two by two.
    QWidget* rowTests = rowTestGroup();
    rowTestButton(RowTest::UsedFunction)->setText(QStringLiteral("Zend gebruikte functie"));
    // Deleting the old layout keeps the buttons, which remain children of the group, and frees the
    // group for a new layout; a widget that already has a layout cannot take another.
    delete rowTests->layout();
    auto* testGrid = new QGridLayout(rowTests);
    int i = 0;
    // Two by two: Set at (0, 0), Reset at (0, 1), Toggle at (1, 0), the used function at (1, 1).
    for (const RowTest t : {RowTest::Set, RowTest::Reset, RowTest::Toggle, RowTest::UsedFunction}) {
        testGrid->addWidget(rowTestButton(t), i / 2, i % 2);
        ++i;
    }
    side->addWidget(rowTests);
    side->addStretch(1);
    columns->addLayout(side, 1);

    // The test boxes under the filters, where the column has room.
    auto* third = static_cast<QVBoxLayout*>(m_filterColumn->layout());
    for (QGroupBox* box : {m_andTests, m_orTests, m_loopTests})
        third->insertWidget(third->count() - 1, box);
    columns->addWidget(m_filterColumn, 2);
    area->addLayout(columns, 1);
    // The base's single grid and its button row give way to the panels.
    actionGroup()->hide();
}

void TOldLogic::buildSideBoxes() {
    // "Prog instellingen" under the module tests: "Initialiseer" and "Parameters", after which
    // the tab is shown again (its parameter warning).
    auto* box = new QGroupBox(QStringLiteral("Prog instellingen"), testGroup());
    box->setObjectName(QStringLiteral("gbProgSettings"));
    auto* h = new QHBoxLayout(box);
    h->addWidget(moduleTestButton(ModuleTest::Initialize));
    h->addWidget(sendParametersButton());
    connect(sendParametersButton(), &QPushButton::clicked, this, [this] { selectPage(page()); });
    auto* grid = static_cast<QGridLayout*>(testGroup()->layout());
    // The box goes into a new row under the existing ones, spanning two columns.
    grid->addWidget(box, grid->rowCount(), 0, 1, 2);
}

void TOldLogic::buildMenus() {
    connect(addExtraItem(QStringLiteral("mEraseModule"), QStringLiteral("Module leegmaken")),
            &QAction::triggered, this, &TOldLogic::eraseModule);
    connect(addExtraItem(QStringLiteral("mAskParam18"), QStringLiteral("Parameter1-8 opvragen")),
            &QAction::triggered, this, [this] { askForMonitor(1); });
    // The module answers its parameters 1 to 8 to this request as well.
    connect(addExtraItem(QStringLiteral("mAskParam916"), QStringLiteral("Parameter 9-16 opvragen")),
            &QAction::triggered, this, [this] { askForMonitor(1); });
    connect(
        addExtraItem(QStringLiteral("mCompleteDataSets"), QStringLiteral("DataSets vervolledigen")),
        &QAction::triggered, this, &TOldLogic::CompleteDataSets);

    // The ampersand makes Z the item's mnemonic.
    searchTargetItem()->setText(QStringLiteral("&Zoek Actie Adres"));
    QMenu* popup = actionMenu();
    const struct {
        const char* name;
        const char* caption;
        RelayPage function;
        QAction** item;
    } descriptions[] = {
        {"pmDescribeAnd", "Gebruik deze lijn als omschrijving voor de And functie", RelayPage::And,
         &m_describeAnd},
        {"pmDescribeOr", "Gebruik deze lijn als omschrijving voor de Or functie", RelayPage::Or,
         &m_describeOr},
        {"pmDescribeLoop", "Gebruik deze lijn als omschrijving voor de loop", RelayPage::Loop,
         &m_describeLoop},
    };
    // Each new item is inserted before the popup's first existing action, so the descriptions and
    // "Lijn Invoegen" come first, in this order; for an empty popup value(0) gives nullptr and
    // insertAction then appends.
    QAction* first = popup->actions().value(0);
    for (const auto& d : descriptions) {
        auto* a = new QAction(QString::fromLatin1(d.caption), popup);
        a->setObjectName(QString::fromLatin1(d.name));
        popup->insertAction(first, a);
        connect(a, &QAction::triggered, this,
                [this, function = d.function] { useLineAsDescription(function); });
        *d.item = a;
    }
    m_insertLineItem = new QAction(QStringLiteral("Lijn Invoegen"), popup);
    m_insertLineItem->setObjectName(QStringLiteral("pmInsertLine"));
    popup->insertAction(first, m_insertLineItem);
    connect(m_insertLineItem, &QAction::triggered, this, &TOldLogic::insertLine);
}

// ---------------------------------------------------------------------------------------
// Pages

void TOldLogic::addOldLogicPages() {
    // With every tab and with none: "Data invoegen..." and "Test selected action".
    const unsigned always = InsertControl | RowTestControl;
    // A function page shows its panel, the programming buttons and the erase box, plus any extra
    // widgets; it adds the erase control, and takes its view and the parameter its function needs
    // from the page.
    const auto function = [this](OldLogicPage p, const QString& caption, QWidget* panel,
                                 QList<QWidget*> more, QList<QAction*> items) {
        QList<QWidget*> shows = {panel, m_functionButtons, m_eraseBox};
        shows += more;
        return Page{caption,
                    shows,
                    items,
                    always | EraseControl,
                    oldLogicPageView(p),
                    logicFunctionParameter(logicFunctionOf(p), kOldLogic)};
    };
    // The page without a tab shows no widgets of its own and has only the controls every page
    // keeps.
    Page none;
    none.controls = always;
    const Page andPage =
        function(OldLogicPage::And, QStringLiteral("AND"), m_andPanel, {}, {m_describeAnd});
    const Page orPage =
        function(OldLogicPage::Or, QStringLiteral("OR"), m_orPanel, {}, {m_describeOr});
    const Page cycle = function(OldLogicPage::Cycle, QStringLiteral("Cyclus"), m_loopPanel,
                                {m_pauseGroup}, {m_describeLoop, m_insertLineItem});
    Page roll;
    roll.caption = QStringLiteral("Rol");
    roll.shows = {m_rollPanel};
    roll.controls = always;
    // selectPage hands the OldLogicPage value straight to showPage, so the enum's values and the
    // numbering addPages gives these four pages and the none page must agree.
    addPages(QStringLiteral("tsSelect"), {andPage, orPage, cycle, roll}, none);
    // The warning beside the tabs rather than under them: the grids keep the height.
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* tabRow = new QHBoxLayout;
    // Both widgets are taken out of the page area and set side by side in a row at its top.
    area->removeWidget(pageTabs());
    area->removeWidget(parameterWarning());
    tabRow->addWidget(pageTabs(), 1);
    tabRow->addWidget(parameterWarning());
    area->insertLayout(0, tabRow);
}

void TOldLogic::selectPage(OldLogicPage page) {
    showPage(static_cast<int>(page));
}

void TOldLogic::pageChosen(int) {
    // Every test box is hidden on any tab change, so a box never stays open on another function's
    // tab.
    for (QGroupBox* box : {m_andTests, m_orTests, m_loopTests})
        box->hide();
}

void TOldLogic::setUpOnce() {
    selectPage(OldLogicPage::None);
}

void TOldLogic::afterMemberChosen(int column) {
    // A description column shows its function; another the tab with the member's warning.
    const RelayPage function = logicFunctionOfField(memberGridField(column));
    selectPage(function == RelayPage::None ? page() : oldLogicPageOf(function));
}

void TOldLogic::showJumpTarget(std::optional<int> page, std::optional<int>) {
    // Values outside the pages, up to Roll, are ignored; the second argument is not used.
    if (page && *page >= 0 && *page <= static_cast<int>(OldLogicPage::Roll))
        selectPage(static_cast<OldLogicPage>(*page));
}

QString TOldLogic::viewOnShow() const {
    // The view on show is the current tab's view, so programming the module covers the rows the
    // tab shows.
    return oldLogicPageView(page());
}

QString TOldLogic::oldDataCaption() const {
    return QStringLiteral("Oude data invoegen");
}

QString TOldLogic::oldDataType() const {
    // The old-data type follows the current tab's function.
    return oldDataTypeOf(logicFunctionOf(page()));
}

void TOldLogic::showTests() {
    switch (page()) {
    case OldLogicPage::And:
        m_andTests->show();
        break;
    case OldLogicPage::Or:
        m_orTests->show();
        break;
    case OldLogicPage::Cycle:
        m_loopTests->show();
        break;
    // On no tab and on Rol there is no test box to open.
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Programming and editing

bool TOldLogic::programmingAllowed() {
    if (!pageParameterMissing())
        return true;
    // The warning offers only Yes; the programming is refused either way.
    context().platform.showMessage(MessageKind::Warning, kFunctionParameterMissing,
                                   MessageButtons::Yes);
    return false;
}

void TOldLogic::programAction() {
    // The parameter warning comes only when there is a current row and a member that may be
    // changed.
    if (!currentRow() || !memberToChange() || !programmingAllowed())
        return;
    ProgAction();
}

void TOldLogic::programFunction() {
    if (!memberToChange() || !programmingAllowed())
        return;
    ProgModule();
    // After programming the loop, the first row (its start address) becomes current again.
    if (page() == OldLogicPage::Cycle && actions())
        actions()->first();
}

Status TOldLogic::eraseRow() {
    const Status s = TModuleWindow::eraseRow();
    // A successful erase moves to the next row, so repeated clicks erase row after row.
    if (s)
        actions()->next();
    return s;
}

void TOldLogic::insertPause(PauseUnit unit) {
    if (!actions() || !currentRow())
        return;
    // The count is taken from the spin box of the unit chosen.
    const int count = unit == PauseUnit::Seconds ? m_seconds->value() : m_minutes->value();
    if (const Status s = insertLoopPause(*actions(), unit, count, kOldLogic); !s)
        showWarning(s.errorText());
}

void TOldLogic::insertLine() {
    if (!actions() || !currentRow())
        return;
    // The platform is passed because inserting the line asks the user first; a refusal comes back
    // as the error shown.
    const auto inserted = insertLoopLineAsking(context().platform, *actions(), kOldLogic);
    if (!inserted)
        showWarning(inserted.errorText());
}

void TOldLogic::applyMemberFilter(RelayMemberFilter filter) {
    // The member view is refreshed whatever the result; an error is shown, a result naming a
    // function shows that function's tab, and no function keeps the tab.
    const auto function = applyLogicMemberFilter(*members(), filter, searches(), kOldLogic);
    membersFilterSet();
    if (!function)
        showWarning(function.errorText());
    else if (*function)
        selectPage(oldLogicPageOf(**function));
}

DescriptionSearches TOldLogic::searches() const {
    return {m_searchAnd, m_searchOr, m_searchLoop};
}

void TOldLogic::useLineAsDescription(RelayPage function) {
    if (!currentRow())
        return;
    // The current action row becomes the description of the given function, and the description
    // searches are applied to the members.
    const Status s = describeFunctionAndSearch(*members(), *actions(), function, searches());
    membersFilterSet();
    if (!s)
        showWarning(s.errorText());
}

void TOldLogic::insertRollShutter() {
    if (!member())
        return;
    // A failed unlink is shown, but the lookup for the new link opens all the same.
    if (const Status s = offerRollUnlink(context().platform, *members(), kOldLogic); !s)
        showWarning(s.errorText());
    showLookup(members::kLookupModeRollLinkLegacy);
}

void TOldLogic::removeRollShutter() {
    if (!member())
        return;
    if (const Status s = askRollUnlink(context().platform, *members(), kOldLogic); !s)
        showWarning(s.errorText());
}

void TOldLogic::eraseModule() {
    const auto m = member();
    // Both a member and usable action rows are needed before anything is asked.
    if (!m || !usableActions())
        return;
    if (context().platform.showMessage(MessageKind::Warning, kEraseModuleQuestion,
                                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // The panels go and the view is off: every row of the member is emptied and programmed,
    // whatever the parameters (the rows are already empty, so the module must follow).
    selectPage(OldLogicPage::None);
    const auto erased = eraseLogicModule(*m, *actions(), kOldLogic);
    // On failure the reason is shown and nothing is sent.
    if (!erased) {
        showWarning(erased.errorText());
        return;
    }
    commander().sendSequence(*erased);
}

// ---------------------------------------------------------------------------------------
// Read-backs

void TOldLogic::showMarkers(const QList<QLabel*>& markers, int value) {
    const QList<bool> lit = oldLogicInputMarkers(value);
    // lit.value(i) gives false past the end of the list, so markers without a value are hidden.
    for (int i = 0; i < markers.size(); ++i)
        markers[i]->setVisible(lit.value(i));
}

void TOldLogic::AskAndIn() {
    // The And inputs are asked with the name cbAskAndIn, the Or inputs below with cbAskOrIn.
    Ask(QStringLiteral("cbAskAndIn"));
}

void TOldLogic::AskOrIn() {
    Ask(QStringLiteral("cbAskOrIn"));
}

void TOldLogic::askForMonitor(int code) {
    // Without a member nothing is sent; otherwise the code goes to the member's module through
    // SendDS.
    if (const auto m = member())
        commander().SendDS(m->member, code);
}

} // namespace zvr::modules
