#pragma once

#include <windows.h>

#include <deque>
#include <functional>

#include "base/window_class_windows.h"

namespace velmora::base {

// Work run on a later turn of the Win32 message loop of the thread that made
// this, in the order posted: a message-only window of its own takes a posted
// message per piece of work. Whatever loop dispatches the thread's messages
// runs it, a message box's too. The power backends tell their answers through
// it, never inside the request, and the views' timers run later() work with it.
// Work still waiting when this goes is dropped.
//
//   PostedCalls posted;
//   posted.post([] { ... });  // runs once the loop turns
class PostedCalls final : private WindowObject {
public:
    PostedCalls();
    ~PostedCalls() override;
    PostedCalls(const PostedCalls&) = delete;
    PostedCalls& operator=(const PostedCalls&) = delete;

    // False when the work cannot be posted (no window could be made, or the
    // thread's queue is full): it never runs then, and the caller's own wait
    // for an answer decides.
    bool post(std::function<void()> work);

private:
    LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void runOne();

    HWND m_window = nullptr;
    std::deque<std::function<void()>> m_work;
};

}  // namespace velmora::base
