/*
 * Ties the simulator together. The constructor wires bus signals to state-file writes and note
 * lines, and sets up a one-second timer that advances the module clocks. start runs the setup in
 * order: it adds the project's members, writes a first state file, listens, then starts the clock
 * timer and the optional traffic. Any failing step returns its error, and the later steps are not
 * done. Every state write goes through writeState, which remembers the last error text so that
 * repeats stay quiet.
 */
#include "simulator.h"

#include "module_types.h"
#include "project_members.h"
#include "state_file.h"

namespace zvr::sim {

namespace {

BusOptions busOptions(const SimulatorOptions& o) {
    BusOptions b;
    b.echo = o.echo;
    b.oneStream = o.oneStream;
    // Without pace, paceTelegramsPerSecond keeps its BusOptions default. With it, the bus queues
    // telegrams and delivers them at kBusTelegramsPerSecond.
    if (o.pace)
        b.paceTelegramsPerSecond = kBusTelegramsPerSecond;
    return b;
}

} // namespace

Simulator::Simulator(const SimulatorOptions& options, QObject* parent)
    : QObject(parent), m_options(options), m_bus(busOptions(options)) {
    connect(&m_bus, &VirtualBus::modulesChanged, this, &Simulator::writeState);
    // The queue's length in the file goes back to 0 when the bus has caught up.
    connect(&m_bus, &VirtualBus::queueDrained, this, &Simulator::writeState);
    m_clockTimer.setInterval(1000);
    // After the clocks tick, the state file is rewritten at most once, and only when some module's
    // type has a tick hook, since the shown time changes only for those modules. The break avoids
    // one write per clock module.
    connect(&m_clockTimer, &QTimer::timeout, this, [this] {
        m_bus.tickClocks();
        for (const VirtualModule* m : m_bus.modules().all()) {
            if (const ModuleType* type = moduleTypeOf(m->version); type && type->tick) {
                writeState();
                break;
            }
        }
    });
    connect(&m_bus, &VirtualBus::clientJoined, this,
            [this](int client) { emit note(QStringLiteral("client %1 connected").arg(client)); });
    connect(&m_bus, &VirtualBus::clientLeft, this, [this](int client, const QString& why) {
        emit note(QStringLiteral("client %1 %2").arg(client).arg(why));
    });
    connect(&m_bus, &VirtualBus::clientRefused, this, [this] {
        emit note(QStringLiteral("a connection was refused: %1 clients are connected already")
                      .arg(m_bus.clientCount()));
    });
}

zvr::Status Simulator::start() {
    if (!m_options.projectDir.isEmpty()) {
        auto members = readProjectMembers(m_options.projectDir);
        if (!members)
            return members.error();
        for (const QString& warning : members->warnings)
            emit note(warning);
        for (const VirtualModule& m : members->modules)
            m_bus.modules().add(m);
    }
    // The first state file is written before listening, so a state file that cannot be written
    // stops start before any port is opened.
    if (!m_options.stateFile.isEmpty()) {
        if (const zvr::Status written =
                writeStateFile(m_options.stateFile, m_bus.modules(), queued());
            !written)
            return written;
    }
    if (const zvr::Status listening = m_bus.listen(m_options.port); !listening)
        return listening;
    m_clockTimer.start();
    // Traffic is created only after listening succeeded. The generator keeps a reference to m_bus,
    // which is a member of this Simulator.
    if (m_options.trafficSeconds) {
        m_traffic =
            std::make_unique<TrafficGenerator>(m_bus, *m_options.trafficSeconds, m_options.seed);
        m_traffic->start();
    }
    return {};
}

// Without pace, the state file carries no queue field at all, rather than a 0.
std::optional<int> Simulator::queued() const {
    if (!m_options.pace)
        return std::nullopt;
    return m_bus.queuedTelegrams();
}

void Simulator::writeState() {
    if (m_options.stateFile.isEmpty())
        return;
    // The text is stored after every call, success included. A failure is noted only when its text
    // differs from the previous call's.
    const zvr::Status written = writeStateFile(m_options.stateFile, m_bus.modules(), queued());
    // A failing disk is said once, not after every telegram; the bus keeps serving.
    if (!written && written.errorText() != m_lastStateError)
        emit note(written.errorText());
    m_lastStateError = written.errorText();
}

} // namespace zvr::sim
