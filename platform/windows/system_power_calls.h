#pragma once

#include "platform/windows/power_calls.h"

namespace velmora::platform {

// The real calls of PowerCalls. Only the composition root creates one; tests make only the
// calls that end nothing (the display's message, the privilege).
//
// The display's message goes to the program's own main window, set with setWindow() once it
// exists: its default handling turns the display off. Before a window is set the request is
// refused (ERROR_INVALID_WINDOW_HANDLE).
class SystemPowerCalls final : public PowerCalls {
public:
    void setWindow(HWND window) { m_window = window; }

    bool enableShutdownPrivilege() override;
    bool exitWindows(UINT flags, DWORD reason) override;
    bool setSuspendState(bool hibernate) override;
    bool postMonitorOff() override;
    DWORD lastError() const override { return m_lastError; }

private:
    HWND m_window = nullptr;
    DWORD m_lastError = 0;
};

// Enables SeShutdownPrivilege in this process's token: the step of
// SystemPowerCalls::enableShutdownPrivilege, which asks nothing of the power handling and so
// can be tested. Gives the system's error, or ERROR_SUCCESS.
DWORD EnableShutdownPrivilege();

}  // namespace velmora::platform
