#pragma once

#include "data/table.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

namespace zvr::data {

// A grid column: the table column it shows and its title ("" shows the column's name).
struct ModelColumn {
    QString field;
    QString title;
};

// The visible rows of a table for a grid (QTableView). Follows the table's filter, index,
// master link and edits; the row of the table's cursor is `currentRow()`. Boolean columns
// show as check boxes. Editable unless read-only: an edit moves the table to that row,
// sets the value and posts; a refused post leaves the row in edit and the edit fails.
class TableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Without columns, every column of the table under its own name.
    explicit TableModel(Table* table, const QList<ModelColumn>& columns = {},
                        QObject* parent = nullptr);

    Table* table() const { return m_table; }
    void setColumns(const QList<ModelColumn>& columns);
    // The table column shown in a grid column; -1 outside.
    int tableColumn(int modelColumn) const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // Fields a read-only model still lets the grid edit in place (a timer's time fields).
    void setEditableFields(const QStringList& fields) { m_editableFields = fields; }
    int currentRow() const { return m_table ? m_table->position() : -1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void emitRowChanged(int row);

    QPointer<Table> m_table;
    QList<int> m_columns; // table column per grid column
    QStringList m_titles;
    bool m_readOnly = false;
    QStringList m_editableFields;
};

} // namespace zvr::data
