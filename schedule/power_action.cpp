#include "schedule/power_action.h"

#include <cstddef>
#include <iterator>

namespace velmora::schedule {

namespace {

using platform::PowerRequest;

constexpr bool EveryActionInItsPlace() {
    for (std::size_t i = 0; i < std::size(kPowerActions); ++i) {
        if (static_cast<std::size_t>(kPowerActions[i].action) != i) {
            return false;
        }
    }
    return true;
}
static_assert(EveryActionInItsPlace(), "kPowerActions lists the actions in their order");

const PowerActionEntry& EntryOf(PowerAction action) {
    return kPowerActions[static_cast<std::size_t>(action)];
}

}  // namespace

std::optional<PowerAction> PowerActionAt(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kPowerActions)) {
        return std::nullopt;
    }
    return kPowerActions[static_cast<std::size_t>(index)].action;
}

PowerRequest RequestOf(PowerAction action) {
    return EntryOf(action).request;
}

std::string CaptionOf(PowerAction action) {
    return texts::Text(EntryOf(action).caption);
}

std::optional<PowerRequest> BypassingSessionManager(PowerRequest request) {
    switch (request) {
        case PowerRequest::PowerOff:
            return PowerRequest::ForcedPowerOff;
        case PowerRequest::Reboot:
            return PowerRequest::ForcedReboot;
        case PowerRequest::LogOff:
            return PowerRequest::ForcedLogOff;
        default:
            return std::nullopt;
    }
}

}  // namespace velmora::schedule
