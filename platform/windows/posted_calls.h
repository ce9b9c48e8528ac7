#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <utility>

namespace velmora::platform {

// Work run on a later turn of the Win32 message loop of the thread that made
// this, in the order posted: a message-only window of its own takes a posted
// message per piece of work. Whatever loop dispatches the thread's messages
// runs it, a message box's too. The power backends tell their answers through
// it, never inside the request. Work still waiting when this goes is dropped.
//
// Header-only: the power backends live in different libraries (the test
// program's file backend is not in the platform library).
//
//   PostedCalls posted;
//   posted.post([] { ... });  // runs once the loop turns
class PostedCalls {
public:
    PostedCalls() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &PostedCalls::windowProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);  // fails harmlessly when already registered
        m_window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance, nullptr);
        if (m_window != nullptr) {
            SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
    }
    ~PostedCalls() {
        if (m_window != nullptr) {
            SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
            DestroyWindow(m_window);
        }
    }
    PostedCalls(const PostedCalls&) = delete;
    PostedCalls& operator=(const PostedCalls&) = delete;

    // False when the work cannot be posted (no window could be made, or the
    // thread's queue is full): it never runs then, and the caller's own wait
    // for an answer decides.
    bool post(std::function<void()> work) {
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

private:
    static constexpr wchar_t kClassName[] = L"VelmoraPostedCalls";
    static constexpr UINT kRunMessage = WM_APP + 7;

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        auto* self = reinterpret_cast<PostedCalls*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == kRunMessage) {
            self->runOne();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void runOne() {
        if (m_work.empty()) {
            return;
        }
        std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        work();
    }

    HWND m_window = nullptr;
    std::deque<std::function<void()>> m_work;
};

}  // namespace velmora::platform
