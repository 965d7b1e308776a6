#pragma once

#include <QObject>
#include <QStringList>

namespace zvr::bus {

// The lines of the bus monitor list, shared by the interpreter that adds them, the commands
// that clear the list before they send, and the bus monitor window that shows them.
class MonitorLines : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QStringList& lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }

    void addLine(const QString& line) {
        m_lines.append(line);
        Q_EMIT lineAdded(line);
    }
    // `ClearBusMonitor`: empties the list.
    void ClearBusMonitor() {
        m_lines.clear();
        Q_EMIT cleared();
    }

Q_SIGNALS:
    void lineAdded(const QString& line);
    void cleared();

private:
    QStringList m_lines;
};

} // namespace zvr::bus
