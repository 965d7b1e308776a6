#pragma once

#include "common/result.h"
#include "options.h"
#include "traffic.h"
#include "virtual_bus.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace zvr::sim {

// zvr-sim as a whole: the bus, the project's modules, the state file and the traffic.
class Simulator : public QObject {
    Q_OBJECT

public:
    explicit Simulator(const SimulatorOptions& options, QObject* parent = nullptr);

    // Reads the project's members, writes the first state file, listens, starts the traffic.
    // A project or state file that cannot be used, or a port that cannot be had, is an error.
    zvr::Status start();
    quint16 port() const { return m_bus.port(); }
    VirtualBus& bus() { return m_bus; }

signals:
    // Warnings and clients coming and going, one line each.
    void note(const QString& line);

private:
    void writeState();
    // The telegrams waiting on the bus, with a pace.
    std::optional<int> queued() const;

    SimulatorOptions m_options;
    VirtualBus m_bus;
    std::unique_ptr<TrafficGenerator> m_traffic;
    // Once a second the clock modules run their timers, and the state file shows their time.
    QTimer m_clockTimer;
    QString m_lastStateError;
};

} // namespace zvr::sim
