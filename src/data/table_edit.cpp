/*
 * Edits the current row through a buffer of column values, m_buffer, which stays apart from the
 * stored rows until it is posted. edit() copies the current row into the buffer, and append() or
 * insert() start an empty one; setValue writes into the buffer, value() reads from it while
 * editing, and cancel() throws it away. post() runs the beforePost handler, checks required and
 * unique columns, and writes the buffer into storage and the indexes. It then places the row among
 * the visible rows and moves the cursor onto it. remove() takes the current row out of the
 * indexes, the view, the id map and storage.
 */
#include "data/table_rows.h"

#include "common/log.h"

#include <algorithm>
#include <utility>

namespace zvr::data {

// ---------------------------------------------------------------------------------------
// The current row and editing

QVariant Table::value(int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    if (isEditing()) {
        // Derived columns are recalculated into the buffer only when the buffer's stamp differs
        // from m_calcStamp; setValue zeroes the buffer stamp after each change for this
        // comparison.
        if (m_columns.at(column).isDerived && m_bufferStamp != m_calcStamp) {
            calculate(m_buffer, m_bufferStamp);
        }
        return m_buffer[column];
    }
    Row* row = currentRow();
    return row ? cell(row, column) : QVariant();
}

QVariant Table::value(const QString& column) const {
    return value(columnIndex(column));
}

void Table::setState(State state) {
    if (m_state == state)
        return;
    // setState signals only on a real change. append, post and remove assign m_state directly
    // where they need to control when stateChanged goes out.
    m_state = state;
    emit stateChanged(state);
}

bool Table::setValue(int column, const QVariant& value) {
    if (column < 0 || column >= m_columns.size())
        return fail(QStringLiteral("%1: no column number %2").arg(m_componentName).arg(column));
    const Column& def = m_columns.at(column);
    if (def.isDerived)
        return fail(QStringLiteral("%1: Field '%2' is calculated and cannot be modified")
                        .arg(m_componentName, def.name));
    // The value is converted before edit() is called, so a value the column cannot hold fails
    // without putting the table into Edit state.
    auto converted = toColumnValue(def, value);
    if (!converted)
        return fail(QStringLiteral("%1: %2").arg(m_componentName, converted.errorText()));
    if (!isEditing() && !edit())
        return false;
    m_buffer[column] = std::move(converted).value();
    m_bufferStamp = 0;
    emit fieldChanged(column);
    return true;
}

bool Table::setValue(const QString& column, const QVariant& value) {
    const int number = columnIndex(column);
    if (number < 0)
        return fail(QStringLiteral("%1: Field '%2' not found").arg(m_componentName, column));
    return setValue(number, value);
}

bool Table::edit() {
    // When an edit or insert is already under way, this returns true and leaves the buffer alone,
    // so repeated setValue calls build up one edit.
    if (isEditing())
        return true;
    if (m_readOnly)
        return refuseReadOnly();
    if (!m_open)
        return fail(QStringLiteral("%1: the table is not open").arg(m_componentName));
    Row* row = currentRow();
    if (!row)
        return fail(QStringLiteral("%1: there is no current row to edit").arg(m_componentName));
    m_buffer = row->values;
    m_bufferStamp = row->calcStamp;
    m_editRow = row->id;
    setState(State::Edit);
    // currentChanged is sent even though the row is the same, because value() now reads from the
    // buffer.
    emit currentChanged();
    return true;
}

bool Table::append() {
    if (m_readOnly)
        return refuseReadOnly();
    // A pending edit is posted first, so the edited row is saved before the new one starts.
    if (!prepareMove())
        return false;
    m_insertBefore = 0;
    // Every column starts as an invalid QVariant. m_insertBefore 0 means the new row goes to the
    // end of the order of adding.
    m_buffer = QList<QVariant>(m_columns.size());
    m_bufferStamp = 0;
    m_editRow = 0;
    // In a linked detail table, the link columns are pre-filled from the master: position i of
    // m_detailColumns takes m_linkValues[i].
    if (m_linkHasValues) {
        for (qsizetype i = 0; i < m_detailColumns.size(); ++i)
            m_buffer[m_detailColumns[i]] = m_linkValues[i];
    }
    // The state is set without setState, so the new-row handler runs in Insert state before any
    // stateChanged is sent. If the handler leaves Insert (e.g. by calling cancel),
    // stateChanged(Insert) is never sent.
    m_state = State::Insert;
    if (m_onNewRow)
        m_onNewRow(*this);
    if (m_state == State::Insert)
        emit stateChanged(m_state);
    emit currentChanged();
    return true;
}

bool Table::insert() {
    if (m_readOnly)
        return refuseReadOnly();
    if (!prepareMove())
        return false;
    // The current row is read after prepareMove because posting an edit can move the cursor.
    // append's own prepareMove then finds nothing to post.
    const RowId before = currentRowId();
    if (!append())
        return false;
    // This is set after append, which zeroes it.
    m_insertBefore = before;
    return true;
}

void Table::cancel() {
    if (!isEditing())
        return;
    m_buffer.clear();
    m_editRow = 0;
    setState(State::Browse);
    emit currentChanged();
}

Status Table::checkRequired() const {
    for (int column = 0; column < m_columns.size(); ++column) {
        const Column& def = m_columns.at(column);
        if (!def.isRequired || def.isDerived)
            continue;
        const QVariant& value = m_buffer[column];
        // A required column fails on an invalid value, and a textual one also fails on an empty
        // string. Derived columns are skipped because setValue never lets them be set.
        if (!value.isValid() || (def.isTextual() && value.toString().isEmpty()))
            return makeError(QStringLiteral("Field '%1' must have a value").arg(def.name));
    }
    return {};
}

Status Table::checkUnique(const Row* self) const {
    for (const auto& index : m_indexes) {
        if (!index->def.unique)
            continue;
        QVariantList key;
        for (int column : index->columns)
            key.append(m_buffer[column]);
        const auto& sorted = sortedRows(*index);
        // The buffer's full key is searched in each unique index, and any equal row other than
        // self is a violation. An insert passes nullptr, so any equal row rejects it.
        auto at = std::lower_bound(sorted.begin(), sorted.end(), 0, [&](const Row* row, int) {
            return compareKey(*index, row, key, false) < 0;
        });
        for (; at != sorted.end() && compareKey(*index, *at, key, false) == 0; ++at) {
            if (*at != self)
                return makeError(QStringLiteral("Key violation."));
        }
    }
    return {};
}

// A change of these columns may move the row or change which rows are visible.
bool Table::isStructural(const QList<int>& changed) const {
    auto touches = [&](const QList<int>& columns) {
        return std::any_of(changed.begin(), changed.end(),
                           [&](int c) { return columns.contains(c); });
    };
    if (m_active && touches(m_active->columns))
        return true;
    if (touches(m_detailColumns))
        return true;
    // While the table is filtered and the filter reads derived columns, every post counts as
    // structural.
    return m_filtered && (m_filterReadsDerived || touches(m_filter.columns()));
}

Status Table::post() {
    if (!isEditing())
        return {};
    if (m_beforePost) {
        // The handler may reject the post, which keeps the buffer, or cancel the edit, which ends
        // the post with success.
        if (auto status = m_beforePost(*this); !status) {
            m_errorString = status.errorText();
            return status;
        }
        if (!isEditing())
            return {}; // the handler cancelled
    }
    const bool inserting = m_state == State::Insert;
    Row* edited = inserting ? nullptr : rowById(m_editRow);
    // Each check runs only if the earlier ones passed, so the first error found is the one
    // reported.
    Status check = checkRequired();
    if (check)
        check = checkUnique(edited);
    if (check && !inserting && !edited)
        check =
            makeError(QStringLiteral("%1: the edited row no longer exists").arg(m_componentName));
    if (!check) {
        m_errorString = check.errorText();
        return check;
    }

    QList<int> changed;
    // A new row counts every non-derived column as changed; an edited row counts only the columns
    // that differ from its stored values.
    for (int column = 0; column < m_columns.size(); ++column) {
        if (!m_columns.at(column).isDerived &&
            (inserting || edited->values[column] != m_buffer[column]))
            changed.append(column);
    }
    const bool structural = inserting || isStructural(changed);
    if (structural)
        emit viewAboutToBeReset();
    // With an active index the sort order decides where the row goes, so the requested insert
    // position is dropped.
    const RowId insertBefore = m_active ? 0 : m_insertBefore;
    Row* row = inserting ? storeNewRow(insertBefore) : edited;
    if (!inserting)
        storeEdit(row, changed);
    m_buffer.clear();
    m_editRow = 0;
    m_insertBefore = 0;
    // The state is reset before the view is updated, and stateChanged is sent only afterwards.
    m_state = State::Browse;

    if (structural) {
        // insertedInside is true only when insertBefore names a row that still exists.
        placeInView(row, inserting, rowById(insertBefore) != nullptr);
        emit viewReset();
    } else {
        // The cursor row is checked first, which avoids a linear search in the usual case of
        // editing the current row.
        const bool atCursor = m_pos >= 0 && m_view[size_t(m_pos)] == row;
        const auto at =
            atCursor ? m_view.begin() + m_pos : std::find(m_view.begin(), m_view.end(), row);
        if (at != m_view.end())
            emit rowChanged(int(at - m_view.begin()));
    }
    emit stateChanged(m_state);
    emit currentChanged();
    emit contentChanged();
    if (m_afterPost)
        m_afterPost(*this);
    return {};
}

// A new row from the edit buffer, added at the end of the order of adding or before the
// row `insertBefore`.
Table::Row* Table::storeNewRow(RowId insertBefore) {
    auto created = std::make_unique<Row>();
    Row* row = created.get();
    // Ids come from m_nextId, which is incremented for each new row.
    row->id = m_nextId++;
    row->values = m_buffer;
    // At the end unless a row to insert before is given: only then is the place looked for.
    if (Row* before = rowById(insertBefore)) {
        const auto at = std::find_if(m_storage.begin(), m_storage.end(),
                                     [&](const auto& r) { return r.get() == before; });
        m_storage.insert(at, std::move(created));
    } else {
        m_storage.push_back(std::move(created));
    }
    m_byId.insert(row->id, row);
    addToIndexes(row);
    return row;
}

void Table::storeEdit(Row* row, const QList<int>& changed) {
    row->values = m_buffer;
    // The stored values changed, so the row's calcStamp is reset to 0, the stamp a fresh buffer
    // also gets.
    row->calcStamp = 0;
    const bool keyChanged = std::any_of(m_indexes.begin(), m_indexes.end(), [&](const auto& i) {
        return std::any_of(changed.begin(), changed.end(),
                           [&](int c) { return i->columns.contains(c); });
    });
    // Indexes are rebuilt for the row only when a changed column belongs to some index.
    if (keyChanged) {
        removeFromIndexes(row);
        addToIndexes(row);
    }
}

// Puts a stored row where it belongs among the visible rows and makes it current; a row
// that is not visible leaves the cursor on its neighbour.
void Table::placeInView(Row* row, bool isNew, bool insertedInside) {
    // A new row is in no view yet: looking for it would make every append scan the view.
    const auto old = isNew ? m_view.end() : std::find(m_view.begin(), m_view.end(), row);
    const int oldPos = old != m_view.end() ? int(old - m_view.begin()) : -1;
    if (old != m_view.end())
        m_view.erase(old);
    if (!isVisible(row)) {
        const int anchor = oldPos >= 0 ? oldPos : m_pos;
        // A hidden row leaves the cursor at its old place, or at the current place for a new row,
        // clamped to the view. For example, hiding the last of 3 rows at position 2 puts the
        // cursor on position 1.
        m_pos = m_view.empty() ? -1 : std::clamp(anchor, 0, int(m_view.size()) - 1);
    } else if (m_active) {
        // A row that sorts after the last one (a growing number, the usual new row) goes to
        // the end without a search through the rows.
        const bool atEnd = m_view.empty() || compareRows(*m_active, m_view.back(), row) < 0;
        const auto at = atEnd ? m_view.end()
                              : std::lower_bound(m_view.begin(), m_view.end(), row,
                                                 [&](const Row* a, const Row* b) {
                                                     return compareRows(*m_active, a, b) < 0;
                                                 });
        // Two statements: insert() may move the view, and the operands of '-' are unsequenced.
        const auto placed = m_view.insert(at, row);
        m_pos = int(placed - m_view.begin());
    } else if (!isNew && oldPos >= 0) {
        // Without a sort order, an edited row that stays visible returns to its old position.
        m_view.insert(m_view.begin() + oldPos, row);
        m_pos = oldPos;
    } else if (isNew && !insertedInside) {
        // A new row stored at the end of storage also belongs at the end of the view.
        m_view.push_back(row);
        m_pos = int(m_view.size()) - 1;
    } else {
        // A row that became visible somewhere in the middle of the order of adding.
        m_view.clear();
        for (const auto& stored : m_storage) {
            if (isVisible(stored.get()))
                m_view.push_back(stored.get());
        }
        m_pos = int(std::find(m_view.begin(), m_view.end(), row) - m_view.begin());
    }
    // After placement both flags are clear unless the view is empty.
    m_bof = m_eof = m_view.empty();
}

Status Table::remove() {
    if (m_state == State::Insert) {
        // Deleting during an insert only discards the unsaved new row.
        cancel();
        return {};
    }
    if (m_readOnly) {
        refuseReadOnly();
        return makeError(m_errorString);
    }
    Row* row = currentRow();
    if (!row)
        return makeError(
            QStringLiteral("%1: there is no current row to delete").arg(m_componentName));
    const bool wasEditing = isEditing();
    // A pending edit of the current row is discarded rather than posted.
    m_buffer.clear();
    m_editRow = 0;
    m_state = State::Browse;

    emit viewAboutToBeReset();
    removeFromIndexes(row);
    m_view.erase(m_view.begin() + m_pos);
    m_byId.remove(row->id);
    // Erasing from storage destroys the Row, so it comes after the indexes, the view and the id
    // map have dropped the pointer.
    const auto stored = std::find_if(m_storage.begin(), m_storage.end(),
                                     [&](const auto& r) { return r.get() == row; });
    m_storage.erase(stored);
    // The cursor keeps its position, which now holds the following row. After the last row is
    // removed it moves up one, and it becomes -1 when the view is empty.
    if (m_pos >= int(m_view.size()))
        m_pos = int(m_view.size()) - 1;
    m_bof = m_eof = m_view.empty();
    emit viewReset();
    // stateChanged is sent only if Edit was left, because m_state was assigned directly.
    if (wasEditing)
        emit stateChanged(m_state);
    emit currentChanged();
    emit contentChanged();
    return {};
}

} // namespace zvr::data
