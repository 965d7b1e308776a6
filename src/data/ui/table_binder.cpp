/*
 * Keeps a table's current row and the widgets bound to its columns in step, in both directions,
 * and keeps bound grids on the table's cursor. Each bind() resolves the column, stores a show
 * closure in m_bindings and connects the widget's edit signal to write(). Table signals call
 * refresh() or showAllExcept(), which run every show closure with m_showing set. m_showing,
 * m_writing and m_syncingGrid are the three guards that keep the loops of signals between widgets,
 * table and grids from feeding back into themselves. Grids go through syncGrids(), which the
 * table's currentChanged and each user move in a grid call.
 */
#include "data/ui/table_binder.h"

#include "common/log.h"
#include "data/ui/keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>

namespace zvr::data {

namespace {

// A whole number within its range: a number past its end is refused as it is typed (the plain
// validator lets "256" through as intermediate for 0 to 255, and the edit would store it).
class RangeValidator : public QIntValidator {
public:
    RangeValidator(int least, int most, QObject* parent) : QIntValidator(least, most, parent) {}

    // Only an Intermediate state is checked further; Acceptable and Invalid pass through
    // unchanged.
    State validate(QString& input, int& pos) const override {
        const State state = QIntValidator::validate(input, pos);
        if (state != Intermediate)
            return state;
        // More digits only take the number further from 0: past the end it stays past it.
        bool ok = false;
        const qlonglong value = input.toLongLong(&ok);
        // For 0 to 255, "256" parses and exceeds top, which is not negative, so it is Invalid. The
        // bound must lie on the same side as 0: for -200 to -100, "-5" is above top, yet more
        // digits can still bring it into range, so it is left Intermediate.
        const bool past =
            ok && ((value > top() && top() >= 0) || (value < bottom() && bottom() <= 0));
        return past ? Invalid : state;
    }
};

} // namespace

TableBinder::TableBinder(Table* table, QObject* parent) : QObject(parent), m_table(table) {
    // While a control is writing, the table's echoes of that write are ignored; write() re-shows
    // the other controls itself afterwards.
    auto showAll = [this] {
        if (!m_writing)
            refresh();
    };
    connect(table, &Table::currentChanged, this, showAll);
    connect(table, &Table::viewReset, this, showAll);
    connect(table, &Table::calculatedChanged, this, showAll);
    connect(table, &Table::fieldChanged, this, showAll);
    // Only a change to the row the cursor is on affects what the controls show.
    connect(table, &Table::rowChanged, this, [this, showAll](int position) {
        if (position == m_table->position())
            showAll();
    });
    // After a reset of the rows the table reports its current row again.
    connect(table, &Table::currentChanged, this, &TableBinder::syncGrids);
}

int TableBinder::resolve(const QString& column) const {
    const int number = m_table->columnIndex(column);
    // A negative number is returned as it is, and each bind() then gives up and returns false.
    if (number < 0)
        qCWarning(lcData) << m_table->componentName() << "binder: no column" << column;
    return number;
}

// The new control is filled at once, under m_showing, so that signals it sends while being filled
// are not taken for edits.
void TableBinder::add(QWidget* widget, std::function<void()> show) {
    m_bindings.push_back(Binding{widget, std::move(show)});
    m_showing = true;
    m_bindings.back().show();
    m_showing = false;
}

void TableBinder::refresh() {
    showAllExcept(nullptr);
}

// Widgets that have been destroyed (null QPointer) are skipped, as is `source`. A null source
// skips none. A table that has gone away leaves every control as it is.
void TableBinder::showAllExcept(const QWidget* source) {
    if (!m_table)
        return;
    m_showing = true;
    for (const Binding& binding : m_bindings) {
        if (binding.widget && binding.widget != source)
            binding.show();
    }
    m_showing = false;
}

QVariant TableBinder::shown(int column) const {
    // When the pinned row is the current row, the current row's value is used below, so any
    // pending edit shows.
    if (m_pinned) {
        const RowId row = m_pinned();
        // Not the current row: its stored values (a pending edit belongs to the current row).
        if (row != m_table->currentRowId())
            return row != 0 ? m_table->rowValue(row, column) : QVariant();
    }
    return m_table->value(column);
}

void TableBinder::pinRow(std::function<RowId()> row, std::function<bool()> enter) {
    m_pinned = std::move(row);
    m_enter = std::move(enter);
    refresh();
}

void TableBinder::write(QWidget* source, int column, const QVariant& value, bool reshowOnFailure) {
    // m_showing makes a control's signals during filling do nothing. For example, setValue on a
    // spin box emits valueChanged.
    if (m_showing || !m_table)
        return;
    // A pinned row is made the current one before it is written.
    if (m_enter && m_pinned && m_pinned() != m_table->currentRowId() && !m_enter()) {
        refresh();
        return;
    }
    m_writing = true;
    const bool ok = m_table->setValue(column, value);
    m_writing = false;
    // Other controls may show the same field or a value derived from it.
    showAllExcept(ok || !reshowOnFailure ? source : nullptr);
}

bool TableBinder::bind(QLineEdit* edit, const QString& column) {
    const int number = resolve(column);
    if (number < 0)
        return false;
    const Column& def = m_table->column(number);
    // Only text columns with a positive width get a length limit; integer columns only get digit
    // validation, with no range.
    if (def.type == ColumnType::Text && def.width > 0)
        edit->setMaxLength(def.width);
    if (def.type == ColumnType::Integer || def.type == ColumnType::SmallInt)
        edit->setValidator(new QIntValidator(edit));
    add(edit, [this, edit, number] {
        const QString text = valueText(m_table->column(number).type, shown(number));
        // The text is only set when it differs, because setText would move the cursor while the
        // user types.
        if (edit->text() != text)
            edit->setText(text);
    });
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit, number](const QString& text) { write(edit, number, text, false); });
    connect(edit, &QLineEdit::editingFinished, this, [this] { refresh(); });
    return true;
}

bool TableBinder::bind(QLineEdit* edit, const QString& column, int least, int most) {
    if (!bind(edit, column))
        return false;
    const QValidator* any = edit->validator();
    edit->setValidator(new RangeValidator(least, most, edit));
    // The old validator is deleted only once the edit holds the new one. For a text column there
    // was none, and deleting null does nothing.
    delete any;
    return true;
}

bool TableBinder::bind(QCheckBox* box, const QString& column) {
    const int number = resolve(column);
    if (number < 0)
        return false;
    add(box, [this, box, number] { box->setChecked(shown(number).toBool()); });
    connect(box, &QCheckBox::clicked, this,
            [this, box, number](bool checked) { write(box, number, checked); });
    return true;
}

bool TableBinder::bind(QSpinBox* box, const QString& column) {
    const int number = resolve(column);
    if (number < 0)
        return false;
    // The spin box clamps a value outside its own range.
    add(box, [this, box, number] { box->setValue(shown(number).toInt()); });
    connect(box, &QSpinBox::valueChanged, this,
            [this, box, number](int value) { write(box, number, value); });
    return true;
}

bool TableBinder::bind(QComboBox* box, const QString& column, ComboValue stores) {
    const int number = resolve(column);
    if (number < 0)
        return false;
    add(box, [this, box, number, stores] {
        const QVariant value = shown(number);
        // Index mode: an invalid value gives -1, which means no item. Text mode: MatchFixedString
        // compares without case, and an editable box that finds no item shows the raw value in its
        // edit field.
        if (stores == ComboValue::Index) {
            box->setCurrentIndex(value.isValid() ? value.toInt() : -1);
        } else {
            const int item = box->findText(value.toString(), Qt::MatchFixedString);
            box->setCurrentIndex(item);
            if (item < 0 && box->isEditable())
                box->setEditText(value.toString());
        }
    });
    // Only activated, a choice by the user, writes; setCurrentIndex from the show closure does not
    // send it.
    connect(box, &QComboBox::activated, this, [this, box, number, stores](int item) {
        write(box, number,
              stores == ComboValue::Index ? QVariant(item) : QVariant(box->itemText(item)));
    });
    return true;
}

bool TableBinder::bind(QPlainTextEdit* edit, const QString& column) {
    const int number = resolve(column);
    if (number < 0)
        return false;
    add(edit, [this, edit, number] {
        const QString text = shown(number).toString();
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
    });
    // textChanged also fires for setPlainText, but that happens only while m_showing is set, so
    // write() ignores it.
    connect(edit, &QPlainTextEdit::textChanged, this,
            [this, edit, number] { write(edit, number, edit->toPlainText()); });
    return true;
}

bool TableBinder::bind(QLabel* label, const QString& column) {
    const int number = resolve(column);
    if (number < 0)
        return false;
    add(label, [this, label, number] {
        label->setText(valueText(m_table->column(number).type, shown(number)));
    });
    return true;
}

TableModel* TableBinder::bindGrid(QTableView* grid, const QList<ModelColumn>& columns) {
    // The binder is the model's parent; the grid does not own the model.
    auto* model = new TableModel(m_table, columns, this);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    enterActsAsDoubleClick(grid);
    m_grids.push_back(Grid{grid, model});
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, grid](const QModelIndex& current) {
                // Signals caused by syncGrids, an invalid index, and a row the table is already on
                // do not move the cursor.
                if (m_syncingGrid || !current.isValid() || current.row() == m_table->position())
                    return;
                const bool moved = m_table->moveTo(current.row());
                // Realigns every bound grid. If the move was refused, that includes this grid,
                // which goes back to the table's row.
                syncGrids(); // a refused move puts the grid back on the table's row
                if (moved)
                    Q_EMIT gridMovedCursor(grid);
            });
    syncGrids();
    return model;
}

void TableBinder::syncGrids() {
    if (m_syncingGrid || !m_table)
        return;
    // Setting the current index emits currentRowChanged; the flag keeps that from moving the
    // table's cursor again.
    m_syncingGrid = true;
    const int row = m_table->position();
    for (const Grid& grid : m_grids) {
        if (!grid.view)
            continue;
        const QModelIndex current = grid.view->currentIndex();
        if (row < 0) {
            // With no current row (position negative), each grid loses its selection.
            grid.view->selectionModel()->clear();
        } else if (current.row() != row) {
            // The grid keeps its column: current column 2 and table row 5 give index (5, 2). With
            // no current index the column is -1, and it becomes 0.
            const QModelIndex target = grid.model->index(row, std::max(current.column(), 0));
            grid.view->selectionModel()->setCurrentIndex(
                target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    m_syncingGrid = false;
}

} // namespace zvr::data
