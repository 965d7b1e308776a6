/*
 * Builds the member lookup window: a read-only, single-row grid bound to the context's lookup
 * table, a filter panel on the left, and a category panel that shows only while the window is
 * widened. Most filter buttons go through applyExpression. It bolds the pressed button, writes the
 * expression into edFilter and passes it to the table's applyFilter. A click, or Enter on a row,
 * moves the table's cursor to that row and calls pickCurrent. pickCurrent applies the mode in
 * RetVal through applyLookupSelection, so open or showMode has to set RetVal before the installer
 * picks.
 */
#include "members/ui/lookup_window.h"

#include "data/ui/keyboard.h"
#include "data/ui/table_binder.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::members {

namespace {

// Subtracted from the main window's height to fix the grid's height, with a floor of 100. A main
// height of 700 gives 490, and any main height under 310 gives 100.
constexpr int kGridMargin = 210;
// Index names set on the lookup table: the GA index on every show, the Version index when the
// window widens.
const QString kIndexGA = QStringLiteral("cdsLookupIndexGA");
const QString kIndexVersion = QStringLiteral("cdsLookupIndexVersion");

} // namespace

// Without a lookup table in the context the grid stays unbound, and every handler below that needs
// the table returns early.
TLookup::TLookup(ChooserContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)) {
    setObjectName(QStringLiteral("TLookup"));
    data::escapeCloses(this);
    setWindowTitle(QStringLiteral("Zoek een member"));

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Columns Group and Address get the short captions Gr and Ad; Name and Version keep their own
    // names.
    if (m_context.lookup) {
        m_binder = new data::TableBinder(m_context.lookup, this);
        data::TableModel* model =
            m_binder->bindGrid(m_grid, {{QStringLiteral("Group"), QStringLiteral("Gr")},
                                        {QStringLiteral("Address"), QStringLiteral("Ad")},
                                        {QStringLiteral("Name"), {}},
                                        {QStringLiteral("Version"), {}}});
        model->setReadOnly(true);
    }
    // The table's cursor is moved first because pickCurrent reads the member at the cursor, not
    // the clicked index.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (m_context.lookup && index.isValid())
            m_context.lookup->moveTo(index.row());
        pickCurrent();
    });
    // Enter on a row picks it as a click does (a mouse's double click has picked at its click).
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        if (m_context.lookup && index.isValid())
            m_context.lookup->moveTo(index.row());
        pickCurrent();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(buildFilterPanel());
    left->addWidget(m_grid, 1);
    auto* leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    // The left panel keeps a fixed width, so widening only grows the category panel, which has the
    // layout's stretch.
    leftPanel->setFixedWidth(kNarrowWidth - 14);

    m_categoryPanel = buildCategoryPanel();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(leftPanel);
    layout->addWidget(m_categoryPanel, 1);
    // The category panel starts hidden; widen shows it and narrow hides it again.
    m_categoryPanel->hide();
    resize(kNarrowWidth, 600);
}

TLookup::~TLookup() = default;

QWidget* TLookup::buildFilterPanel() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    m_filter = new QLineEdit(panel);
    m_filter->setObjectName(QStringLiteral("edFilter"));
    m_filter->setToolTip(QStringLiteral("Geef zelf een zoekstring in"));
    m_filter->setPlaceholderText(QStringLiteral("Geef zelf een zoekstring in"));
    auto* apply = new QPushButton(QStringLiteral("Stel zelf een zoekstring samen"), panel);
    apply->setObjectName(QStringLiteral("btnFilter"));
    connect(apply, &QPushButton::clicked, this, &TLookup::applyTypedFilter);
    // The button and Return in edFilter do the same thing.
    connect(m_filter, &QLineEdit::returnPressed, this, &TLookup::applyTypedFilter);
    grid->addWidget(m_filter, 0, 0, 1, 6);
    grid->addWidget(apply, 1, 0, 1, 6);

    m_filterName = new QLineEdit(panel);
    m_filterName->setObjectName(QStringLiteral("edFilterName"));
    m_filterName->setToolTip(QStringLiteral("Geef een deel van de omschrijving "));
    m_filterName->setPlaceholderText(QStringLiteral("Geef een deel van de omschrijving "));
    // The name filter is applied on each keystroke. Empty text is ignored, so clearing the box
    // leaves the last filter in place. The magnifier reapplies the current text.
    connect(m_filterName, &QLineEdit::textChanged, this, &TLookup::applyNameFilter);
    auto* magnifier = new QToolButton(panel);
    magnifier->setObjectName(QStringLiteral("imgSearch"));
    magnifier->setText(QStringLiteral("\U0001F50D"));
    connect(magnifier, &QToolButton::clicked, this,
            [this] { applyNameFilter(m_filterName->text()); });
    grid->addWidget(m_filterName, 2, 0, 1, 5);
    grid->addWidget(magnifier, 2, 5);

    m_autoFilter = new QCheckBox(QStringLiteral("AutoFilter"), panel);
    m_autoFilter->setObjectName(QStringLiteral("cbAutoFilter"));
    m_autoFilter->setToolTip(QStringLiteral("De software geeft de bruikbare adressen weer"));
    // AutoFilter starts checked. Its toggles are only passed on through the autoFilterToggled
    // signal; this window applies no filter for it.
    m_autoFilter->setChecked(true);
    connect(m_autoFilter, &QCheckBox::toggled, this, &TLookup::autoFilterToggled);
    auto* more = new QPushButton(QStringLiteral("Meer..."), panel);
    more->setObjectName(QStringLiteral("btnMore"));
    connect(more, &QPushButton::clicked, this, &TLookup::widen);
    grid->addWidget(m_autoFilter, 3, 0, 1, 3);
    grid->addWidget(more, 3, 3, 1, 3);

    // Sixteen group buttons in rows of six from grid row 4. Groups 0–5 go on row 4 and 6–11 on row
    // 5. Groups 12–15 fill columns 0–3 of row 6, leaving columns 4–5 there for "Alles".
    for (int group = 0; group < 16; ++group) {
        auto* button = new QPushButton(QString::number(group), panel);
        button->setObjectName(QStringLiteral("btnGroup%1").arg(group));
        button->setToolTip(QStringLiteral("Laat de members van groep %1 zien").arg(group));
        connect(button, &QPushButton::clicked, this, [this, group] { applyGroup(group); });
        grid->addWidget(button, 4 + group / 6, group % 6);
        // Every button collected here is one markPressed can bold.
        m_filterButtons.append(button);
    }
    auto* all = new QPushButton(QStringLiteral("Alles"), panel);
    all->setObjectName(QStringLiteral("btnAlles"));
    all->setToolTip(QStringLiteral("Laat alle members in de installatie zien"));
    connect(all, &QPushButton::clicked, this, &TLookup::showAll);
    grid->addWidget(all, 6, 4, 1, 2);
    m_filterButtons.append(all);
    return panel;
}

QWidget* TLookup::buildCategoryPanel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    m_modules = new QComboBox(panel);
    m_modules->setObjectName(QStringLiteral("cbSelectModVersions"));
    m_modules->addItems(lookupModuleListEntries());
    // No entry is selected at first. Activated fires only on a choice by the user, not on this
    // programmatic change.
    m_modules->setCurrentIndex(-1);
    connect(m_modules, &QComboBox::activated, this, &TLookup::applyModuleList);
    auto* less = new QToolButton(panel);
    less->setObjectName(QStringLiteral("btnLess"));
    less->setText(QStringLiteral("<"));
    connect(less, &QToolButton::clicked, this, &TLookup::narrow);
    row->addWidget(m_modules, 1);
    row->addWidget(less);
    layout->addLayout(row);
    for (const LookupCategoryButton& category : lookupCategoryButtons()) {
        auto* button = new QPushButton(category.caption, panel);
        button->setObjectName(category.objectName);
        button->setToolTip(category.hint);
        const LookupCategory which = category.category;
        // The category is captured by value, so each button applies its own filter.
        connect(button, &QPushButton::clicked, this, [this, which] { applyCategory(which); });
        layout->addWidget(button);
        m_filterButtons.append(button);
    }
    layout->addStretch(1);
    return panel;
}

// Without a main window the lookup's own height is used.
int TLookup::mainHeight() const {
    return m_context.mainWindow ? m_context.mainWindow->height() : height();
}

// The width is kept while the category panel is visible, otherwise narrowed. The height follows
// the main window, and the table goes back to the GA index on each show, even after widen switched
// it to Version.
void TLookup::showEvent(QShowEvent* event) {
    const int h = mainHeight();
    resize(m_categoryPanel->isVisible() ? width() : kNarrowWidth, h);
    m_grid->setFixedHeight(std::max(100, h - kGridMargin));
    if (m_context.lookup)
        m_context.lookup->setActiveIndex(kIndexGA);
    QWidget::showEvent(event);
}

void TLookup::closeEvent(QCloseEvent* event) {
    // lookupClosed is emitted on every close event, after the base handling.
    QWidget::closeEvent(event);
    emit lookupClosed();
}

void TLookup::showMode(int mode) {
    open(mode, {});
}

// An empty filter text leaves the current filter untouched. Otherwise the text is applied as typed
// before the window is shown, so the first list already matches it.
void TLookup::open(int mode, const QString& filterText) {
    RetVal = mode;
    if (!filterText.isEmpty()) {
        m_filter->setText(filterText);
        applyTypedFilter();
    }
    show();
    raise();
    activateWindow();
}

// Only the pressed button ends up bold. Passing nullptr unbolds them all, as the typed filter and
// the module list do.
void TLookup::markPressed(QPushButton* pressed) {
    for (QPushButton* button : std::as_const(m_filterButtons)) {
        QFont font = button->font();
        font.setBold(button == pressed);
        button->setFont(font);
    }
}

void TLookup::applyExpression(const QString& expression, QPushButton* pressed) {
    markPressed(pressed);
    m_filter->setText(expression);
    // The grid's fixed height is set again because showAll releases it.
    m_grid->setFixedHeight(std::max(100, mainHeight() - kGridMargin));
    if (!m_context.lookup)
        return;
    // On failure the text is still in edFilter; only a warning is shown.
    if (const Status s = m_context.lookup->applyFilter(expression); !s)
        m_context.platform.showMessage(MessageKind::Warning, s.errorText(), MessageButtons::Ok);
}

void TLookup::applyCategory(LookupCategory category) {
    const LookupCategoryButton& button = lookupCategory(category);
    // The button is found by its object name. If none matches, findChild gives null and every
    // button is unbolded.
    applyExpression(button.filter, findChild<QPushButton*>(button.objectName));
}

void TLookup::applyGroup(int group) {
    applyExpression(lookupGroupFilter(group),
                    findChild<QPushButton*>(QStringLiteral("btnGroup%1").arg(group)));
}

// Clears the table's filter rather than applying an expression, so edFilter keeps its last text.
void TLookup::showAll() {
    markPressed(findChild<QPushButton*>(QStringLiteral("btnAlles")));
    if (m_context.lookup)
        m_context.lookup->setFiltered(false);
    // The list takes the window's whole height.
    m_grid->setMinimumHeight(0);
    // The next applyExpression or show fixes the height again.
    m_grid->setMaximumHeight(QWIDGETSIZE_MAX);
}

// Leaves the bold state and edFilter as they were, unlike the button filters.
void TLookup::applyNameFilter(const QString& text) {
    if (text.isEmpty() || !m_context.lookup)
        return;
    if (const Status s = m_context.lookup->applyFilter(lookupNameFilter(text)); !s)
        m_context.platform.showMessage(MessageKind::Warning, s.errorText(), MessageButtons::Ok);
}

void TLookup::applyTypedFilter() {
    // A typed filter belongs to no button, so every button is unbolded.
    markPressed(nullptr);
    if (!m_context.lookup)
        return;
    const QString expression = m_filter->text();
    if (const Status s = m_context.lookup->applyFilter(expression); !s) {
        m_context.platform.showMessage(
            MessageKind::Warning,
            QStringLiteral("De zoekstring kan niet gebruikt worden:\r%1").arg(s.errorText()),
            MessageButtons::Ok);
    }
}

void TLookup::applyModuleList(int entry) {
    // Entry -1, the empty state set at construction, and any out-of-range entry are ignored.
    if (entry < 0 || entry >= lookupModuleListEntries().size())
        return;
    applyExpression(lookupModuleListFilter(lookupModuleListEntries().at(entry)), nullptr);
}

void TLookup::widen() {
    m_categoryPanel->show();
    // Widening also switches the table to the Version index.
    resize(kWideWidth, height());
    if (m_context.lookup)
        m_context.lookup->setActiveIndex(kIndexVersion);
}

void TLookup::narrow() {
    m_categoryPanel->hide();
    resize(kNarrowWidth, height());
}

bool TLookup::isAutoFilter() const {
    return m_autoFilter->isChecked();
}

void TLookup::setAutoFilter(bool on) {
    m_autoFilter->setChecked(on);
}

// Applies RetVal to the member at the cursor and the context's hand-over and tables. No member at
// the cursor means nothing happens.
void TLookup::pickCurrent() {
    if (!m_context.lookup)
        return;
    const auto picked = pickedMember(*m_context.lookup);
    if (!picked)
        return;
    const auto outcome =
        applyLookupSelection(RetVal, *picked, m_context.handOver, m_context.tables);
    if (!outcome) {
        // A failure with empty error text ends the pick silently.
        if (!outcome.errorText().isEmpty())
            m_context.platform.showMessage(MessageKind::Warning, outcome.errorText(),
                                           MessageButtons::Ok);
        return;
    }
    // A nonzero nextMode replaces RetVal, so the next click runs in the mode the outcome chose.
    if (outcome->nextMode)
        RetVal = outcome->nextMode;
    if (!outcome->message.isEmpty())
        m_context.platform.showMessage(MessageKind::Information, outcome->message,
                                       MessageButtons::Ok);
    // The data chooser opens only when an opener was linked. It opens before a possible close,
    // which emits lookupClosed.
    if (outcome->dataChooser && m_openDataChooser)
        m_openDataChooser(*outcome->dataChooser, *picked);
    if (outcome->close)
        close();
}

} // namespace zvr::members
