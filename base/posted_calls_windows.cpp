#include "base/posted_calls_windows.h"

#include <utility>

namespace velmora::base {

namespace {

constexpr UINT kRunMessage = WM_APP + 7;

const WindowClass& PostedCallsClass() {
    static const WindowClass windowClass(L"VelmoraPostedCalls");
    return windowClass;
}

}  // namespace

PostedCalls::PostedCalls() {
    m_window = PostedCallsClass().create(*this, {.parent = HWND_MESSAGE});
}

PostedCalls::~PostedCalls() {
    if (m_window != nullptr) {
        LetGoOfWindow(m_window);
        DestroyWindow(m_window);
    }
}

bool PostedCalls::post(std::function<void()> work) {
    if (m_window == nullptr) {
        return false;
    }
    m_work.push_back(std::move(work));
    if (!PostMessageW(m_window, kRunMessage, 0, 0)) {
        m_work.pop_back();
        return false;
    }
    return true;
}

LRESULT PostedCalls::windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunMessage) {
        runOne();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void PostedCalls::runOne() {
    if (m_work.empty()) {
        return;
    }
    std::function<void()> work = std::move(m_work.front());
    m_work.pop_front();
    work();
}

}  // namespace velmora::base
