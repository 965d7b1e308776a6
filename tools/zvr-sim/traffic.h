#pragma once

#include "virtual_bus.h"

#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

namespace zvr::sim {

// Traffic of the project's members (`zvr-sim --traffic SECONDS`), so the bus monitor and the PC
// touch panel have something to show: now and then, at intervals drawn between half and one
// and a half times SECONDS, one member whose module type sends on its own (module_types.h) is
// chosen and its telegrams go to every client. The choices follow the seed, so a run repeats.
class TrafficGenerator : public QObject {
    Q_OBJECT

public:
    TrafficGenerator(VirtualBus& bus, double seconds, quint32 seed, QObject* parent = nullptr);

    void start();
    // One moment of traffic; false when no module sends anything on its own.
    bool sendOnce();

private:
    void scheduleNext();

    VirtualBus& m_bus;
    double m_seconds;
    QRandomGenerator m_random;
    QTimer m_timer;
};

} // namespace zvr::sim
