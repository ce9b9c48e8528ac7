#pragma once

#include <windows.h>

namespace velmora::platform {

// The Win32 calls behind the power requests, one method each, so that tests can stand in
// for Windows: the real ExitWindowsEx ends every process of the session (under Wine, every
// process of the prefix). SystemPowerCalls makes the real calls.
class PowerCalls {
public:
    virtual ~PowerCalls() = default;

    // Enables SeShutdownPrivilege in this process's token. False when the account does not
    // hold the privilege or the token cannot be changed.
    virtual bool enableShutdownPrivilege() = 0;

    // ExitWindowsEx(flags, reason): true when Windows took the request.
    virtual bool exitWindows(UINT flags, DWORD reason) = 0;

    // SetSuspendState(hibernate, FALSE, FALSE): true when Windows took the request.
    virtual bool setSuspendState(bool hibernate) = 0;

    // PostMessage(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2) to the program's own main window,
    // whose default handling turns the display off: posted, never sent, so that the request
    // returns at once. True when the message was posted.
    virtual bool postMonitorOff() = 0;

    // GetLastError() right after the last call that failed.
    virtual DWORD lastError() const = 0;
};

}  // namespace velmora::platform
