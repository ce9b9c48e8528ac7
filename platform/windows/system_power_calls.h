#pragma once

#include "platform/windows/power_calls.h"

namespace velmora::platform {

// The real calls of PowerCalls. Only the composition root creates one; no test does.
class SystemPowerCalls final : public PowerCalls {
public:
    bool enableShutdownPrivilege() override;
    bool exitWindows(UINT flags, DWORD reason) override;
    bool setSuspendState(bool hibernate) override;
    bool postMonitorOff() override;
    DWORD lastError() const override { return m_lastError; }

private:
    DWORD m_lastError = 0;
};

// Enables SeShutdownPrivilege in this process's token: the step of
// SystemPowerCalls::enableShutdownPrivilege, which asks nothing of the power handling and so
// can be tested. Gives the system's error, or ERROR_SUCCESS.
DWORD EnableShutdownPrivilege();

}  // namespace velmora::platform
