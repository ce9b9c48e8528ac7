/*
 * Runs one-shot timers on a hidden message-only window. Each WinTimer arms itself through its
 * owner, which gives it a fresh id, calls SetTimer and records it in m_armed. WM_TIMER goes to
 * timerDue, which kills the Windows timer, drops the entry and fires the timer, so each start()
 * runs its function at most once.
 */
#include "winui/win_timers.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace velmora::winui {

namespace {

const base::WindowClass& TimersClass() {
    static const base::WindowClass windowClass(L"VelmoraTimers");
    return windowClass;
}

}  // namespace

class WinTimers::WinTimer final : public presenter::Timer {
public:
    WinTimer(WinTimers& owner, std::function<void()> due) : m_owner(owner), m_due(std::move(due)) {}
    ~WinTimer() override { stop(); }

    void start(std::chrono::milliseconds delay) override {
        // Dropping the old id first means a WM_TIMER still queued for it finds no entry and runs
        // nothing.
        stop();
        // A negative delay becomes 0, and anything above 0x7FFFFFFF ms is capped, so the cast to
        // UINT cannot wrap.
        const auto clamped =
            std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, 0x7FFFFFFF);
        m_id = m_owner.arm(*this, static_cast<UINT>(clamped));
    }
    void stop() override {
        if (m_id != 0) {
            m_owner.disarm(m_id);
            m_id = 0;
        }
    }
    bool active() const override { return m_id != 0; }

    void fire() {
        // Cleared before the call, so a stop() or destruction during the call disarms nothing, and
        // a start() inside it arms a fresh id.
        m_id = 0;
        // A copy: the function may destroy this timer, and with it its own
        // captures, while it runs.
        const std::function<void()> due = m_due;
        due();
    }

private:
    WinTimers& m_owner;
    std::function<void()> m_due;
    UINT_PTR m_id = 0;
};

WinTimers::WinTimers() {
    m_window = TimersClass().create(*this, {.parent = HWND_MESSAGE});
    if (m_window == nullptr) {
        throw std::runtime_error("the timers' window cannot be made");
    }
}

WinTimers::~WinTimers() {
    base::LetGoOfWindow(m_window);
    DestroyWindow(m_window);
}

std::unique_ptr<presenter::Timer> WinTimers::make(std::function<void()> due) {
    return std::make_unique<WinTimer>(*this, std::move(due));
}

void WinTimers::later(std::function<void()> work) {
    m_later.post(std::move(work));
}

UINT_PTR WinTimers::arm(WinTimer& timer, UINT milliseconds) {
    // Ids start at 1, so 0 always means "not armed" in WinTimer.
    const UINT_PTR id = m_nextId++;
    // Windows raises anything below USER_TIMER_MINIMUM (10 ms) to it.
    SetTimer(m_window, id, milliseconds, nullptr);
    // The pointer is not owned; a WinTimer's destructor stops it, which removes its entry.
    m_armed[id] = &timer;
    return id;
}

void WinTimers::disarm(UINT_PTR id) {
    KillTimer(m_window, id);
    m_armed.erase(id);
}

void WinTimers::timerDue(UINT_PTR id) {
    // Without this, SetTimer would keep repeating the timer.
    KillTimer(m_window, id);
    const auto found = m_armed.find(id);
    if (found == m_armed.end()) {
        return;  // stopped or re-armed since
    }
    WinTimer* timer = found->second;
    // Erased before firing, so the function may destroy or re-arm the timer safely.
    m_armed.erase(found);
    timer->fire();
}

LRESULT WinTimers::windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        timerDue(static_cast<UINT_PTR>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::chrono::milliseconds WinTimers::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace velmora::winui
