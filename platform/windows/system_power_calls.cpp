#include "platform/windows/system_power_calls.h"

#include <powrprof.h>

namespace velmora::platform {

DWORD EnableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return ::GetLastError();
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The last error tells in every case: a token without the privilege is "adjusted" all the
    // same, and only the last error then says ERROR_NOT_ALL_ASSIGNED.
    if (::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
        ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(token);
    return error;
}

bool SystemPowerCalls::enableShutdownPrivilege() {
    m_lastError = EnableShutdownPrivilege();
    return m_lastError == ERROR_SUCCESS;
}

bool SystemPowerCalls::exitWindows(UINT flags, DWORD reason) {
    const bool taken = ::ExitWindowsEx(flags, reason) != 0;
    m_lastError = taken ? ERROR_SUCCESS : ::GetLastError();
    return taken;
}

bool SystemPowerCalls::setSuspendState(bool hibernate) {
    const bool taken = ::SetSuspendState(hibernate ? TRUE : FALSE, FALSE, FALSE) != 0;
    m_lastError = taken ? ERROR_SUCCESS : ::GetLastError();
    return taken;
}

bool SystemPowerCalls::postMonitorOff() {
    // 2: the display off (1 would be low power, -1 on). Our own window only: a broadcast would
    // reach every program's windows, and some act on it in their own ways.
    if (m_window == nullptr) {
        m_lastError = ERROR_INVALID_WINDOW_HANDLE;
        return false;
    }
    const bool posted = ::PostMessageW(m_window, WM_SYSCOMMAND, SC_MONITORPOWER, 2) != 0;
    m_lastError = posted ? ERROR_SUCCESS : ::GetLastError();
    return posted;
}

}  // namespace velmora::platform
