#include "base/posted_calls_windows.h"

#include <utility>

namespace velmora::base {

namespace {

constexpr wchar_t kClassName[] = L"VelmoraPostedCalls";
constexpr UINT kRunMessage = WM_APP + 7;

}  // namespace

PostedCalls::PostedCalls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &PostedCalls::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered
    m_window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                               nullptr);
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

PostedCalls::~PostedCalls() {
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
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

LRESULT CALLBACK PostedCalls::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* self = reinterpret_cast<PostedCalls*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == kRunMessage) {
        self->runOne();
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
