#include "rc5_modules.h"

#include "modules/old_rc5_module.h"
#include "sim_control.h"

namespace zvr::sim {

bus::Sequence actRc5Receiver(VirtualModule& module, const Request& request) {
    if (request.kind != Request::Kind::MiscSelect || !isRc5Code(request.code))
        return {};
    const QList<bus::Telegram> stored(module.memory.begin(), module.memory.end());
    if (const auto sent = modules::rc5ChannelTelegram(stored, request.code))
        return {*sent};
    return {};
}

} // namespace zvr::sim
