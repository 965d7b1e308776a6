#pragma once

#include "data/table.h"
#include "data/table_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableView;
class QWidget;

namespace zvr::data {

// Binds controls to the fields of a table's current row and grids to its rows, as the
// platform's data-aware controls do:
//
//     auto* binder = new TableBinder(&members, this);
//     binder->bindGrid(dbgMembers, {{"Group", "G"}, {"Address", "A"}, {"Name", "Naam"}});
//     binder->bind(edAdditionalInfo, "AdditionalInfo");
//     binder->bind(cbParameter1, "Param1");
//
// Controls show the current row (empty without one) and follow every move, edit, filter
// and reload. What the user changes is set into the row at once (the table goes into
// edit); it is stored by the table's post(), which the window calls, or which a cursor
// move (a click in a bound grid) does first. A line edit keeps text that does not fit its
// column while the user types and shows the row's value again when editing finishes.
class TableBinder : public QObject {
    Q_OBJECT

public:
    // What a combo box stores: its current text, or the number of its current item.
    enum class ComboValue { Text, Index };

    explicit TableBinder(Table* table, QObject* parent = nullptr);

    Table* table() const { return m_table; }

    // False (with a warning in the log) for a column the table does not have.
    bool bind(QLineEdit* edit, const QString& column);
    // A number field whose value must stay within least to most (a field that becomes a byte:
    // 0 to 255): typing or pasting takes nothing outside it, so no edit stores such a value.
    bool bind(QLineEdit* edit, const QString& column, int least, int most);
    bool bind(QCheckBox* box, const QString& column);
    // The spin box keeps the range the window gives it (Address: 0 to 255).
    bool bind(QSpinBox* box, const QString& column);
    bool bind(QComboBox* box, const QString& column, ComboValue stores = ComboValue::Text);
    bool bind(QPlainTextEdit* edit, const QString& column);
    // Shows the value; never writes.
    bool bind(QLabel* label, const QString& column);

    // Shows the table's visible rows in the grid, whose current row follows the table's
    // cursor and moves it. The model belongs to the binder.
    TableModel* bindGrid(QTableView* grid, const QList<ModelColumn>& columns = {});

    // Shows the current row in every bound control.
    void refresh();

    // Pins the controls (not the grids) to one row, whatever row the table's cursor is on: a
    // table several windows move through. `row` names the row to show (0: none); before a
    // control writes, `enter` makes it the current row (false: nothing is written).
    void pinRow(std::function<RowId()> row, std::function<bool()> enter);

Q_SIGNALS:
    // The user moved a bound grid's row (a click or the keyboard) and the table's cursor
    // followed; not sent when the grid follows a cursor moved elsewhere.
    void gridMovedCursor(QTableView* grid);

private:
    struct Binding {
        QPointer<QWidget> widget;
        std::function<void()> show;
    };
    struct Grid {
        QPointer<QTableView> view;
        TableModel* model = nullptr;
    };

    int resolve(const QString& column) const;
    // The value a control shows: the pinned row's, else the current row's.
    QVariant shown(int column) const;
    void add(QWidget* widget, std::function<void()> show);
    void write(QWidget* source, int column, const QVariant& value, bool reshowOnFailure = true);
    void showAllExcept(const QWidget* source);
    void syncGrids();

    QPointer<Table> m_table;
    std::vector<Binding> m_bindings;
    std::vector<Grid> m_grids;
    std::function<RowId()> m_pinned;
    std::function<bool()> m_enter;
    bool m_showing = false; // controls are being filled: their signals are not edits
    bool m_writing = false; // a control is writing: the table's echoes are not shown
    bool m_syncingGrid = false;
};

} // namespace zvr::data
