#pragma once

#include "app/app_context.h"

#include <memory>

namespace zvr::app {

// The receive side of the bus as the program entry makes it: the daily bus log written
// through the project store and the interpreter, installed as the link's receiver and put
// into the context (interpreter, busLog) before the windows are made. Needs the data
// modules and the monitor list in the context.
class ReceivePath {
public:
    explicit ReceivePath(AppContext& context);
    ~ReceivePath();
    ReceivePath(const ReceivePath&) = delete;
    ReceivePath& operator=(const ReceivePath&) = delete;

private:
    struct Parts;
    AppContext& m_context;
    std::unique_ptr<Parts> m_parts;
};

// The bus monitor and the test telegram sender, registered in the context's windows; left
// out (their menu items stay disabled) when the context has no receive path.
void addBusMonitor(AppContext& context);
void addTestStrings(AppContext& context);

} // namespace zvr::app
