/*
 * Holds a guarded pointer to one shared table and makes its current row the target for writes from
 * choosers, lookups and imports. setTable points it at a table and clears it again when that table
 * sends closed. Besides the table, it keeps callbacks that other windows lend: target receivers
 * keyed by lookup mode, the relay series accessors and the clock redraw. It also remembers a
 * single (table, row id) pair as waiting for its target.
 */
#include "members/action_handover.h"

#include "data/column_names.h"
#include "data/table.h"

namespace zvr::members {

namespace column = data::column;

namespace {

const QString kPanelButtons = QStringLiteral("cdsGPNBut");

} // namespace

ActionHandOver::ActionHandOver(QObject* parent) : QObject(parent) {}

void ActionHandOver::setTable(data::Table* table) {
    // Setting the same table again sends no tableChanged. Any other change, null included,
    // disconnects the old closed connection first.
    if (table == m_table.data())
        return;
    QObject::disconnect(m_closed);
    m_table = table;
    if (table)
        m_closed = connect(table, &data::Table::closed, this, [this] { clear(); });
    emit tableChanged(table);
}

bool ActionHandOver::is(const QString& componentName) const {
    return m_table && m_table->componentName().compare(componentName, Qt::CaseInsensitive) == 0;
}

bool ActionHandOver::hasCurrentRow() const {
    return m_table && m_table->isOpen() && m_table->hasCurrentRow();
}

QVariant ActionHandOver::value(const QString& column) const {
    return hasCurrentRow() ? m_table->value(column) : QVariant();
}

bool ActionHandOver::hasColumn(const QString& column) const {
    return m_table && m_table->columnIndex(column) >= 0;
}

bool ActionHandOver::rowsWithinMember(int from, int to) const {
    if (!hasCurrentRow())
        return false;
    const int position = m_table->position();
    const int memberColumn = m_table->columnIndex(column::MemberID);
    const QVariant member = memberColumn >= 0 ? m_table->value(memberColumn) : QVariant();
    // Checks every offset from `from` to `to`. At position 4, -1 to 1 checks rows 3, 4 and 5.
    // Member ids are compared as strings. Without a MemberID column only the bounds are checked,
    // and a range with `from` above `to` is true.
    for (int offset = from; offset <= to; ++offset) {
        const int at = position + offset;
        if (at < 0 || at >= m_table->recordCount())
            return false;
        if (memberColumn >= 0 && m_table->valueAt(at, memberColumn).toString() != member.toString())
            return false;
    }
    return true;
}

void ActionHandOver::step(int rows) {
    if (!hasCurrentRow())
        return;
    // Moves one row at a time through next() and prior(), so the table's own stops at the ends
    // apply.
    for (; rows > 0; --rows)
        m_table->next();
    for (; rows < 0; ++rows)
        m_table->prior();
}

Status ActionHandOver::write(const FieldValues& fields) {
    if (!hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actielijn geselecteerd."));
    for (const auto& [column, value] : fields) {
        // The edge belongs to the tables with edges; the others (the relay table) have none.
        if (column == column::Flank && m_table->columnIndex(column::Flank) < 0)
            continue;
        // The reason is read before cancel(), which discards the whole edit, including fields
        // already set in this call.
        if (!m_table->setValue(column, value)) {
            const QString reason = m_table->errorString();
            m_table->cancel();
            return makeError(reason);
        }
    }
    // A refused post is also cancelled, so no edit remains on the row.
    if (Status posted = m_table->post(); !posted) {
        m_table->cancel();
        return posted;
    }
    return {};
}

Status ActionHandOver::writeWithPanelDefaults(const FieldValues& fields) {
    if (Status written = write(fields); !written)
        return written;
    if (!is(kPanelButtons))
        return {};
    // A button with feedback (In_Out 2) keeps it: its feedback bit goes out with the options.
    FieldValues defaults{{QStringLiteral("ProgF0"), 1}};
    if (m_table->value(QStringLiteral("In_Out")).toInt() != 2)
        defaults.append({QStringLiteral("In_Out"), 1});
    for (int n = 1; n <= 4; ++n)
        defaults.append({QStringLiteral("ProgF%1").arg(n), 0});
    return write(defaults);
}

void ActionHandOver::setTargetReceiver(int lookupMode, TargetReceiver receiver) {
    // A mode already present gets its receiver replaced in place, so each mode keeps one entry.
    for (auto& [mode, existing] : m_receivers) {
        if (mode == lookupMode) {
            existing = std::move(receiver);
            return;
        }
    }
    m_receivers.append({lookupMode, std::move(receiver)});
}

bool ActionHandOver::hasTargetReceiver(int lookupMode) const {
    for (const auto& [mode, receiver] : m_receivers) {
        // The first entry for the mode decides. An empty function stored there counts as no
        // receiver.
        if (mode == lookupMode)
            return bool(receiver);
    }
    return false;
}

bool ActionHandOver::deliverTarget(int lookupMode, const PickedMember& member) const {
    for (const auto& [mode, receiver] : m_receivers) {
        if (mode == lookupMode && receiver) {
            receiver(member);
            return true;
        }
    }
    return false;
}

std::optional<int> ActionHandOver::seriesFunction() const {
    // All three must be present: both functions lent and the tick reported as set.
    if (!m_series.isTicked || !m_series.function || !m_series.isTicked())
        return std::nullopt;
    return m_series.function();
}

void ActionHandOver::storeSeriesFunction(int function) const {
    if (m_series.isTicked && m_series.setFunction && m_series.isTicked())
        m_series.setFunction(function);
}

void ActionHandOver::markWaitingForTarget() {
    m_waitingTable = m_table;
    // Row id 0 stands for no row, and currentRowWaitsForTarget never reports it.
    m_waitingRow = m_table && m_table->hasCurrentRow() ? m_table->currentRowId() : 0;
}

bool ActionHandOver::currentRowWaitsForTarget() const {
    // Holds only on the same table and on the same row id, not on a row at the same position.
    return m_table && m_waitingTable == m_table && m_waitingRow != 0 && m_table->hasCurrentRow() &&
           m_table->currentRowId() == m_waitingRow;
}

void ActionHandOver::clearWaitingForTarget() {
    m_waitingTable = nullptr;
    m_waitingRow = 0;
}

void ActionHandOver::redrawClockAction() const {
    // Runs only when a redraw has been lent and the hand-over's table has the component name
    // "cdsAGD".
    if (m_clockRedraw && is(QStringLiteral("cdsAGD")))
        m_clockRedraw();
}

} // namespace zvr::members
