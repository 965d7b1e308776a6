/*
 * Presents a table's visible view as a Qt table model. Signals from the table drive the model:
 * view resets become model resets, and row, field and state changes become dataChanged for that
 * row. A change in calculated values marks every cell. Grid columns map to table columns through
 * m_columns. data reads through valueAt, and setData writes through the table's cursor by moving,
 * calling setValue and posting.
 */
#include "data/table_model.h"

#include "common/log.h"

namespace zvr::data {

TableModel::TableModel(Table* table, const QList<ModelColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {
    setColumns(columns);
    // These two connections pair the model reset with rebuildView's signals before and after the
    // view changes.
    connect(table, &Table::viewAboutToBeReset, this, &TableModel::beginResetModel);
    connect(table, &Table::viewReset, this, &TableModel::endResetModel);
    connect(table, &Table::rowChanged, this, &TableModel::emitRowChanged);
    // The row in edit shows its edited values; a cancel shows the stored ones again.
    connect(table, &Table::fieldChanged, this, [this] { emitRowChanged(m_table->position()); });
    connect(table, &Table::stateChanged, this, [this] { emitRowChanged(m_table->position()); });
    // Any calculated change marks every cell, since derived values can change in any row.
    connect(table, &Table::calculatedChanged, this, [this] {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
}

void TableModel::setColumns(const QList<ModelColumn>& columns) {
    beginResetModel();
    m_columns.clear();
    m_titles.clear();
    // An empty list shows every table column under its own name; the loop below then has nothing
    // to add.
    if (columns.isEmpty()) {
        for (int c = 0; c < m_table->columnCount(); ++c) {
            m_columns.append(c);
            m_titles.append(m_table->column(c).name);
        }
    }
    for (const ModelColumn& column : columns) {
        const int number = m_table->columnIndex(column.field);
        // An unknown field is skipped with a warning, so later grid columns move left by one.
        if (number < 0) {
            qCWarning(lcData) << m_table->componentName() << "grid: no column" << column.field;
            continue;
        }
        m_columns.append(number);
        m_titles.append(column.title.isEmpty() ? m_table->column(number).name : column.title);
    }
    endResetModel();
}

int TableModel::tableColumn(int modelColumn) const {
    return modelColumn >= 0 && modelColumn < m_columns.size() ? m_columns[modelColumn] : -1;
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // The QPointer turns null once the table is destroyed, and the grid then shows no rows.
    return parent.isValid() || !m_table ? 0 : m_table->recordCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    const int column = tableColumn(index.column());
    if (!m_table || column < 0)
        return {};
    const Column& def = m_table->column(column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant value = m_table->valueAt(index.row(), column);
        // A Boolean cell has no display text, only its check box, while edit reads still get the
        // raw value.
        if (def.type == ColumnType::Boolean)
            return role == Qt::EditRole ? value : QVariant();
        return role == Qt::EditRole ? value : QVariant(valueText(def.type, value));
    }
    case Qt::CheckStateRole:
        if (def.type != ColumnType::Boolean)
            return {};
        return m_table->valueAt(index.row(), column).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (def.isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_titles.size() ? QVariant(m_titles[section]) : QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    const int column = tableColumn(index.column());
    if (!m_table || column < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const Column& def = m_table->column(column);
    // In a read-only model, only the listed fields stay editable; names match without regard to
    // case.
    const bool editable = !m_readOnly || m_editableFields.contains(def.name, Qt::CaseInsensitive);
    // Derived columns never get an edit flag.
    if (!editable || def.isDerived)
        return flags;
    return flags | (def.type == ColumnType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int column = tableColumn(index.column());
    // Goes through flags, so only cells that the grid could edit can be written.
    if (!m_table || column < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant stored = value;
    // A check box edit stores true only for Qt::Checked.
    if (role == Qt::CheckStateRole)
        stored = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // Edits go through the table's cursor, so it first moves to the edited row; a refused move
    // cancels the edit.
    if (m_table->position() != index.row() && !m_table->moveTo(index.row()))
        return false;
    if (!m_table->setValue(column, stored))
        return false;
    // A refused post is reported through the table's errorOccurred signal and the edit fails.
    if (auto status = m_table->post(); !status) {
        emit m_table->errorOccurred(status.errorText());
        return false;
    }
    return true;
}

void TableModel::emitRowChanged(int row) {
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace zvr::data
