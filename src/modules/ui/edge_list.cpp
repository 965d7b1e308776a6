/*
 * A frameless pop-up list edits the Flank value of the current row in an actions table. A
 * double-click on the grid's "Aflank" cell opens it only when that row's On_Off is true, with the
 * current flank selected and the list placed under the cell. While the list is shown, an
 * application-wide event filter hides it on any press outside its frame. Escape hides it, and
 * Return, Enter or a click chooses an item. Choosing writes the flank at that position through
 * editActionRow, emits refused with the error text if the edit fails, and hides the list.
 */
#include "modules/ui/edge_list.h"

#include "data/column_names.h"
#include "data/table.h"
#include "data/table_model.h"
#include "modules/module_tables.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace zvr::modules {

EdgeList::EdgeList(data::Table* actions, QTableView* grid, const QStringList& texts,
                   const QList<int>& flanks, QWidget* parent)
    : QListWidget(parent), m_actions(actions), m_grid(grid), m_flanks(flanks) {
    setObjectName(QStringLiteral("lbFlank"));
    // A pop-up: it closes itself on a click outside it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // Texts beyond the number of flanks are dropped, so a list row indexes m_flanks directly.
    addItems(texts.mid(0, flanks.size()));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(row(item)); });
}

bool EdgeList::gridDoubleClicked(const QModelIndex& index) {
    if (!index.isValid() || !m_actions || !m_actions->hasCurrentRow())
        return false;
    auto* model = qobject_cast<data::TableModel*>(m_grid->model());
    // The view column is mapped to a table column through the TableModel; without that model no
    // cell counts as the flank column.
    const int column = model ? model->tableColumn(index.column()) : -1;
    if (column < 0 || m_actions->column(column).name != QLatin1String("Aflank"))
        return false;
    if (!m_actions->value(data::column::On_Off).toBool())
        return false;
    // A stored flank missing from m_flanks gives -1, so no row is selected.
    setCurrentRow(
        static_cast<int>(m_flanks.indexOf(m_actions->value(data::column::Flank).toInt())));
    // At the cell, under it, kept on the screen.
    const QRect cell = m_grid->visualRect(index);
    // Width is the larger of the cell width and the widest text plus frames and 4 pixels; height
    // fits every row, e.g. 3 rows of 20 with frame 1 gives 62.
    const QSize size(std::max(cell.width(), sizeHintForColumn(0) + 2 * frameWidth() + 4),
                     sizeHintForRow(0) * count() + 2 * frameWidth());
    resize(size);
    QPoint at = m_grid->viewport()->mapToGlobal(cell.bottomLeft());
    if (const QScreen* screen = m_grid->screen()) {
        const QRect area = screen->availableGeometry();
        // Near the screen bottom the list opens above the cell instead.
        if (at.y() + size.height() > area.bottom())
            at.setY(m_grid->viewport()->mapToGlobal(cell.topLeft()).y() - size.height());
        // The max keeps the clamp range valid when the list is wider than the screen, pinning it
        // to the left edge.
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    move(at);
    show();
    setFocus();
    return true;
}

void EdgeList::mousePressEvent(QMouseEvent* event) {
    // While the pop-up is open every press comes here: one outside it closes it.
    if (!rect().contains(event->position().toPoint())) {
        hide();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void EdgeList::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    // The filter exists only while the list is shown, so outside presses reach it only then.
    qApp->installEventFilter(this);
}

void EdgeList::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QListWidget::hideEvent(event);
}

bool EdgeList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!frameGeometry().contains(press->globalPosition().toPoint()))
            hide();
    }
    return QListWidget::eventFilter(watched, event);
}

void EdgeList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(currentRow());
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void EdgeList::choose(int position) {
    // An invalid position, such as -1 with nothing current, leaves both the table and the open
    // list untouched.
    if (position < 0 || position >= m_flanks.size() || !m_actions || !m_actions->hasCurrentRow())
        return;
    if (const Status s = editActionRow(*m_actions, {{data::column::Flank, m_flanks[position]}}); !s)
        Q_EMIT refused(s.errorText());
    // The list hides whether or not the edit was accepted.
    hide();
}

} // namespace zvr::modules
