/*
 * Keeps each index's sorted row list and builds the table's visible view from it. sortedRows sorts
 * an index lazily and caches the result until invalidateIndexes drops it, while addToIndexes and
 * removeFromIndexes update only indexes that are already built. compareRows and compareKey share
 * one order: index columns in sequence, each possibly descending, with the row id as the final
 * tie-break. rebuildView collects rows through a linked range of the active index, the whole
 * active index, or storage order, applies the filter, then restores the cursor between its reset
 * signals.
 */
#include "data/table_rows.h"

#include "common/log.h"

#include <algorithm>
#include <deque>

namespace zvr::data {

// ---------------------------------------------------------------------------------------
// Indexes and the view

int Table::compareRows(const Index& index, const Row* a, const Row* b) const {
    // Columns are compared in index order; the first that differs decides, and its sign is flipped
    // for a descending column.
    for (qsizetype i = 0; i < index.columns.size(); ++i) {
        const int column = index.columns[i];
        int order = compareValues(m_columns.at(column).type, a->values[column], b->values[column],
                                  index.textCase[i]);
        if (order != 0)
            return index.descending[i] ? -order : order;
    }
    // Rows equal on every index column fall back to their ids, ascending even in a descending
    // index.
    return a->id < b->id ? -1 : (a->id > b->id ? 1 : 0);
}

// Where the row stands against the key in index order: < 0 before, 0 matching, > 0 after.
int Table::compareKey(const Index& index, const Row* row, const QVariantList& key,
                      bool partial) const {
    // Only the first key.size() index columns are compared, so a shorter key matches a whole run
    // of neighbouring rows; the key must not be longer than index.columns.
    for (qsizetype i = 0; i < key.size(); ++i) {
        const int column = index.columns[i];
        const Column& def = m_columns.at(column);
        const QVariant& value = row->values[column];
        // With partial, the last key part matches any textual value that starts with it, for
        // example key "Ab" against "Abc"; an empty value goes on to the ordinary comparison.
        if (partial && i == key.size() - 1 && def.isTextual() && value.isValid() &&
            value.toString().startsWith(key[i].toString(), index.textCase[i]))
            return 0;
        const int order = compareValues(def.type, value, key[i], index.textCase[i]);
        if (order != 0)
            return index.descending[i] ? -order : order;
    }
    return 0;
}

namespace {

// One field of one row, read once for sorting: text as a view, numbers as numbers.
struct SortField {
    // Views either the row's own QString or a string held in sortedRows' texts deque, so it is
    // only good during that sort.
    QStringView text;
    // The first four UTF-16 units of a case-sensitive text, in code unit order: most
    // comparisons end here, without reaching for the text itself.
    quint64 prefix = 0;
    double number = 0;
    bool valid = false;
};

// Packs up to four units high to low and pads with zeros: "AB" gives 0x0041004200000000, below
// "ABC" at 0x0041004200430000, so integer order follows code unit order.
quint64 textPrefix(QStringView text) {
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 4; ++i)
        prefix = (prefix << 16) | (i < text.size() ? text[i].unicode() : 0u);
    return prefix;
}

} // namespace

// Sorts every row in index order. The fields are read out of their variants once, so that
// the comparisons (n log n of them) compare plain values; the order is compareRows'.
const std::vector<Table::Row*>& Table::sortedRows(Index& index) const {
    // A built index is returned as cached; rows added or removed since then are kept in place by
    // addToIndexes and removeFromIndexes.
    if (index.built)
        return index.sorted;
    const size_t count = m_storage.size();
    const qsizetype width = index.columns.size();
    // One flat array with width fields per row; the fields of row r start at r * width.
    std::vector<SortField> fields(count * size_t(width));
    // A deque keeps its existing elements in place on push_back, so views into earlier converted
    // strings stay valid as more are added.
    std::deque<QString> texts; // texts held in a variant of another type (none normally)
    std::vector<bool> textual;
    for (int column : index.columns)
        textual.push_back(m_columns.at(column).isTextual());
    for (size_t r = 0; r < count; ++r) {
        const Row* row = m_storage[r].get();
        for (qsizetype i = 0; i < width; ++i) {
            const int column = index.columns[i];
            const QVariant& value = row->values[column];
            SortField& field = fields[r * size_t(width) + size_t(i)];
            field.valid = value.isValid();
            if (!field.valid)
                continue;
            switch (m_columns.at(column).type) {
            case ColumnType::Text:
            case ColumnType::Memo:
                // A QString variant is viewed in place, without a copy.
                if (value.metaType().id() == QMetaType::QString) {
                    field.text = *static_cast<const QString*>(value.constData());
                } else {
                    texts.push_back(value.toString());
                    field.text = texts.back();
                }
                // Case-insensitive text keeps prefix 0, so its comparison always goes on to
                // QStringView::compare.
                if (index.textCase[i] == Qt::CaseSensitive)
                    field.prefix = textPrefix(field.text);
                break;
            case ColumnType::Boolean:
                field.number = value.toBool() ? 1 : 0;
                break;
            // Integer, SmallInt, Float and any other type are compared as doubles.
            default:
                field.number = value.toDouble();
                break;
            }
        }
    }
    // Sorting row numbers rather than pointers lets the comparison find each row's fields in the
    // flat array.
    std::vector<qsizetype> order(count);
    for (size_t r = 0; r < count; ++r)
        order[r] = qsizetype(r);
    const auto less = [&](qsizetype a, qsizetype b) {
        const SortField* x = &fields[size_t(a * width)];
        const SortField* y = &fields[size_t(b * width)];
        for (qsizetype i = 0; i < width; ++i) {
            int c = 0;
            // An empty field sorts before a valid one: c is -1 when only x is empty and 0 when
            // both are.
            if (!x[i].valid || !y[i].valid) {
                c = int(x[i].valid) - int(y[i].valid);
            } else if (textual[size_t(i)]) {
                // Equal prefixes when the text is compared without regard to case (both 0).
                if (x[i].prefix != y[i].prefix)
                    c = x[i].prefix < y[i].prefix ? -1 : 1;
                else
                    c = x[i].text.compare(y[i].text, index.textCase[i]);
            } else {
                // Here c is the ascending result; descending is applied once, after the branches.
                c = x[i].number < y[i].number ? -1 : (x[i].number > y[i].number ? 1 : 0);
            }
            if (c != 0)
                return index.descending[i] ? c > 0 : c < 0;
        }
        // Same id tie-break as compareRows, so std::sort's lack of stability cannot mix up rows
        // that tie on every column.
        return m_storage[size_t(a)]->id < m_storage[size_t(b)]->id;
    };
    std::sort(order.begin(), order.end(), less);
    index.sorted.clear();
    index.sorted.reserve(count);
    for (qsizetype r : order)
        index.sorted.push_back(m_storage[size_t(r)].get());
    index.built = true;
    return index.sorted;
}

// Memory is released as well; the next sortedRows call sorts every row again.
void Table::invalidateIndexes() {
    for (auto& index : m_indexes) {
        index->built = false;
        index->sorted.clear();
        index->sorted.shrink_to_fit();
    }
}

// Unbuilt indexes are skipped, since they are sorted in full on next use.
void Table::addToIndexes(Row* row) {
    for (auto& index : m_indexes) {
        if (!index->built)
            continue;
        // Fast path for a row that sorts after the current last one, so appends in index order
        // avoid the binary search.
        if (index->sorted.empty() || compareRows(*index, index->sorted.back(), row) < 0) {
            index->sorted.push_back(row);
            continue;
        }
        // upper_bound puts the new row after every row that compares equal to it.
        auto at = std::upper_bound(
            index->sorted.begin(), index->sorted.end(), row,
            [&](const Row* a, const Row* b) { return compareRows(*index, a, b) < 0; });
        index->sorted.insert(at, row);
    }
}

void Table::removeFromIndexes(Row* row) {
    for (auto& index : m_indexes) {
        if (!index->built)
            continue;
        // A linear search by pointer, so removal costs O(n) per built index.
        auto at = std::find(index->sorted.begin(), index->sorted.end(), row);
        if (at != index->sorted.end())
            index->sorted.erase(at);
    }
}

void Table::rebuildView(bool keepCurrent) {
    // Emitted before anything changes so attached models can begin their reset while the old view
    // is still intact.
    emit viewAboutToBeReset();
    // The current row is taken before the view is cleared, because the cursor position refers to
    // the old view.
    Row* keep = keepCurrent ? currentRow() : nullptr;
    m_view.clear();
    // A closed table, or a detail table whose master gives no link values, ends with an empty
    // view.
    if (m_open && (m_detailColumns.isEmpty() || m_linkHasValues)) {
        // The active index can serve the link directly only when its leading columns are exactly
        // the detail columns.
        const bool throughIndex =
            !m_detailColumns.isEmpty() && m_active &&
            m_active->columns.mid(0, m_detailColumns.size()) == m_detailColumns;
        auto take = [&](Row* row) {
            if (!m_filtered || m_filter.matches(Reader(*this, row)))
                m_view.push_back(row);
        };
        if (throughIndex) {
            const auto& sorted = sortedRows(*m_active);
            // The value 0 is a placeholder that the comparator ignores; it finds the first row
            // that does not sort before the link values.
            auto low = std::lower_bound(sorted.begin(), sorted.end(), 0, [&](const Row* r, int) {
                return compareKey(*m_active, r, m_linkValues, false) < 0;
            });
            // Matching rows sit together in index order, so the walk stops at the first row that
            // no longer matches.
            for (auto it = low;
                 it != sorted.end() && compareKey(*m_active, *it, m_linkValues, false) == 0; ++it)
                take(*it);
        } else if (m_active) {
            // An active index that does not begin with the link columns keeps its order, and each
            // row is tested against the link.
            for (Row* row : sortedRows(*m_active)) {
                if (linkMatches(row))
                    take(row);
            }
        } else {
            for (const auto& row : m_storage) {
                if (linkMatches(row.get()))
                    take(row.get());
            }
        }
    }
    const auto kept = keep ? std::find(m_view.begin(), m_view.end(), keep) : m_view.end();
    if (kept != m_view.end()) {
        m_pos = int(kept - m_view.begin());
        m_bof = m_eof = false;
    } else {
        // Without the kept row the cursor moves to the first row with bof set; an empty view
        // leaves position -1 with both bof and eof set.
        m_pos = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
    }
    emit viewReset();
    emit currentChanged();
}

} // namespace zvr::data
