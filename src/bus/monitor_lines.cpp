#include "bus/monitor_lines.h"

#include <algorithm>

namespace zvr::bus {

void MonitorLines::setMaxLines(int maxLines) {
    m_maxLines = std::max(1, maxLines);
    if (count() > m_maxLines)
        dropOldest(count() - m_maxLines);
}

void MonitorLines::addLine(const QString& line) {
    if (count() >= m_maxLines)
        dropOldest(count() - m_maxLines + 1);
    m_lines.append(line);
    Q_EMIT lineAdded(line);
}

void MonitorLines::ClearBusMonitor() {
    m_lines.clear();
    m_dropped = 0;
    ++m_clears;
    Q_EMIT cleared();
}

void MonitorLines::dropOldest(int n) {
    // QList keeps free room at its front, so dropping the first lines moves nothing.
    m_lines.remove(0, n);
    m_dropped += n;
}

} // namespace zvr::bus
