/*
 * Implements how a Table is defined, how it computes derived columns, and how its rows are loaded
 * and written. Definition mistakes are not returned at once. They are collected and surface later,
 * when open() or a load calls definitionStatus(). Derived columns are calculated lazily. Each row
 * carries a stamp, and cell() recalculates a row only when that stamp differs from m_calcStamp,
 * which refreshCalculated() bumps. Loading goes through loadMapped(), which converts values, gives
 * each row a fresh id and hands the rows to replaceRows(); that call resets editing, the id hash,
 * the indexes and the view.
 */
#include "data/table.h"
#include "data/table_rows.h"

#include "common/log.h"

#include <utility>

namespace zvr::data {

// Every field gets the same flags. For example, over("X", {"Group", "Address"},
// IndexOption::Descending) gives two descending, case-sensitive fields in a non-unique index.
IndexDef IndexDef::over(QString name, const QStringList& columns, IndexOptions options) {
    IndexDef index;
    index.name = std::move(name);
    for (const QString& column : columns)
        index.fields.append(IndexField{column, options.testFlag(IndexOption::Descending),
                                       options.testFlag(IndexOption::CaseInsensitive)});
    index.unique = options.testFlag(IndexOption::Unique);
    return index;
}

// ---------------------------------------------------------------------------------------
// CalcRow

QVariant CalcRow::value(int column) const {
    // An out-of-range column, including the -1 of an unknown name, reads as an invalid QVariant
    // instead of failing.
    return column >= 0 && column < m_values.size() ? m_values[column] : QVariant();
}

QVariant CalcRow::value(const QString& column) const {
    return value(m_table.columnIndex(column));
}

void CalcRow::setValue(int column, const QVariant& value) {
    // Writes to a stored column or to an unknown name (-1) are logged and dropped, so the row is
    // left unchanged.
    if (column < 0 || column >= m_values.size() || !m_table.column(column).isDerived) {
        qCWarning(lcData) << m_table.componentName() << "calculate: column" << column
                          << "is not a derived column";
        return;
    }
    // When a value does not convert, the column keeps what it held, which is empty because
    // calculate() clears derived columns before the handler runs.
    auto converted = toColumnValue(m_table.column(column), value);
    if (!converted) {
        qCWarning(lcData) << m_table.componentName() << converted.errorText();
        return;
    }
    m_values[column] = converted.value();
}

void CalcRow::setValue(const QString& column, const QVariant& value) {
    setValue(m_table.columnIndex(column), value);
}

// ---------------------------------------------------------------------------------------
// Definition

Table::Table(QString componentName, QObject* parent)
    : QObject(parent), m_componentName(std::move(componentName)) {
    setObjectName(m_componentName);
}

Table::~Table() = default;

int Table::addColumn(const Column& column) {
    // The error is recorded and -1 returned; the first recorded error later makes open() and every
    // load fail.
    if (m_open) {
        m_definitionErrors.append(
            QStringLiteral("%1: column '%2' added while open").arg(m_componentName, column.name));
        return -1;
    }
    const int index = m_columns.add(column);
    if (index < 0) {
        m_definitionErrors.append(
            QStringLiteral("%1: duplicate column '%2'").arg(m_componentName, column.name));
        return -1;
    }
    // Only columns kept in the file get a stored position. Columns are appended, so
    // m_storedColumns stays in column order.
    if (column.isInFile())
        m_storedColumns.append(index);
    return index;
}

void Table::addColumns(const QList<Column>& columns) {
    for (const Column& column : columns)
        addColumn(column);
}

void Table::addIndex(const IndexDef& def) {
    // findIndex() ignores case, so "IdxA" and "idxa" count as duplicates.
    if (findIndex(def.name) || def.fields.isEmpty()) {
        m_definitionErrors.append(QStringLiteral("%1: index '%2' is a duplicate or has no fields")
                                      .arg(m_componentName, def.name));
        return;
    }
    auto index = std::make_unique<Index>();
    index->def = def;
    for (const IndexField& field : def.fields) {
        const int column = columnIndex(field.column);
        // One bad field drops the whole index: the partly built Index is freed on return and
        // nothing is added.
        if (column < 0 || m_columns.at(column).isDerived) {
            m_definitionErrors.append(
                QStringLiteral("%1: index '%2' names an unknown or derived column '%3'")
                    .arg(m_componentName, def.name, field.column));
            return;
        }
        index->columns.append(column);
        index->descending.append(field.descending);
        index->textCase.append(field.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    m_indexes.push_back(std::move(index));
}

QStringList Table::indexNames() const {
    QStringList names;
    for (const auto& index : m_indexes)
        names.append(index->def.name);
    return names;
}

Table::Index* Table::findIndex(const QString& name) const {
    for (const auto& index : m_indexes) {
        if (index->def.name.compare(name, Qt::CaseInsensitive) == 0)
            return index.get();
    }
    return nullptr;
}

// An empty name clears the active index, so rows come in the order of adding. An unknown name
// returns false and leaves m_active as it was.
bool Table::setActiveIndex(const QString& name) {
    Index* index = nullptr;
    if (!name.isEmpty()) {
        index = findIndex(name);
        if (!index)
            return fail(QStringLiteral("%1: Index '%2' not found").arg(m_componentName, name));
    }
    m_active = index;
    // The link is read again for the new index, because linked rows may be found through the
    // active index when it begins with the detail fields. rebuildView(true) then keeps the current
    // row.
    readMasterLink();
    rebuildView(true);
    return true;
}

QString Table::activeIndex() const {
    return m_active ? m_active->def.name : QString();
}

bool Table::refuseReadOnly() const {
    return fail(QStringLiteral("%1: Cannot modify a read-only dataset").arg(m_componentName));
}

Status Table::definitionStatus() const {
    if (m_definitionErrors.isEmpty())
        return {};
    return makeError(m_definitionErrors.first());
}

// m_errorString is mutable, so const methods can refuse. Returning false lets callers write
// `return fail(...)`.
bool Table::fail(const QString& message) const {
    m_errorString = message;
    qCWarning(lcData).noquote() << message;
    return false;
}

// ---------------------------------------------------------------------------------------
// Events and derived columns

void Table::setNewRowHandler(std::function<void(Table&)> handler) {
    m_onNewRow = std::move(handler);
}

void Table::setBeforePostHandler(std::function<Status(Table&)> handler) {
    m_beforePost = std::move(handler);
}

void Table::setAfterPostHandler(std::function<void(Table&)> handler) {
    m_afterPost = std::move(handler);
}

void Table::setCalculateHandler(std::function<void(CalcRow&)> handler) {
    m_onCalculate = std::move(handler);
    refreshCalculated();
}

void Table::refreshCalculated() {
    // The stamp never becomes 0 after wrap-around. Any row whose stamp differs from m_calcStamp is
    // recalculated on its next read, so one increment invalidates every row's derived values.
    if (++m_calcStamp == 0)
        m_calcStamp = 1;
    // A filter that reads derived columns may now match other rows, so the view is rebuilt.
    // Otherwise only calculatedChanged() prompts views to repaint.
    if (m_filtered && m_filterReadsDerived)
        rebuildView(true);
    emit calculatedChanged();
}

void Table::recalculateOnChangeOf(Table* source) {
    connect(source, &Table::contentChanged, this, &Table::refreshCalculated);
}

void Table::calculate(QList<QVariant>& values, quint32& stamp) const {
    stamp = m_calcStamp; // first, so that a handler reading this row does not recurse
    // Derived columns are cleared so the handler always starts from empty values, whatever it left
    // there the last time.
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_columns.at(column).isDerived)
            values[column] = QVariant();
    }
    if (m_onCalculate) {
        CalcRow row(*this, values);
        m_onCalculate(row);
    }
}

QVariant Table::cell(Row* row, int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    // Stored columns are returned as held. One stale derived cell recalculates the whole row, so
    // reading several derived cells of that row calculates only once.
    if (m_columns.at(column).isDerived && row->calcStamp != m_calcStamp)
        calculate(row->values, row->calcStamp);
    return row->values[column];
}

// ---------------------------------------------------------------------------------------
// Open, load, write

Status Table::open() {
    if (auto status = definitionStatus(); !status)
        return status;
    // Opening a table that is already open is a no-op and keeps its rows.
    if (!m_open) {
        m_open = true;
        rebuildView(false);
    }
    return {};
}

void Table::close() {
    // The rows are dropped first, which emits contentChanged() while the table still counts as
    // open. Then the empty view is rebuilt and closed() is emitted.
    replaceRows({});
    m_open = false;
    rebuildView(false);
    emit closed();
}

void Table::clear() {
    replaceRows({});
}

void Table::replaceRows(std::vector<std::unique_ptr<Row>> rows) {
    // Captured before the state is reset, so stateChanged() fires only when a pending edit was
    // actually dropped.
    const bool wasEditing = isEditing();
    m_state = State::Browse;
    m_buffer.clear();
    m_editRow = 0;
    m_storage = std::move(rows);
    m_byId.clear();
    m_byId.reserve(qsizetype(m_storage.size()));
    for (const auto& row : m_storage)
        m_byId.insert(row->id, row.get());
    // Index orders built for the old rows are discarded, and the view is rebuilt without keeping
    // the cursor.
    invalidateIndexes();
    rebuildView(false);
    if (wasEditing)
        emit stateChanged(m_state);
    emit contentChanged();
}

Status Table::loadRows(const QList<QList<QVariant>>& rows) {
    const int stored = int(m_storedColumns.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Only rows that are too long are refused; shorter rows load with their trailing columns
        // empty. For example, with 4 stored columns, a third row of 5 values gives "<component>:
        // row 3 has 5 values for 4 columns".
        if (rows[r].size() > stored)
            return makeError(QStringLiteral("%1: row %2 has %3 values for %4 columns")
                                 .arg(m_componentName)
                                 .arg(r + 1)
                                 .arg(rows[r].size())
                                 .arg(stored));
    }
    // An identity mapping: stored column i takes value i of each row.
    QList<int> identity(stored);
    for (int i = 0; i < stored; ++i)
        identity[i] = i;
    return loadMapped(rows, identity);
}

Status Table::loadMapped(QList<QList<QVariant>> rows, const QList<int>& sourceOf) {
    if (auto status = definitionStatus(); !status)
        return status;
    const int stored = int(m_storedColumns.size());
    // The usual file: its fields are the table's stored columns, in order, and these come
    // before the derived ones. Its rows become the table's rows as they are.
    bool inPlace = true;
    // The fast path needs an identity mapping and stored columns that are exactly 0..stored-1. For
    // example, stored columns {0, 1, 3} around a transient column 2 fail at i=2 and take the
    // mapped path.
    for (int i = 0; inPlace && i < stored; ++i)
        inPlace = sourceOf[i] == i && m_storedColumns[i] == i;
    const auto convert = [&](qsizetype r, int column, QVariant& value) -> Status {
        if (m_columns.at(column).isDerived) {
            value = QVariant(); // kept empty in the file; calculated here
            return {};
        }
        // Empty values, and values already of the column's type, skip conversion. TextWidth::Keep
        // leaves long text from the file whole.
        if (!value.isValid() || holdsColumnValue(m_columns.at(column), value, TextWidth::Keep))
            return {};
        auto converted = toColumnValue(m_columns.at(column), value, TextWidth::Keep);
        if (!converted)
            return makeError(QStringLiteral("%1, row %2: %3")
                                 .arg(m_componentName)
                                 .arg(r + 1)
                                 .arg(converted.errorText()));
        value = std::move(converted).value();
        return {};
    };

    std::vector<std::unique_ptr<Row>> loaded;
    loaded.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QList<QVariant>& source = rows[r];
        auto row = std::make_unique<Row>();
        row->id = m_nextId++;
        // The source list is moved into the row and padded to the full column count, so columns
        // after the stored ones start empty.
        if (inPlace && source.size() <= stored) {
            row->values = std::move(source);
            row->values.resize(m_columns.size());
            for (int column = 0; column < stored; ++column) {
                // A conversion error returns before replaceRows(), so the table keeps its old
                // rows. Ids already drawn from m_nextId stay used.
                if (Status status = convert(r, column, row->values[column]); !status)
                    return status;
            }
        } else {
            row->values.resize(m_columns.size());
            for (int i = 0; i < stored; ++i) {
                const int from = sourceOf[i];
                // A stored column with no source (mapping -1, or a row too short) stays empty.
                if (from < 0 || from >= source.size())
                    continue;
                const int column = m_storedColumns[i];
                row->values[column] = source[from];
                if (Status status = convert(r, column, row->values[column]); !status)
                    return status;
            }
        }
        loaded.push_back(std::move(row));
    }
    // Loading opens a closed table; its definition errors were already checked at the top.
    m_open = true;
    replaceRows(std::move(loaded));
    return {};
}

QList<QList<QVariant>> Table::storedRows() const {
    QList<QList<QVariant>> rows;
    // Rows come in storage order, the order of adding, whatever the index, filter or master link.
    rows.reserve(qsizetype(m_storage.size()));
    for (const auto& row : m_storage) {
        QList<QVariant> values;
        values.reserve(m_storedColumns.size());
        for (int column : m_storedColumns)
            values.append(m_columns.at(column).isDerived ? QVariant() : row->values[column]);
        rows.append(std::move(values));
    }
    return rows;
}

} // namespace zvr::data
