#include "schedule/power_action.h"

#include <optional>
#include <utility>

namespace velmora::schedule {

namespace {

using platform::PowerRequest;

std::optional<PowerRequest> RequestOfMode(int mode, bool force) {
    switch (mode) {
        case kShutDownPowerOff:
            return force ? PowerRequest::ForcedPowerOff : PowerRequest::PowerOff;
        case kShutDownReboot:
            return force ? PowerRequest::ForcedReboot : PowerRequest::Reboot;
        case kShutDownLogOff:
            return force ? PowerRequest::ForcedLogOff : PowerRequest::LogOff;
        case kShutDownSuspend:
            return PowerRequest::Suspend;
        case kShutDownHibernate:
            return PowerRequest::Hibernate;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool ShutDownSystem(platform::Power& power, int mode, bool force, bool interactive,
                    std::function<void(bool taken)> taken) {
    const std::optional<PowerRequest> request = RequestOfMode(mode, force);
    if (!request) {
        return false;
    }
    power.request(*request, interactive,
                  {.askedSessionManager = {}, .done = [taken = std::move(taken)](auto result) {
                       if (taken) {
                           taken(result == platform::PowerResult::Taken);
                       }
                   }});
    return true;
}

std::optional<PowerRequest> PowerActionRequest(std::string_view itemText) {
    itemText = itemText.substr(0, itemText.find('\0'));
    if (itemText == kPowerActionTexts[0]) {
        return RequestOfMode(kShutDownPowerOff, false);
    }
    if (itemText == kPowerActionTexts[1]) {
        return RequestOfMode(kShutDownReboot, false);
    }
    if (itemText == kPowerActionTexts[2]) {
        return RequestOfMode(kShutDownLogOff, false);
    }
    if (itemText == kPowerActionTexts[3]) {
        return RequestOfMode(kShutDownPowerOff, true);
    }
    if (itemText == kPowerActionTexts[4]) {
        return PowerRequest::DisplayOff;
    }
    return std::nullopt;
}

bool DispatchPowerAction(platform::Power& power, std::string_view itemText, bool interactive,
                         std::function<void(PowerActionOutcome)> outcome) {
    const std::optional<PowerRequest> request = PowerActionRequest(itemText);
    if (!request) {
        return false;
    }
    power.request(*request, interactive,
                  {.askedSessionManager = {}, .done = [outcome = std::move(outcome)](auto result) {
                       if (outcome) {
                           outcome(OutcomeOf(result));
                       }
                   }});
    return true;
}

PowerActionOutcome OutcomeOf(platform::PowerResult result) {
    switch (result) {
        case platform::PowerResult::Taken:
            return PowerActionOutcome::Accepted;
        case platform::PowerResult::Busy:
            return PowerActionOutcome::Busy;
        case platform::PowerResult::Refused:
            return PowerActionOutcome::Refused;
        case platform::PowerResult::Unsupported:
            return PowerActionOutcome::Unsupported;
        case platform::PowerResult::NoAnswer:
            return PowerActionOutcome::NoAnswer;
    }
    return PowerActionOutcome::Refused;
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
