/*
 * Applies a zone command to a virtual audio gateway's zone state and produces no reply. Only
 * misc-select requests are acted on.
 */
#include "audio_modules.h"

namespace zvr::sim {

namespace {

constexpr int kOff = 0;
constexpr int kLastInput = 8;
constexpr int kVolumeUp = 9;
constexpr int kVolumeDown = 10;
constexpr int kMuteOn = 11;
constexpr int kMuteOff = 12;

} // namespace

bus::Sequence actZone(VirtualModule& module, const Request& request) {
    if (request.kind != Request::Kind::MiscSelect)
        return {};
    ZoneState& zone = module.zone;
    const int code = request.code;
    // Codes 0 to 8 all set the input, with 0 meaning off.
    if (code >= kOff && code <= kLastInput)
        zone.input = code;
    else if (code == kVolumeUp)
        ++zone.volume;
    else if (code == kVolumeDown)
        --zone.volume;
    else if (code == kMuteOn)
        zone.mute = true;
    else if (code == kMuteOff)
        zone.mute = false;
    // Unlisted codes, such as the scroll codes, fall through without changing anything, and no
    // reply is ever sent.
    return {};
}

} // namespace zvr::sim
