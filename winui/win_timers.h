#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "base/posted_calls_windows.h"
#include "base/window_class_windows.h"
#include "presenter/timers.h"

namespace velmora::winui {

// presenter::Timers on the Win32 message loop of the thread that makes it: each
// Timer is a SetTimer of a message-only window, killed when it is due, so it
// runs once per start(); later() is a base::PostedCalls. Whatever loop
// dispatches the thread's messages runs them, a message box's too.
//
// Each start() takes a fresh timer id, so a WM_TIMER of a stopped or re-armed
// timer that is still on its way finds no timer and runs nothing.
//
//   WinTimers timers;
//   auto tick = timers.make([] { ... });
//   tick->start(std::chrono::milliseconds{250});
class WinTimers final : public presenter::Timers, private base::WindowObject {
public:
    // Throws std::runtime_error when its window cannot be made.
    WinTimers();
    ~WinTimers() override;
    WinTimers(const WinTimers&) = delete;
    WinTimers& operator=(const WinTimers&) = delete;

    std::unique_ptr<presenter::Timer> make(std::function<void()> due) override;
    void later(std::function<void()> work) override;
    std::chrono::milliseconds now() const override;  // the steady clock

    // The timers armed now, for tests.
    std::size_t armedCount() const { return m_armed.size(); }

private:
    class WinTimer;
    friend class WinTimer;

    LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    UINT_PTR arm(WinTimer& timer, UINT milliseconds);
    void disarm(UINT_PTR id);
    void timerDue(UINT_PTR id);

    HWND m_window = nullptr;
    UINT_PTR m_nextId = 1;
    std::map<UINT_PTR, WinTimer*> m_armed;
    base::PostedCalls m_later;
};

}  // namespace velmora::winui
