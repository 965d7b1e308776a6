#include "rc5_modules.h"

#include "bus/sim_control.h"
#include "modules/old_rc5_module.h"

namespace zvr::sim {

namespace {

// A channel's key (1..61): below the press codes' use on other modules and the state codes.
constexpr bool isRc5Code(int code) {
    return code >= 1 && code <= modules::kRc5Channels;
}

} // namespace

bus::Sequence actRc5Receiver(VirtualModule& module, const Request& request) {
    if (request.kind != Request::Kind::MiscSelect || !isRc5Code(request.code))
        return {};
    const QList<bus::Telegram> stored(module.memory.begin(), module.memory.end());
    if (const auto sent = modules::rc5ChannelTelegram(stored, request.code))
        return {*sent};
    return {};
}

} // namespace zvr::sim
