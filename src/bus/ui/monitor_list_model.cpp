/*
 * Lets a list view show the shared MonitorLines while keeping its own row count, which changes
 * only in sync. lineAdded and cleared start a zero-interval single-shot timer, so a burst of
 * signals leads to one sync once events run. sync compares the list's clear count, dropped-line
 * count and line count with the values it last saw. It turns them into a reset, removals at the
 * front or insertions at the end.
 */
#include "bus/ui/monitor_list_model.h"

#include "bus/monitor_lines.h"

#include <algorithm>

namespace zvr::bus {

MonitorListModel::MonitorListModel(MonitorLines* lines, QObject* parent)
    : QAbstractListModel(parent), m_lines(lines) {
    m_font.setItalic(true);
    m_syncTimer.setSingleShot(true);
    // Interval 0 fires as soon as control returns to the event loop, after the current burst.
    m_syncTimer.setInterval(0);
    connect(&m_syncTimer, &QTimer::timeout, this, &MonitorListModel::sync);
    if (!m_lines)
        return;
    m_rows = m_lines->count();
    m_dropped = m_lines->droppedLines();
    m_clears = m_lines->clearCount();
    connect(m_lines, &MonitorLines::lineAdded, this, &MonitorListModel::scheduleSync);
    connect(m_lines, &MonitorLines::cleared, this, &MonitorListModel::scheduleSync);
}

int MonitorListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : m_rows;
}

QVariant MonitorListModel::data(const QModelIndex& index, int role) const {
    // Rows past the model's own count are never served, even if the list already holds more lines.
    if (!m_lines || !index.isValid() || index.row() >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The list may have moved on since the view last heard of it; the row shows the
        // line at its place until the next sync.
        return index.row() < m_lines->count() ? m_lines->lines().at(index.row()) : QVariant();
    case Qt::FontRole:
        return m_font;
    default:
        return {};
    }
}

void MonitorListModel::scheduleSync() {
    // A running timer is not restarted, so many signals in one burst give a single sync.
    if (!m_syncTimer.isActive())
        m_syncTimer.start();
}

void MonitorListModel::sync() {
    // Stopping first means a direct call cancels any sync already scheduled.
    m_syncTimer.stop();
    if (!m_lines)
        return;
    // A clear since the last sync makes every row stale, so the whole model is reset and all three
    // counters are taken afresh.
    if (m_lines->clearCount() != m_clears) {
        beginResetModel();
        m_clears = m_lines->clearCount();
        m_dropped = m_lines->droppedLines();
        m_rows = m_lines->count();
        endResetModel();
        return;
    }
    // Lines dropped at the front since the last sync are removed from the top, at most the rows
    // shown: 5 dropped with 3 rows removes 3.
    const int dropped = int(std::min<qint64>(m_lines->droppedLines() - m_dropped, m_rows));
    if (dropped > 0) {
        beginRemoveRows({}, 0, dropped - 1);
        m_rows -= dropped;
        m_dropped = m_lines->droppedLines();
        endRemoveRows();
    }
    m_dropped = m_lines->droppedLines();
    // Growth beyond the rows shown is inserted at the end; a list now shorter than the rows left
    // is handled by a reset.
    if (m_lines->count() > m_rows) {
        beginInsertRows({}, m_rows, m_lines->count() - 1);
        m_rows = m_lines->count();
        endInsertRows();
    } else if (m_lines->count() < m_rows) {
        beginResetModel();
        m_rows = m_lines->count();
        endResetModel();
    }
}

} // namespace zvr::bus
