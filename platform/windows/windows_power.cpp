#include "platform/windows/windows_power.h"

#include <utility>

namespace velmora::platform {

namespace {

// What each request asks of ExitWindowsEx, and whether it needs the shut-down privilege.
struct SessionEnd {
    UINT flags;
    bool needsPrivilege;
};

}  // namespace

PowerResult WindowsPower::make(PowerRequest request) {
    SessionEnd end{};
    switch (request) {
        case PowerRequest::PowerOff:
            end = {EWX_POWEROFF, true};
            break;
        case PowerRequest::Reboot:
            end = {EWX_REBOOT, true};
            break;
        case PowerRequest::LogOff:
            end = {EWX_LOGOFF, false};
            break;
        case PowerRequest::ForcedPowerOff:
            end = {EWX_POWEROFF | EWX_FORCE, true};
            break;
        case PowerRequest::ForcedReboot:
            end = {EWX_REBOOT | EWX_FORCE, true};
            break;
        case PowerRequest::ForcedLogOff:
            end = {EWX_LOGOFF | EWX_FORCE, false};
            break;
        case PowerRequest::Suspend:
        case PowerRequest::Hibernate:
            if (!m_calls.enableShutdownPrivilege()) {
                return PowerResult::Refused;
            }
            return m_calls.setSuspendState(request == PowerRequest::Hibernate)
                       ? PowerResult::Taken
                       : PowerResult::Refused;
        case PowerRequest::DisplayOff:
            return m_calls.postMonitorOff() ? PowerResult::Taken : PowerResult::Refused;
    }
    // Asked for a log-off too: an account may lack the privilege and still end its own session.
    if (!m_calls.enableShutdownPrivilege() && end.needsPrivilege) {
        return PowerResult::Refused;
    }
    if (m_calls.exitWindows(end.flags, kPlannedShutdownReason)) {
        return PowerResult::Taken;
    }
    return m_calls.lastError() == ERROR_SHUTDOWN_IN_PROGRESS ? PowerResult::Taken
                                                             : PowerResult::Refused;
}

void WindowsPower::request(PowerRequest request, bool /*interactive*/, PowerProgress progress) {
    // ExitWindowsEx and the others return at once; only the answer waits for the next turn.
    const PowerResult result = make(request);
    if (progress.done) {
        m_posted.post([done = std::move(progress.done), result] { done(result); });
    }
}

}  // namespace velmora::platform
