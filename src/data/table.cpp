#include "data/table.h"

#include "common/log.h"

#include <algorithm>
#include <deque>
#include <utility>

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
    return column >= 0 && column < m_values.size() ? m_values[column] : QVariant();
}

QVariant CalcRow::value(const QString& column) const {
    return value(m_table.columnIndex(column));
}

void CalcRow::setValue(int column, const QVariant& value) {
    if (column < 0 || column >= m_values.size() || !m_table.column(column).isDerived) {
        qCWarning(lcData) << m_table.componentName() << "calculate: column" << column
                          << "is not a derived column";
        return;
    }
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
    if (column.isInFile())
        m_storedColumns.append(index);
    return index;
}

void Table::addColumns(const QList<Column>& columns) {
    for (const Column& column : columns)
        addColumn(column);
}

void Table::addIndex(const IndexDef& def) {
    if (findIndex(def.name) || def.fields.isEmpty()) {
        m_definitionErrors.append(QStringLiteral("%1: index '%2' is a duplicate or has no fields")
                                      .arg(m_componentName, def.name));
        return;
    }
    auto index = std::make_unique<Index>();
    index->def = def;
    for (const IndexField& field : def.fields) {
        const int column = columnIndex(field.column);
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

bool Table::setActiveIndex(const QString& name) {
    Index* index = nullptr;
    if (!name.isEmpty()) {
        index = findIndex(name);
        if (!index)
            return fail(QStringLiteral("%1: Index '%2' not found").arg(m_componentName, name));
    }
    m_active = index;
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
    if (++m_calcStamp == 0)
        m_calcStamp = 1;
    if (m_filtered && m_filterReadsDerived)
        rebuildView(true);
    emit calculatedChanged();
}

void Table::recalculateOnChangeOf(Table* source) {
    connect(source, &Table::contentChanged, this, &Table::refreshCalculated);
}

void Table::calculate(QList<QVariant>& values, quint32& stamp) const {
    stamp = m_calcStamp; // first, so that a handler reading this row does not recurse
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
    if (m_columns.at(column).isDerived && row->calcStamp != m_calcStamp)
        calculate(row->values, row->calcStamp);
    return row->values[column];
}

// ---------------------------------------------------------------------------------------
// Open, load, write

Status Table::open() {
    if (auto status = definitionStatus(); !status)
        return status;
    if (!m_open) {
        m_open = true;
        rebuildView(false);
    }
    return {};
}

void Table::close() {
    replaceRows({});
    m_open = false;
    rebuildView(false);
    emit closed();
}

void Table::clear() {
    replaceRows({});
}

void Table::replaceRows(std::vector<std::unique_ptr<Row>> rows) {
    const bool wasEditing = isEditing();
    m_state = State::Browse;
    m_buffer.clear();
    m_editRow = 0;
    m_storage = std::move(rows);
    m_byId.clear();
    m_byId.reserve(qsizetype(m_storage.size()));
    for (const auto& row : m_storage)
        m_byId.insert(row->id, row.get());
    invalidateIndexes();
    rebuildView(false);
    if (wasEditing)
        emit stateChanged(m_state);
    emit contentChanged();
}

Status Table::loadRows(const QList<QList<QVariant>>& rows) {
    const int stored = int(m_storedColumns.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (rows[r].size() > stored)
            return makeError(QStringLiteral("%1: row %2 has %3 values for %4 columns")
                                 .arg(m_componentName)
                                 .arg(r + 1)
                                 .arg(rows[r].size())
                                 .arg(stored));
    }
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
    for (int i = 0; inPlace && i < stored; ++i)
        inPlace = sourceOf[i] == i && m_storedColumns[i] == i;
    const auto convert = [&](qsizetype r, int column, QVariant& value) -> Status {
        if (m_columns.at(column).isDerived) {
            value = QVariant(); // kept empty in the file; calculated here
            return {};
        }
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
        if (inPlace && source.size() <= stored) {
            row->values = std::move(source);
            row->values.resize(m_columns.size());
            for (int column = 0; column < stored; ++column) {
                if (Status status = convert(r, column, row->values[column]); !status)
                    return status;
            }
        } else {
            row->values.resize(m_columns.size());
            for (int i = 0; i < stored; ++i) {
                const int from = sourceOf[i];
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
    m_open = true;
    replaceRows(std::move(loaded));
    return {};
}

QList<QList<QVariant>> Table::storedRows() const {
    QList<QList<QVariant>> rows;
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

// ---------------------------------------------------------------------------------------
// Filter

Status Table::setFilter(const QString& expression) {
    auto compiled = Filter::compile(expression, m_columns);
    if (!compiled)
        return compiled.error();
    m_filter = std::move(compiled).value();
    m_filterReadsDerived = std::any_of(m_filter.columns().begin(), m_filter.columns().end(),
                                       [this](int c) { return m_columns.at(c).isDerived; });
    if (m_filtered)
        rebuildView(false);
    return {};
}

void Table::setFiltered(bool on) {
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (!m_filter.isEmpty())
        rebuildView(false);
}

Status Table::applyFilter(const QString& expression) {
    const bool wasFiltered = m_filtered;
    m_filtered = false; // one view rebuild, not two
    auto status = setFilter(expression);
    m_filtered = wasFiltered;
    if (!status)
        return status;
    m_filtered = true;
    rebuildView(false);
    return {};
}

// ---------------------------------------------------------------------------------------
// Master/detail

Status Table::setMasterLink(Table* master, const QStringList& masterFields,
                            const QStringList& detailFields) {
    const QStringList& details = detailFields.isEmpty() ? masterFields : detailFields;
    if (!master || master == this || masterFields.isEmpty() ||
        masterFields.size() != details.size())
        return makeError(QStringLiteral("%1: invalid master link").arg(m_componentName));
    QList<int> masterColumns, detailColumns;
    for (qsizetype i = 0; i < masterFields.size(); ++i) {
        const int m = master->columnIndex(masterFields[i]);
        const int d = columnIndex(details[i]);
        if (m < 0)
            return makeError(QStringLiteral("%1: Field '%2' not found")
                                 .arg(master->componentName(), masterFields[i]));
        if (d < 0)
            return makeError(
                QStringLiteral("%1: Field '%2' not found").arg(m_componentName, details[i]));
        masterColumns.append(m);
        detailColumns.append(d);
    }
    clearMasterLink();
    m_master = master;
    m_masterColumns = masterColumns;
    m_detailColumns = detailColumns;
    m_masterConnection = connect(master, &Table::currentChanged, this, &Table::masterMoved);
    m_masterDestroyed = connect(master, &QObject::destroyed, this, [this] {
        m_master = nullptr;
        clearMasterLink();
    });
    readMasterLink();
    rebuildView(false);
    return {};
}

void Table::clearMasterLink() {
    disconnect(m_masterConnection);
    disconnect(m_masterDestroyed);
    const bool hadLink = !m_detailColumns.isEmpty();
    m_master = nullptr;
    m_masterColumns.clear();
    m_detailColumns.clear();
    m_linkValues.clear();
    m_linkCase.clear();
    m_linkHasValues = false;
    if (hadLink)
        rebuildView(false);
}

// Takes the link values from the master's current row, and how they compare: as the
// active index does when it begins with the detail fields, otherwise exactly.
void Table::readMasterLink() {
    m_linkValues.clear();
    m_linkCase.clear();
    m_linkHasValues = false;
    if (m_detailColumns.isEmpty())
        return;
    const bool throughIndex = m_active && m_active->columns.size() >= m_detailColumns.size() &&
                              m_active->columns.mid(0, m_detailColumns.size()) == m_detailColumns;
    for (qsizetype i = 0; i < m_detailColumns.size(); ++i)
        m_linkCase.append(throughIndex ? m_active->textCase[i] : Qt::CaseSensitive);
    if (!m_master || !m_master->isOpen() || (!m_master->hasCurrentRow() && !m_master->isEditing()))
        return;
    for (qsizetype i = 0; i < m_detailColumns.size(); ++i) {
        auto value = toColumnValue(m_columns.at(m_detailColumns[i]),
                                   m_master->value(m_masterColumns[i]), TextWidth::Keep);
        if (!value || !value.value().isValid())
            return;
        m_linkValues.append(value.value());
    }
    m_linkHasValues = true;
}

void Table::masterMoved() {
    const QVariantList before = m_linkValues;
    const bool hadValues = m_linkHasValues;
    readMasterLink();
    if (hadValues != m_linkHasValues || before != m_linkValues)
        rebuildView(false);
}

bool Table::linkMatches(Row* row) const {
    if (m_detailColumns.isEmpty())
        return true;
    if (!m_linkHasValues)
        return false;
    for (qsizetype i = 0; i < m_detailColumns.size(); ++i) {
        const int column = m_detailColumns[i];
        if (compareValues(m_columns.at(column).type, row->values[column], m_linkValues[i],
                          m_linkCase[i]) != 0)
            return false;
    }
    return true;
}

bool Table::isVisible(Row* row) const {
    if (!linkMatches(row))
        return false;
    return !m_filtered || m_filter.matches(Reader(*this, row));
}

// ---------------------------------------------------------------------------------------
// Indexes and the view

int Table::compareRows(const Index& index, const Row* a, const Row* b) const {
    for (qsizetype i = 0; i < index.columns.size(); ++i) {
        const int column = index.columns[i];
        int order = compareValues(m_columns.at(column).type, a->values[column], b->values[column],
                                  index.textCase[i]);
        if (order != 0)
            return index.descending[i] ? -order : order;
    }
    return a->id < b->id ? -1 : (a->id > b->id ? 1 : 0);
}

// Where the row stands against the key in index order: < 0 before, 0 matching, > 0 after.
int Table::compareKey(const Index& index, const Row* row, const QVariantList& key,
                      bool partial) const {
    for (qsizetype i = 0; i < key.size(); ++i) {
        const int column = index.columns[i];
        const Column& def = m_columns.at(column);
        const QVariant& value = row->values[column];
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
    QStringView text;
    // The first four UTF-16 units of a case-sensitive text, in code unit order: most
    // comparisons end here, without reaching for the text itself.
    quint64 prefix = 0;
    double number = 0;
    bool valid = false;
};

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
    if (index.built)
        return index.sorted;
    const size_t count = m_storage.size();
    const qsizetype width = index.columns.size();
    std::vector<SortField> fields(count * size_t(width));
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
                if (value.metaType().id() == QMetaType::QString) {
                    field.text = *static_cast<const QString*>(value.constData());
                } else {
                    texts.push_back(value.toString());
                    field.text = texts.back();
                }
                if (index.textCase[i] == Qt::CaseSensitive)
                    field.prefix = textPrefix(field.text);
                break;
            case ColumnType::Boolean:
                field.number = value.toBool() ? 1 : 0;
                break;
            default:
                field.number = value.toDouble();
                break;
            }
        }
    }
    std::vector<qsizetype> order(count);
    for (size_t r = 0; r < count; ++r)
        order[r] = qsizetype(r);
    const auto less = [&](qsizetype a, qsizetype b) {
        const SortField* x = &fields[size_t(a * width)];
        const SortField* y = &fields[size_t(b * width)];
        for (qsizetype i = 0; i < width; ++i) {
            int c = 0;
            if (!x[i].valid || !y[i].valid) {
                c = int(x[i].valid) - int(y[i].valid);
            } else if (textual[size_t(i)]) {
                // Equal prefixes when the text is compared without regard to case (both 0).
                if (x[i].prefix != y[i].prefix)
                    c = x[i].prefix < y[i].prefix ? -1 : 1;
                else
                    c = x[i].text.compare(y[i].text, index.textCase[i]);
            } else {
                c = x[i].number < y[i].number ? -1 : (x[i].number > y[i].number ? 1 : 0);
            }
            if (c != 0)
                return index.descending[i] ? c > 0 : c < 0;
        }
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

void Table::invalidateIndexes() {
    for (auto& index : m_indexes) {
        index->built = false;
        index->sorted.clear();
        index->sorted.shrink_to_fit();
    }
}

void Table::addToIndexes(Row* row) {
    for (auto& index : m_indexes) {
        if (!index->built)
            continue;
        if (index->sorted.empty() || compareRows(*index, index->sorted.back(), row) < 0) {
            index->sorted.push_back(row);
            continue;
        }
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
        auto at = std::find(index->sorted.begin(), index->sorted.end(), row);
        if (at != index->sorted.end())
            index->sorted.erase(at);
    }
}

void Table::rebuildView(bool keepCurrent) {
    emit viewAboutToBeReset();
    Row* keep = keepCurrent ? currentRow() : nullptr;
    m_view.clear();
    if (m_open && (m_detailColumns.isEmpty() || m_linkHasValues)) {
        const bool throughIndex =
            !m_detailColumns.isEmpty() && m_active &&
            m_active->columns.mid(0, m_detailColumns.size()) == m_detailColumns;
        auto take = [&](Row* row) {
            if (!m_filtered || m_filter.matches(Reader(*this, row)))
                m_view.push_back(row);
        };
        if (throughIndex) {
            const auto& sorted = sortedRows(*m_active);
            auto low = std::lower_bound(sorted.begin(), sorted.end(), 0, [&](const Row* r, int) {
                return compareKey(*m_active, r, m_linkValues, false) < 0;
            });
            for (auto it = low;
                 it != sorted.end() && compareKey(*m_active, *it, m_linkValues, false) == 0; ++it)
                take(*it);
        } else if (m_active) {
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
        m_pos = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
    }
    emit viewReset();
    emit currentChanged();
}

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
    placeCursor(m_view.empty() ? -1 : 0, true, m_view.empty());
    return !m_view.empty();
}

bool Table::last() {
    if (!prepareMove())
        return false;
    placeCursor(int(m_view.size()) - 1, m_view.empty(), true);
    return !m_view.empty();
}

bool Table::next() {
    if (!prepareMove())
        return false;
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
    if (position < 0 || position >= int(m_view.size()))
        return false;
    placeCursor(position);
    return true;
}

bool Table::locate(const QString& column, const QVariant& value, LocateOptions options) {
    return locate(QStringList{column}, QVariantList{value}, options);
}

bool Table::locate(const QStringList& columns, const QVariantList& values, LocateOptions options) {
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
            if (partial && i == numbers.size() - 1 && def.isTextual() && key[i].isValid())
                match = value.toString().startsWith(key[i].toString(), textCase);
            else
                match = compareValues(def.type, value, key[i], textCase) == 0;
        }
        if (match) {
            placeCursor(int(at));
            return true;
        }
    }
    return false;
}

bool Table::gotoBookmark(Bookmark bookmark) {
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
    if (m_state == State::Edit && row->id == m_editRow)
        return value(column);
    return cell(row, column);
}

RowId Table::rowIdAt(int position) const {
    return position >= 0 && position < int(m_view.size()) ? m_view[size_t(position)]->id : 0;
}

// ---------------------------------------------------------------------------------------
// The current row and editing

QVariant Table::value(int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    if (isEditing()) {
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
    emit currentChanged();
    return true;
}

bool Table::append() {
    if (m_readOnly)
        return refuseReadOnly();
    if (!prepareMove())
        return false;
    m_insertBefore = 0;
    m_buffer = QList<QVariant>(m_columns.size());
    m_bufferStamp = 0;
    m_editRow = 0;
    if (m_linkHasValues) {
        for (qsizetype i = 0; i < m_detailColumns.size(); ++i)
            m_buffer[m_detailColumns[i]] = m_linkValues[i];
    }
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
    const RowId before = currentRowId();
    if (!append())
        return false;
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
    return m_filtered && (m_filterReadsDerived || touches(m_filter.columns()));
}

Status Table::post() {
    if (!isEditing())
        return {};
    if (m_beforePost) {
        if (auto status = m_beforePost(*this); !status) {
            m_errorString = status.errorText();
            return status;
        }
        if (!isEditing())
            return {}; // the handler cancelled
    }
    const bool inserting = m_state == State::Insert;
    Row* edited = inserting ? nullptr : rowById(m_editRow);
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
    for (int column = 0; column < m_columns.size(); ++column) {
        if (!m_columns.at(column).isDerived &&
            (inserting || edited->values[column] != m_buffer[column]))
            changed.append(column);
    }
    const bool structural = inserting || isStructural(changed);
    if (structural)
        emit viewAboutToBeReset();
    const RowId insertBefore = m_active ? 0 : m_insertBefore;
    Row* row = inserting ? storeNewRow(insertBefore) : edited;
    if (!inserting)
        storeEdit(row, changed);
    m_buffer.clear();
    m_editRow = 0;
    m_insertBefore = 0;
    m_state = State::Browse;

    if (structural) {
        placeInView(row, inserting, rowById(insertBefore) != nullptr);
        emit viewReset();
    } else {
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
    row->calcStamp = 0;
    const bool keyChanged = std::any_of(m_indexes.begin(), m_indexes.end(), [&](const auto& i) {
        return std::any_of(changed.begin(), changed.end(),
                           [&](int c) { return i->columns.contains(c); });
    });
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
        m_view.insert(m_view.begin() + oldPos, row);
        m_pos = oldPos;
    } else if (isNew && !insertedInside) {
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
    m_bof = m_eof = m_view.empty();
}

Status Table::remove() {
    if (m_state == State::Insert) {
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
    m_buffer.clear();
    m_editRow = 0;
    m_state = State::Browse;

    emit viewAboutToBeReset();
    removeFromIndexes(row);
    m_view.erase(m_view.begin() + m_pos);
    m_byId.remove(row->id);
    const auto stored = std::find_if(m_storage.begin(), m_storage.end(),
                                     [&](const auto& r) { return r.get() == row; });
    m_storage.erase(stored);
    if (m_pos >= int(m_view.size()))
        m_pos = int(m_view.size()) - 1;
    m_bof = m_eof = m_view.empty();
    emit viewReset();
    if (wasEditing)
        emit stateChanged(m_state);
    emit currentChanged();
    emit contentChanged();
    return {};
}

} // namespace zvr::data
