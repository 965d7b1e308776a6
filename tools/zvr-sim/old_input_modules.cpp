/*
 * Turns a data-select sent to the older input module into the telegrams its stored registers give
 * for that code.
 */
#include "old_input_modules.h"

#include "modules/old_input_module.h"

namespace zvr::sim {

bus::Sequence actOldInput(VirtualModule& module, const Request& request) {
    if (request.kind != Request::Kind::DataSelect)
        return {};
    const QList<bus::Telegram> stored(module.memory.begin(), module.memory.end());
    return modules::oldInputPressTelegrams(stored, request.code);
}

} // namespace zvr::sim
