/*
 * Moves and reads the table's cursor over m_view, the list of visible rows in display order, where
 * m_pos is an index into that list and -1 means there is no current row. Each move goes through
 * prepareMove, which posts a pending edit first and stops the move if posting fails, and then
 * through placeCursor, which signals currentChanged only when the current row id actually changes.
 * Rows are also reached by id through m_byId, and the methods here that return an id use 0 for no
 * row. locate scans the visible rows in order, while findKey binary-searches an index's sorted
 * rows and leaves the cursor alone.
 */
#include "data/table_rows.h"

#include <algorithm>

namespace zvr::data {

// ---------------------------------------------------------------------------------------
// Cursor

Table::Row* Table::currentRow() const {
    return m_pos >= 0 ? m_view[size_t(m_pos)] : nullptr;
}

RowId Table::currentRowId() const {
    return m_pos >= 0 ? m_view[size_t(m_pos)]->id : 0;
}

Table::Row* Table::rowById(RowId id) const {
    return m_byId.value(id, nullptr);
}

bool Table::containsRow(RowId row) const {
    return m_byId.contains(row);
}

// Every move calls this first, and a move away from an unsaved edit commits that edit. If the post
// fails, the move does not happen and the error goes out through errorOccurred.
bool Table::prepareMove() {
    if (!m_open)
        return fail(QStringLiteral("%1: the table is not open").arg(m_componentName));
    if (!isEditing())
        return true;
    if (auto status = post(); !status) {
        emit errorOccurred(status.errorText());
        return false;
    }
    return true;
}

void Table::placeCursor(int position, bool atBof, bool atEof) {
    // Row ids are compared rather than positions, so a move that lands on the same row (e.g.
    // first() when already at position 0) only updates the flags and sends no currentChanged.
    const RowId before = currentRowId();
    m_pos = position;
    m_bof = atBof;
    m_eof = atEof;
    if (currentRowId() != before)
        emit currentChanged();
}

bool Table::first() {
    if (!prepareMove())
        return false;
    // On an empty view the cursor goes to -1 with both BOF and EOF set, and the call returns
    // false.
    placeCursor(m_view.empty() ? -1 : 0, true, m_view.empty());
    return !m_view.empty();
}

bool Table::last() {
    if (!prepareMove())
        return false;
    // size()-1 gives -1 on an empty view. EOF is always set here, while BOF is set only when there
    // are no rows.
    placeCursor(int(m_view.size()) - 1, m_view.empty(), true);
    return !m_view.empty();
}

bool Table::next() {
    if (!prepareMove())
        return false;
    // Past the last row the cursor stays put, only EOF is set and no signal is sent. From -1 on a
    // non-empty view, the cursor moves to row 0.
    if (m_pos + 1 >= int(m_view.size())) {
        m_eof = true;
        return false;
    }
    placeCursor(m_pos + 1);
    return true;
}

bool Table::prior() {
    if (!prepareMove())
        return false;
    // At the first row, or with no current row, only BOF is set.
    if (m_pos <= 0) {
        m_bof = true;
        return false;
    }
    placeCursor(m_pos - 1);
    return true;
}

bool Table::moveTo(int position) {
    if (!prepareMove())
        return false;
    // An out-of-range position returns false without an error message, though a pending edit has
    // already been posted.
    if (position < 0 || position >= int(m_view.size()))
        return false;
    placeCursor(position);
    return true;
}

bool Table::locate(const QString& column, const QVariant& value, LocateOptions options) {
    return locate(QStringList{column}, QVariantList{value}, options);
}

bool Table::locate(const QStringList& columns, const QVariantList& values, LocateOptions options) {
    // All columns are resolved and every value is converted to its column's type before any
    // pending edit is posted, so a bad call leaves the edit untouched.
    if (columns.isEmpty() || columns.size() != values.size())
        return fail(QStringLiteral("%1: locate needs one value per field").arg(m_componentName));
    QList<int> numbers;
    QVariantList key;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int column = columnIndex(columns[i]);
        if (column < 0)
            return fail(
                QStringLiteral("%1: Field '%2' not found").arg(m_componentName, columns[i]));
        auto value = toColumnValue(m_columns.at(column), values[i], TextWidth::Keep);
        if (!value)
            return false; // a value the column cannot hold is in no row
        numbers.append(column);
        key.append(value.value());
    }
    if (!prepareMove())
        return false;
    const auto textCase =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    for (size_t at = 0; at < m_view.size(); ++at) {
        Row* row = m_view[at];
        bool match = true;
        for (qsizetype i = 0; match && i < numbers.size(); ++i) {
            const Column& def = m_columns.at(numbers[i]);
            const QVariant value = cell(row, numbers[i]);
            // PartialKey affects only the last key column, and only if that column is textual and
            // the given value is valid; then a key of "Sm" matches "Smith". Every other column
            // must compare equal.
            if (partial && i == numbers.size() - 1 && def.isTextual() && key[i].isValid())
                match = value.toString().startsWith(key[i].toString(), textCase);
            else
                match = compareValues(def.type, value, key[i], textCase) == 0;
        }
        // The first match in view order wins, so with duplicates the row nearest the top becomes
        // current.
        if (match) {
            placeCursor(int(at));
            return true;
        }
    }
    return false;
}

bool Table::gotoBookmark(Bookmark bookmark) {
    // A bookmark is a row id. A row that still exists but is absent from m_view cannot be reached,
    // and the call returns false after any pending edit is posted.
    Row* row = rowById(bookmark);
    if (!row || !prepareMove())
        return false;
    const auto at = std::find(m_view.begin(), m_view.end(), row);
    if (at == m_view.end())
        return false;
    placeCursor(int(at - m_view.begin()));
    return true;
}

RowId Table::findKey(const QString& indexName, const QVariantList& key,
                     LocateOptions options) const {
    Index* index = findIndex(indexName);
    // The key may cover only the leading columns of the index, e.g. one value for a two-column
    // index, so it holds between one and index->columns.size() values.
    if (!index || key.isEmpty() || key.size() > index->columns.size()) {
        fail(QStringLiteral("%1: findKey on unknown index '%2' or with a wrong key")
                 .arg(m_componentName, indexName));
        return 0;
    }
    QVariantList converted;
    for (qsizetype i = 0; i < key.size(); ++i) {
        auto value = toColumnValue(m_columns.at(index->columns[i]), key[i], TextWidth::Keep);
        if (!value)
            return 0;
        converted.append(value.value());
    }
    const bool partial = options.testFlag(LocateOption::PartialKey);
    const auto& sorted = sortedRows(*index);
    // The lambda ignores the placeholder 0 and compares each row with the converted key, so
    // lower_bound yields the first row not below the key. Only that row is tested, so among
    // duplicates the first in index order is returned.
    auto at = std::lower_bound(sorted.begin(), sorted.end(), 0, [&](const Row* row, int) {
        return compareKey(*index, row, converted, partial) < 0;
    });
    if (at == sorted.end() || compareKey(*index, *at, converted, partial) != 0)
        return 0;
    return (*at)->id;
}

QVariant Table::rowValue(RowId id, int column) const {
    Row* row = rowById(id);
    return row ? cell(row, column) : QVariant();
}

QVariant Table::rowValue(RowId id, const QString& column) const {
    return rowValue(id, columnIndex(column));
}

QVariant Table::valueAt(int position, int column) const {
    if (position < 0 || position >= int(m_view.size()))
        return {};
    Row* row = m_view[size_t(position)];
    // A visible row that is being edited shows its unsaved buffer values. A row being inserted is
    // not stored until post, so only State::Edit needs this.
    if (m_state == State::Edit && row->id == m_editRow)
        return value(column);
    return cell(row, column);
}

RowId Table::rowIdAt(int position) const {
    return position >= 0 && position < int(m_view.size()) ? m_view[size_t(position)]->id : 0;
}

} // namespace zvr::data
