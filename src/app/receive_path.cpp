/*
 * Sets up the receiving side of the bus, but only when the context has data modules. Parts owns a
 * DailyLog bound to the bus monitor table and a TelegramInterpreter. The constructor connects the
 * interpreter to the tables, monitor, log, clock and logging switch, installs it as the link's
 * receiver and publishes the interpreter and log in the context. The destructor takes all of this
 * back. addBusMonitor and addTestStrings check context.interpreter, so they register nothing
 * unless a ReceivePath has been built first.
 */
#include "app/receive_path.h"

#include "app/main_form.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "bus/daily_log.h"
#include "bus/interpreter.h"
#include "bus/ui/bus_monitor.h"
#include "bus/ui/test_strings_window.h"
#include "platform/platform.h"
#include "project/project_data.h"

namespace zvr::app {

struct ReceivePath::Parts {
    // The log keeps the file that the project store binds its table to.
    explicit Parts(AppContext& context) : log(context.data->project().cdsBusMonitor()) {}
    bus::DailyLog log;
    bus::TelegramInterpreter interpreter;
};

ReceivePath::ReceivePath(AppContext& context) : m_context(context) {
    if (!context.data)
        return;
    m_parts = std::make_unique<Parts>(context);
    project::ProjectData& data = *context.data;
    bus::TelegramInterpreter& interpreter = m_parts->interpreter;
    // The interpreter gets the texts, two PC touch tables, the read-out table and the members
    // table as one list.
    interpreter.setTables({&data.texts(), data.pctouch().cdsLookup1(),
                           data.pctouch().cdsPCTouchBut(), data.project().cdsReadOut(),
                           data.project().cdsMembers()});
    interpreter.setMonitor(context.monitor);
    interpreter.setDailyLog(&m_parts->log);
    Platform& platform = context.platform;
    // The time is asked of the platform on every call. The capture is by reference, so the
    // platform must outlive the interpreter.
    interpreter.setClock([&platform] { return platform.now(); });
    WindowRegistry& windows = context.windows;
    // The main form is looked up when the query runs, not now, so this works even though the main
    // form is created later. Before it exists, logging reads as off.
    interpreter.setLoggingQuery([&windows] {
        const auto* main = windows.get<TMainForm>(WindowId::MainForm);
        return main && main->settings().Logging;
    });
    // The installer hears of a day's log that cannot be written. Queued: the write may fail
    // inside the receive path, which a message box must not enter again.
    QObject::connect(
        &m_parts->log, &bus::DailyLog::installerWarning, &m_parts->log,
        [&platform](const QString& text) {
            platform.showMessage(MessageKind::Warning, text, MessageButtons::Ok);
        },
        Qt::QueuedConnection);
    // The receiver is installed before the pointers are published, so any window that finds
    // context.interpreter set is already fed.
    context.bus.setReceiver(&interpreter);
    context.interpreter = &interpreter;
    context.busLog = &m_parts->log;
}

ReceivePath::~ReceivePath() {
    if (!m_parts)
        return;
    // The receiver is cleared first, so the link stops calling an interpreter that is destroyed
    // with Parts right after this body.
    m_context.bus.setReceiver(nullptr);
    m_context.interpreter = nullptr;
    m_context.busLog = nullptr;
}

void addBusMonitor(AppContext& context) {
    // All three are required. If any one is missing, the window is never registered.
    if (!context.interpreter || !context.monitor || !context.data)
        return;
    context.windows.add(WindowId::BusMonitor,
                        new bus::TBusMonitor(*context.monitor, &context.bus, context.busLog,
                                             context.data->project().cdsLookBusm()));
}

void addTestStrings(AppContext& context) {
    if (!context.interpreter || !context.monitor || !context.data)
        return;
    auto* window =
        new bus::TTestStrings(context.bus, context.monitor, context.platform, context.zvrIniPath(),
                              context.data->texts().functionNames());
    // Help is wired only if the main form is already registered. Otherwise the window gets no help
    // callback.
    if (auto* main = context.windows.get<TMainForm>(WindowId::MainForm))
        window->setHelp([main] { main->ShowHelp(); });
    context.windows.add(WindowId::TestStrings, window);
}

} // namespace zvr::app
