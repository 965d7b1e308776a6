#pragma once

#include <QList>
#include <QListWidget>
#include <QStringList>

class QKeyEvent;
class QModelIndex;
class QMouseEvent;
class QTableView;

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The edge list of an input module's action grid (`lbFlank`): a double click (or Enter) on the
// edge column ("Aflank") of a row that is on pops it up at that cell on the row's edge; a click
// (or Enter) stores the Flank of the position in the current row, posted, and closes the list;
// Escape or a click elsewhere closes it without a change. The texts and the
// Flank of each position are the module's: the push-button module stores the position itself,
// the older input module stores 9 for its sixth, "Uitgang".
class EdgeList : public QListWidget {
    Q_OBJECT
public:
    EdgeList(data::Table* actions, QTableView* grid, const QStringList& texts,
             const QList<int>& flanks, QWidget* parent);

    // The grid's double click: shown when it is on the edge column of a row that is on.
    bool gridDoubleClicked(const QModelIndex& index);
    // A position of the list (0: the first text) into the current row's Flank; hidden after.
    void choose(int position);
    const QList<int>& flanks() const { return m_flanks; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A press anywhere outside the shown list closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The row refused the value (shown by the window).
    void refused(const QString& text);

private:
    data::Table* m_actions;
    QTableView* m_grid;
    QList<int> m_flanks;
};

} // namespace zvr::modules
