#pragma once

// The rows and indexes inside a Table, shared by the files that implement it (table.cpp:
// definition and loading; table_link.cpp: filter and master/detail link; table_index.cpp:
// ordering and the visible view; table_cursor.cpp: the cursor and finding rows;
// table_edit.cpp: the current row's values and editing). Not for use outside the table.

#include "data/table.h"

#include <vector>

namespace zvr::data {

struct Table::Row {
    RowId id = 0;
    QList<QVariant> values; // one per column, derived ones included
    quint32 calcStamp = 0;  // derived values are current when equal to the table's stamp
};

struct Table::Index {
    IndexDef def;
    QList<int> columns;
    QList<bool> descending;
    QList<Qt::CaseSensitivity> textCase;
    std::vector<Row*> sorted; // all rows, in index order, when built
    bool built = false;
};

// Lets a filter read a row, derived columns included.
class Table::Reader : public RowReader {
public:
    Reader(const Table& table, Row* row) : m_table(table), m_row(row) {}
    QVariant value(int column) const override { return m_table.cell(m_row, column); }

private:
    const Table& m_table;
    Row* m_row;
};

} // namespace zvr::data
