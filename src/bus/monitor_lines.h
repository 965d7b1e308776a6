#pragma once

#include <QObject>
#include <QStringList>

namespace zvr::bus {

// The lines of the bus monitor list, shared by the interpreter that adds them, the commands
// that clear the list before they send, and the bus monitor window that shows them.
//
// The list keeps at most maxLines() lines: past that the oldest lines are dropped. With
// logging off the interpreter clears the list long before (past 200 lines); with logging on
// a day of traffic would otherwise pile up in memory and in the view, while the day's log
// file holds every telegram anyway.
class MonitorLines : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxLines = 100000;

    using QObject::QObject;

    const QStringList& lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int maxLines);

    // Lines dropped from the front since the list was last cleared, and how often it was
    // cleared: a view that keeps its own count follows the list with these.
    qint64 droppedLines() const { return m_dropped; }
    qint64 clearCount() const { return m_clears; }

    void addLine(const QString& line);
    // `ClearBusMonitor`: empties the list.
    void ClearBusMonitor();

Q_SIGNALS:
    void lineAdded(const QString& line);
    void cleared();

private:
    void dropOldest(int n);

    QStringList m_lines;
    int m_maxLines = kDefaultMaxLines;
    qint64 m_dropped = 0;
    qint64 m_clears = 0;
};

} // namespace zvr::bus
