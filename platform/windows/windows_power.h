#pragma once

#include <windows.h>

#include "base/posted_calls_windows.h"
#include "platform/power.h"
#include "platform/windows/power_calls.h"

namespace velmora::platform {

// Power requests on Windows, made through `calls`:
//
//   PowerOff, Reboot, LogOff   ExitWindowsEx with EWX_POWEROFF, EWX_REBOOT, EWX_LOGOFF: the
//                              applications are asked to close and may save first
//   Forced...                  the same with EWX_FORCE: they are not asked
//   Suspend, Hibernate         SetSuspendState
//   DisplayOff                 SC_MONITORPOWER posted to the program's own main window
//
// Shutting down, restarting, suspending and hibernating first enable SeShutdownPrivilege and
// are Refused without asking Windows when the account does not hold it; logging off needs no
// privilege. Every ExitWindowsEx gives kPlannedShutdownReason. A request Windows takes is
// Taken, one it refuses is Refused, and a shut-down that finds one already under way is
// Taken: the session ends all the same. `interactive` changes nothing: Windows never asks
// the user to authenticate for these, and no request goes by way of a session manager.
//
// The calls are made inside request() (Windows answers them at once); the answer is told
// on the next turn of the thread's message loop (PostedCalls).
class WindowsPower final : public Power {
public:
    explicit WindowsPower(PowerCalls& calls) : m_calls(calls) {}
    void request(PowerRequest request, bool interactive, PowerProgress progress) override;

private:
    PowerResult make(PowerRequest request);

    PowerCalls& m_calls;
    base::PostedCalls m_posted;
};

// "Other (Planned)" in the shut-down event log: a shut-down the user scheduled.
inline constexpr DWORD kPlannedShutdownReason =
    SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;

}  // namespace velmora::platform
