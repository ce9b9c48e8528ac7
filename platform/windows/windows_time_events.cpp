#include "platform/windows/windows_time_events.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace velmora::platform {

namespace {

std::optional<TimeChange> ChangeOf(unsigned int message, std::uintptr_t wParam) {
    if (message == WM_TIMECHANGE) {
        return TimeChange::ClockSet;
    }
    if (message == WM_POWERBROADCAST &&
        (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)) {
        return TimeChange::Resumed;
    }
    return std::nullopt;
}

}  // namespace

void WindowsTimeEvents::setListener(Listener listener) {
    m_listener = std::move(listener);
}

bool WindowsTimeEvents::windowMessage(unsigned int message, std::uintptr_t wParam) {
    const std::optional<TimeChange> change = ChangeOf(message, wParam);
    if (!change || !m_listener) {
        return false;
    }
    m_listener(*change);
    return true;
}

}  // namespace velmora::platform
