/*
 * Holds the filter and master/detail link state that decides which rows the view shows. setFilter
 * compiles an expression and rebuilds only while filtering is on; setFiltered and applyFilter
 * switch filtering on and off. setMasterLink resolves field names to columns, connects to the
 * master's currentChanged and destroyed signals, and reads the link values. masterMoved reads them
 * again and rebuilds only when they changed. linkMatches and isVisible test a single row.
 */
#include "data/table_rows.h"

#include <algorithm>

namespace zvr::data {

// ---------------------------------------------------------------------------------------
// Filter

Status Table::setFilter(const QString& expression) {
    auto compiled = Filter::compile(expression, m_columns);
    // A failed compile returns its error and leaves the previous filter in place.
    if (!compiled)
        return compiled.error();
    m_filter = std::move(compiled).value();
    // Records whether any column the filter reads is derived.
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
    // With no filter expression, switching filtering on or off does not rebuild the view.
    if (!m_filter.isEmpty())
        rebuildView(false);
}

Status Table::applyFilter(const QString& expression) {
    const bool wasFiltered = m_filtered;
    m_filtered = false; // one view rebuild, not two
    auto status = setFilter(expression);
    // The flag is restored before the status check, so a failed compile leaves filtering as it
    // was.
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
    // Without detail fields, the detail columns are looked up under the master's field names.
    const QStringList& details = detailFields.isEmpty() ? masterFields : detailFields;
    if (!master || master == this || masterFields.isEmpty() ||
        masterFields.size() != details.size())
        return makeError(QStringLiteral("%1: invalid master link").arg(m_componentName));
    QList<int> masterColumns, detailColumns;
    for (qsizetype i = 0; i < masterFields.size(); ++i) {
        const int m = master->columnIndex(masterFields[i]);
        const int d = columnIndex(details[i]);
        // Every name is resolved before anything changes, so a bad name returns an error and
        // leaves any existing link in place.
        if (m < 0)
            return makeError(QStringLiteral("%1: Field '%2' not found")
                                 .arg(master->componentName(), masterFields[i]));
        if (d < 0)
            return makeError(
                QStringLiteral("%1: Field '%2' not found").arg(m_componentName, details[i]));
        masterColumns.append(m);
        detailColumns.append(d);
    }
    // Drops the old link's connections first; if a link existed this also rebuilds the view once
    // before the new one below.
    clearMasterLink();
    m_master = master;
    m_masterColumns = masterColumns;
    m_detailColumns = detailColumns;
    m_masterConnection = connect(master, &Table::currentChanged, this, &Table::masterMoved);
    // If the master is destroyed, the link is cleared and the view is rebuilt as unlinked.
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
    // Rebuilds only when a link was in place, so clearing an unlinked table leaves its view alone.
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
    // Uses the same test as rebuildView's index path, so link values compare with the index's text
    // case exactly when that path is taken.
    const bool throughIndex = m_active && m_active->columns.size() >= m_detailColumns.size() &&
                              m_active->columns.mid(0, m_detailColumns.size()) == m_detailColumns;
    for (qsizetype i = 0; i < m_detailColumns.size(); ++i)
        m_linkCase.append(throughIndex ? m_active->textCase[i] : Qt::CaseSensitive);
    // Gives no values when the master is closed or has neither a current row nor a row in edit,
    // which leaves the detail view empty.
    if (!m_master || !m_master->isOpen() || (!m_master->hasCurrentRow() && !m_master->isEditing()))
        return;
    for (qsizetype i = 0; i < m_detailColumns.size(); ++i) {
        // The master's value is converted to the detail column's type, so the comparison is made
        // in detail terms.
        auto value = toColumnValue(m_columns.at(m_detailColumns[i]),
                                   m_master->value(m_masterColumns[i]), TextWidth::Keep);
        // A part that fails to convert or is empty stops here with m_linkHasValues false, though
        // earlier parts stay in m_linkValues.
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
    // An unchanged link, as when the master moves between rows with the same key, causes no
    // rebuild.
    if (hadValues != m_linkHasValues || before != m_linkValues)
        rebuildView(false);
}

bool Table::linkMatches(Row* row) const {
    if (m_detailColumns.isEmpty())
        return true;
    // A linked table without values matches no row.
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

// Applies the same two tests rebuildView uses to build the view, for one row.
bool Table::isVisible(Row* row) const {
    if (!linkMatches(row))
        return false;
    return !m_filtered || m_filter.matches(Reader(*this, row));
}

} // namespace zvr::data
