/*
 * Builds "Zoek Adres": a header with the member's Gr, Ad and Omschrijving, and one result row per
 * searchTables() entry, each with a radio button, a count label and a hidden grid bound to that
 * table's view. Search counts the member's references with searchMember and filters each open view
 * on ActionID. The chosen radio button shows that table's grid. A click on a grid row builds a
 * SearchJump and opens it in a window registered with setModuleWindow, or else through the
 * context's openModuleWindow. The member comes from setMemberId or searchFor.
 */
#include "members/ui/search_member_window.h"

#include "common/log.h"
#include "data/filter.h"
#include "data/project_tables.h"
#include "data/ui/keyboard.h"
#include "data/ui/table_binder.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zvr::members {

TSearchMember::TSearchMember(MemberDialogContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("TSearchMember"));
    data::escapeCloses(this);
    setWindowTitle(QStringLiteral("Zoek Adres"));

    // This hidden edit holds the MemberID that memberId() returns and Search uses.
    m_memberId = new QLineEdit(this);
    m_memberId->setObjectName(QStringLiteral("edMemberID"));
    m_memberId->hide();
    auto* member = new QHBoxLayout;
    const struct {
        QLineEdit** edit;
        const char* name;
        QString label;
    } fields[] = {{&m_group, "edGr", QStringLiteral("Gr")},
                  {&m_address, "edAd", QStringLiteral("Ad")},
                  {&m_name, "edName", QStringLiteral("Omschrijving")}};
    for (const auto& f : fields) {
        *f.edit = new QLineEdit(this);
        (*f.edit)->setObjectName(QString::fromLatin1(f.name));
        (*f.edit)->setReadOnly(true);
        member->addWidget(new QLabel(f.label, this));
        // Omschrijving gets four times the stretch of Gr and Ad.
        member->addWidget(*f.edit, f.edit == &m_name ? 4 : 1);
    }

    auto* counters = new QGridLayout;
    auto* radios = new QButtonGroup(this);
    auto* grids = new QVBoxLayout;
    int row = 0;
    for (const SearchTable& t : searchTables()) {
        Result r{t, new QLabel(QStringLiteral("0"), this), new QRadioButton(t.key, this),
                 new QTableView(this)};
        r.count->setObjectName(QStringLiteral("lblCount") + t.key);
        r.radio->setObjectName(QStringLiteral("rb") + t.key);
        // Each radio button starts disabled; Search enables the ones whose count is above zero.
        r.radio->setEnabled(false);
        radios->addButton(r.radio);
        connect(r.radio, &QRadioButton::clicked, this, [this, key = t.key] { chooseTable(key); });
        r.grid->setObjectName(QStringLiteral("dbg") + t.key);
        r.grid->hide();
        r.grid->verticalHeader()->hide();
        r.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        r.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        // A table whose view is missing keeps an empty grid, and clicks on it are not connected.
        // Switch and ActionNr appear only when the view has those columns.
        if (data::Table* view = m_context.tables.table(t.view)) {
            auto* binder = new data::TableBinder(view, r.grid);
            QList<data::ModelColumn> columns = {
                {QStringLiteral("MemberID"), QStringLiteral("Member")}};
            if (view->columnIndex(QStringLiteral("Switch")) >= 0)
                columns.append({QStringLiteral("Switch"), QStringLiteral("Switch")});
            if (view->columnIndex(QStringLiteral("ActionNr")) >= 0)
                columns.append({QStringLiteral("ActionNr"), QStringLiteral("Slot")});
            columns.append({QStringLiteral("Afct"), QStringLiteral("Functie")});
            binder->bindGrid(r.grid, columns)->setReadOnly(true);
            connect(r.grid, &QTableView::clicked, this,
                    [this, key = t.key](const QModelIndex& index) { openRow(key, index.row()); });
        }
        counters->addWidget(r.radio, row, 0);
        counters->addWidget(r.count, row, 1);
        grids->addWidget(r.grid);
        m_results.append(r);
        ++row;
    }

    auto* start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("btnStart"));
    connect(start, &QPushButton::clicked, this, &TSearchMember::Search);
    auto* other = new QPushButton(QStringLiteral("Zoek een ander adres"), this);
    other->setObjectName(QStringLiteral("btnOtherAddress"));
    connect(other, &QPushButton::clicked, this, [this] {
        if (m_context.showLookup)
            m_context.showLookup();
    });
    counters->addWidget(start, row, 0, 1, 2);
    counters->addWidget(other, row + 1, 0, 1, 2);
    counters->setRowStretch(row + 2, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(counters);
    body->addLayout(grids, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(member);
    layout->addLayout(body, 1);
    resize(640, 480);
}

// A linear search by key; an unknown key gives nullptr.
TSearchMember::Result* TSearchMember::result(const QString& key) {
    for (Result& r : m_results) {
        if (r.table.key == key)
            return &r;
    }
    return nullptr;
}

void TSearchMember::setModuleWindow(const QString& window,
                                    std::function<void(const SearchJump&)> open) {
    // Registering the same window name again replaces the earlier opener. These openers are tried
    // before the context's openModuleWindow.
    m_windows.insert(window, std::move(open));
}

QString TSearchMember::memberId() const {
    return m_memberId->text();
}

void TSearchMember::setMemberId(const QString& memberId) {
    m_memberId->setText(memberId);
    // An unknown id clears the three header fields but stays in edMemberID.
    const auto member = m_context.tables.findMember(memberId);
    m_group->setText(member ? QString::number(member->group) : QString());
    m_address->setText(member ? QString::number(member->address) : QString());
    m_name->setText(member ? member->name : QString());
}

void TSearchMember::searchFor(const QString& memberId) {
    setMemberId(memberId);
    // A hidden window does not search now; its showEvent searches when it appears.
    if (isVisible())
        Search();
}

void TSearchMember::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show moves the window to the bus monitor's x, keeping its own y. Every show
    // runs Search again.
    if (!m_placed) {
        m_placed = true;
        if (QWidget* monitor = m_context.busMonitor ? m_context.busMonitor() : nullptr)
            move(monitor->x(), y());
    }
    Search();
}

void TSearchMember::Search() {
    // Open module windows are closed first, so none shows a row from the previous search.
    if (m_context.closeModuleWindows)
        m_context.closeModuleWindows();
    for (Result& r : m_results) {
        r.grid->hide();
        r.count->setText(QStringLiteral("0"));
        // autoExclusive is switched off around the uncheck because an exclusive group will not let
        // its checked button go unchecked.
        r.radio->setAutoExclusive(false);
        r.radio->setChecked(false);
        r.radio->setAutoExclusive(true);
        r.radio->setEnabled(false);
    }
    const QString id = memberId();
    // With no member, the reset results stay at zero.
    if (id.isEmpty())
        return;
    const QList<SearchCount> counts = searchMember(m_context.tables, *m_context.files, id);
    for (const SearchCount& c : counts) {
        Result* r = result(c.key);
        // Counts for keys without a result row are skipped.
        if (!r)
            continue;
        // A problem is only logged; the count is still shown.
        if (!c.problem.isEmpty())
            qCWarning(lcApp).noquote() << "search:" << c.problem;
        r->count->setText(QString::number(c.count));
        r->radio->setEnabled(c.count > 0);
        // Only open views are filtered; a failing filter is logged and the view keeps its rows.
        if (data::Table* view = m_context.tables.table(r->table.view); view && view->isOpen()) {
            if (const Status s =
                    view->applyFilter(QStringLiteral("ActionID = ") + data::quoteFilterValue(id));
                !s)
                qCWarning(lcApp).noquote() << r->table.view << s.errorText();
        }
    }
}

void TSearchMember::chooseTable(const QString& key) {
    if (m_context.closeModuleWindows)
        m_context.closeModuleWindows();
    for (Result& r : m_results) {
        // Only the chosen table's grid stays visible.
        r.grid->setVisible(r.table.key == key);
        if (r.table.key == key)
            r.radio->setChecked(true);
    }
}

bool TSearchMember::openRow(const QString& key, int row) {
    Result* r = result(key);
    data::Table* view = r ? m_context.tables.table(r->table.view) : nullptr;
    // The row must lie inside the view's records. Returns false, and opens nothing, for unknown
    // keys, missing views or rows out of range.
    if (!view || row < 0 || row >= view->recordCount())
        return false;
    const auto value = [view, row](const char* column) {
        const int c = view->columnIndex(QString::fromLatin1(column));
        // A missing column gives an invalid QVariant, which reads as an empty string or 0 below.
        return c < 0 ? QVariant() : view->valueAt(row, c);
    };
    const SearchJump jump = searchJump(r->table, value("MemberID").toString(),
                                       value("ActionNr").toInt(), value("Switch").toInt());
    // Registered windows are tried first, then the context's opener. When neither opens the jump,
    // it is only logged.
    if (const auto open = m_windows.value(jump.window)) {
        open(jump);
        return true;
    }
    if (m_context.openModuleWindow && m_context.openModuleWindow(jump))
        return true;
    qCInfo(lcApp).noquote() << "search: no window" << jump.window << "for" << jump.memberId;
    return false;
}

} // namespace zvr::members
