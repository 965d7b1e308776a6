#include "module_types.h"

#include "bus/sequences.h"

#include <string_view>

using namespace zvr::bus;

namespace zvr::sim {

namespace {

Telegram identify(const VirtualModule& m) {
    return Telegram::make(Function::System, m.at.group, m.at.address);
}

Sequence pressButton(const VirtualModule& m, QRandomGenerator&) {
    return seq::set(m.at.address, m.at.group) + seq::reset(m.at.address, m.at.group);
}

Sequence reportTemperature(const VirtualModule& m, QRandomGenerator& random) {
    const int halfDegrees = static_cast<int>(random.bounded(36, 49));
    return {Telegram::make(Function::Value, 0, halfDegrees), identify(m)};
}

Sequence reportLight(const VirtualModule& m, QRandomGenerator& random) {
    const int level = static_cast<int>(random.bounded(0, 1024));
    return {Telegram::make(Function::Value, level >> 8, level & 0xFF), identify(m)};
}

Sequence reportWind(const VirtualModule& m, QRandomGenerator& random) {
    return {Telegram::make(Function::Value, 0, static_cast<int>(random.bounded(0, 41))),
            identify(m)};
}

Sequence reportDetection(const VirtualModule& m, QRandomGenerator& random) {
    return {Telegram::make(Function::Value, 0, static_cast<int>(random.bounded(0, 2))),
            identify(m)};
}

// One row per module type that does something of its own; types without a row are silent.
constexpr ModuleType kTypes[] = {
    {"BTQ", pressButton, nullptr},       {"BT6W6R", pressButton, nullptr},
    {"kb_", pressButton, nullptr},       {"HVQ", reportTemperature, nullptr},
    {"cs_", reportTemperature, nullptr}, {"PHQ", reportLight, nullptr},
    {"AYR", reportWind, nullptr},        {"PXR", reportDetection, nullptr},
    {"VDT", reportDetection, nullptr},
};

} // namespace

const ModuleType* moduleTypeOf(const QString& version) {
    const ModuleType* best = nullptr;
    std::size_t bestLength = 0;
    for (const ModuleType& type : kTypes) {
        const std::size_t length = std::string_view(type.code).size();
        if (length > bestLength && version.startsWith(QLatin1String(type.code))) {
            best = &type;
            bestLength = length;
        }
    }
    return best;
}

} // namespace zvr::sim
