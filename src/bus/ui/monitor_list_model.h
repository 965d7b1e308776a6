#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QPointer>
#include <QTimer>

namespace zvr::bus {

class MonitorLines;

// The bus monitor list for a list view. Lines that arrive in a burst are shown together,
// once the burst has been interpreted, so the view keeps up with any rate the bus can
// deliver; the lines themselves are read from the shared list when the view asks for them.
class MonitorListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MonitorListModel(MonitorLines* lines, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Brings the rows up to date with the list now (otherwise done when events run).
    void sync();

private:
    void scheduleSync();

    QPointer<MonitorLines> m_lines;
    QTimer m_syncTimer;
    int m_rows = 0;
    qint64 m_dropped = 0;
    qint64 m_clears = 0;
    QFont m_font;
};

} // namespace zvr::bus
