/*
 * Sends random traffic from the modules whose type has a traffic hook, on a single-shot timer that
 * is re-armed after each send. start arms the first delay, and each timeout sends once and
 * schedules the next. Both the delays and the choice of module come from one generator seeded
 * once, so a run with the same seed repeats.
 */
#include "traffic.h"

#include "module_types.h"

#include <algorithm>

namespace zvr::sim {

TrafficGenerator::TrafficGenerator(VirtualBus& bus, double seconds, quint32 seed, QObject* parent)
    : QObject(parent), m_bus(bus), m_seconds(seconds), m_random(seed) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        sendOnce();
        scheduleNext();
    });
}

void TrafficGenerator::start() {
    scheduleNext();
}

void TrafficGenerator::scheduleNext() {
    // The factor lies in [0.5, 1.5), so 10 seconds gives 5000 to 15000 ms. The clamp keeps the
    // delay between 1 ms and 129,600,000 ms, which fits the int the timer takes.
    const double factor = 0.5 + m_random.generateDouble();
    const double ms = std::clamp(m_seconds * factor * 1000.0, 1.0, 86400.0 * 1500.0);
    m_timer.start(static_cast<int>(ms));
}

bool TrafficGenerator::sendOnce() {
    // The senders are gathered anew on each send, so modules added since the last send are
    // included.
    QList<std::pair<const VirtualModule*, const ModuleType*>> senders;
    for (const VirtualModule* m : m_bus.modules().all()) {
        const ModuleType* type = moduleTypeOf(m->version);
        if (type && type->traffic)
            senders.append({m, type});
    }
    if (senders.isEmpty())
        return false;
    const auto& [module, type] =
        senders[static_cast<qsizetype>(m_random.bounded(static_cast<quint32>(senders.size())))];
    m_bus.putOnBus(type->traffic(*module, m_random));
    return true;
}

} // namespace zvr::sim
