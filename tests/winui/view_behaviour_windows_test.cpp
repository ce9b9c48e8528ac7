// The table of the main window's behaviour (tests/support/view_behaviour_cases.h)
// against the Win32 view (winui::MainWindow) under Wine: keys and clicks posted
// to its controls as Windows would post them, through the message loop step the
// program runs (MainWindow::preTranslate, then TranslateMessage and
// DispatchMessage); 144 dpi by the message Windows sends when the window moves
// to such a display (WM_DPICHANGED).

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/wide_text_windows.h"
#include "presenter/main_window_design.h"
#include "tests/support/recording_listener.h"
#include "tests/support/view_behaviour_cases.h"
#include "tests/support/view_driver.h"
#include "winui/main_window.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;

// Converts UTF-8 to UTF-16 with base::WideFromUtf8, copying the view into a std::string to make
// the call.
std::wstring Wide(std::string_view text) {
    return base::WideFromUtf8(std::string(text));
}

// The buffer holds the reported length plus one for the terminating nul that GetWindowTextW
// writes. It is then cut to the count that call returns, so the result carries no trailing nul.
std::string WindowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return base::Utf8FromWide(text);
}

// The main window's own procedure with the edit boxes' change notices
// swallowed, while a test restores a text past a box's rule.
thread_local WNDPROC t_windowProcedure = nullptr;
// Only EN_CHANGE notices, which arrive as WM_COMMAND with the code in the high word, are dropped.
// Every other message goes to t_windowProcedure, which must be saved before this procedure is
// installed.
LRESULT CALLBACK WithoutChangeNotices(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        return 0;
    }
    return CallWindowProcW(t_windowProcedure, window, message, wParam, lParam);
}

// Builds a key message's lParam: a repeat count of 1 in bits 0-15 and the scan code from bit 16. A
// release also sets bit 30 (the key was down) and bit 31 (it is being released), so VK_RETURN up
// is 1 | scan << 16 | 0xC0000000.
LPARAM KeyData(UINT vk, bool up) {
    const auto scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    return 1 | (scan << 16) | (up ? (LPARAM{1} << 30) | (LPARAM{1} << 31) : 0);
}

// Every action ends in pump(), so what it posted or sent is handled before the table reads the
// view or what was heard.
class Win32ViewDriver final : public ViewDriver {
public:
    // Any message box fails the test. The window is shown and activated, its start-up messages are
    // pumped, and take() drops what they reported, so each case begins with nothing heard.
    Win32ViewDriver()
        : m_window(
              2024y / 5 / 1d,
              [](const presenter::MessageBoxContent&) {
                  ADD_FAILURE() << "no message box expected";
                  return false;
              },
              nullptr) {
        m_window.setListener(&m_listener);
        ShowWindow(m_window.handle(), SW_SHOW);
        SetForegroundWindow(m_window.handle());
        SetActiveWindow(m_window.handle());
        pump();
        m_listener.take();
    }
    // The listener is detached before the last pump, so messages still queued on teardown report
    // to no one.
    ~Win32ViewDriver() override {
        m_window.setListener(nullptr);
        pump();
    }

    std::string view() const override { return "win32"; }

    void write(std::string_view box, std::string_view text) override {
        SetWindowTextW(control(box), Wide(text).c_str());
        pump();
    }
    // The window is subclassed only around SetWindowTextW, so the EN_CHANGE the edit sends to its
    // parent during that call never reaches MainWindow. The saved procedure is put back before
    // pumping.
    void restore(std::string_view box, std::string_view text) override {
        const HWND window = m_window.handle();
        t_windowProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WithoutChangeNotices));
        SetWindowTextW(control(box), Wide(text).c_str());
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(t_windowProcedure));
        pump();
    }
    void focus(std::string_view control) override {
        SetFocus(this->control(control));
        pump();
    }
    void selectAll(std::string_view box) override {
        focus(box);
        SendMessageW(control(box), EM_SETSEL, 0, -1);
        pump();
    }
    // Posts one WM_CHAR per UTF-16 unit, with lParam 1 for a single repeat, to whatever holds
    // focus at that moment. It pumps after each unit so a focus change made by one character
    // applies to the next.
    void type(std::string_view text) override {
        for (const wchar_t c : Wide(text)) {
            PostMessageW(GetFocus(), WM_CHAR, c, 1);
            pump();
        }
    }
    // Any key not listed maps to VK_BACK. The key down and key up are each posted to the focus of
    // their own moment, so if the down moves focus, the up goes to the new control.
    void press(ViewKey key) override {
        const UINT vk = key == ViewKey::Up       ? VK_UP
                        : key == ViewKey::Down   ? VK_DOWN
                        : key == ViewKey::Escape ? VK_ESCAPE
                        : key == ViewKey::Enter  ? VK_RETURN
                        : key == ViewKey::Space  ? VK_SPACE
                        : key == ViewKey::Tab    ? VK_TAB
                                                 : VK_BACK;
        PostMessageW(GetFocus(), WM_KEYDOWN, vk, KeyData(vk, false));
        pump();
        PostMessageW(GetFocus(), WM_KEYUP, vk, KeyData(vk, true));
        pump();
    }
    // Clicks the horizontal middle of the arrows: the upper quarter for a positive direction,
    // otherwise the lower quarter. With arrows 22 px high, up is at y 5 and down at y 16. If no
    // arrows are found, the failed assertion leaves the method.
    void clickSpin(std::string_view box, int direction) override {
        const HWND arrows = spinOf(box);
        ASSERT_NE(arrows, nullptr) << box;
        RECT area;
        GetClientRect(arrows, &area);
        const int x = area.right / 2;
        const int y = direction > 0 ? area.bottom / 4 : area.bottom * 3 / 4;
        PostMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(arrows, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        pump();
    }
    // Clicks at 2,2 in client coordinates, just inside the control's corner.
    void click(std::string_view button) override {
        const HWND window = control(button);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        pump();
    }
    void openList(std::string_view combo) override {
        focus(combo);
        SendMessageW(control(combo), CB_SHOWDROPDOWN, TRUE, 0);
        pump();
    }
    bool listOpen(std::string_view combo) const override {
        return SendMessageW(control(combo), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    }
    std::string text(std::string_view box) const override { return WindowText(control(box)); }
    // EM_GETSEL counts in UTF-16 units, so the text is turned back into wide characters before
    // cutting. An empty, reversed or out-of-range selection yields an empty string.
    std::string selectedText(std::string_view box) const override {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(control(box), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        const std::wstring text = Wide(WindowText(control(box)));
        if (end <= start || start >= text.size()) {
            return {};
        }
        return base::Utf8FromWide(text.substr(start, end - start));
    }
    // Walks up from the focus through its parents to the main window. A control's own child
    // therefore reports the control's name. The result is empty when the focus is outside the
    // window or in no named control.
    std::string focused() const override {
        for (HWND w = GetFocus(); w != nullptr && w != m_window.handle(); w = GetParent(w)) {
            for (const presenter::ControlPlace& place : presenter::MainWindowControls()) {
                if (m_window.control(place.name) == w) {
                    return place.name;
                }
            }
        }
        return {};
    }
    std::vector<std::string> heard() override {
        pump();
        return m_listener.take();
    }
    // The window's current outer rectangle is passed as the suggested one, so only the dpi
    // changes. Names ending in ":spin" mean the box's arrows. The result is in the main window's
    // client coordinates, and a missing control gives an empty ViewRect.
    std::optional<ViewRect> place(std::string_view control, int dpi) override {
        // As Windows tells a window that has moved to a display of that dpi.
        RECT outer;
        GetWindowRect(m_window.handle(), &outer);
        SendMessageW(m_window.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&outer));
        pump();
        constexpr std::string_view kSpin = ":spin";
        const HWND shown = control.ends_with(kSpin)
                               ? spinOf(control.substr(0, control.size() - kSpin.size()))
                               : this->control(control);
        if (shown == nullptr) {
            return ViewRect{};
        }
        RECT rect;
        GetWindowRect(shown, &rect);
        // The two corners are mapped from screen to the main window's client coordinates.
        MapWindowPoints(nullptr, m_window.handle(), reinterpret_cast<POINT*>(&rect), 2);
        return ViewRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

private:
    // A missing name records a failure but returns null, so the case goes on.
    HWND control(std::string_view name) const {
        const HWND found = m_window.control(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The arrows of a spin box: the up-down control that stands right of it.
    HWND spinOf(std::string_view box) const {
        struct Search {
            RECT box;
            HWND found;
        } search{{}, nullptr};
        // An up-down control matches when its left edge meets the box's right edge and their tops
        // align on screen. The first match stops the search, and null means none matched.
        GetWindowRect(control(box), &search.box);
        EnumChildWindows(
            m_window.handle(),
            [](HWND child, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                wchar_t name[32]{};
                GetClassNameW(child, name, 32);
                RECT at;
                GetWindowRect(child, &at);
                if (std::wstring_view(name) == UPDOWN_CLASSW && at.left == s->box.right &&
                    at.top == s->box.top) {
                    s->found = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The program's message loop, until nothing is left to do.
    void pump() {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Ending the loop is a failure, but draining goes on so the rest of the queue is still
            // handled.
            if (message.message == WM_QUIT) {
                ADD_FAILURE() << "the message loop was ended";
                continue;
            }
            // preTranslate comes first, as in the program. A message it takes is neither
            // translated nor dispatched.
            if (!m_window.preTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    // The listener is declared before the window, so it is built first and outlives the window
    // that points to it.
    RecordingListener m_listener;
    winui::MainWindow m_window;
};

std::unique_ptr<ViewDriver> MakeWin32Driver() {
    return std::make_unique<Win32ViewDriver>();
}

using Win32ViewBehaviour = ViewBehaviourTest<MakeWin32Driver>;
TEST_P(Win32ViewBehaviour, Holds) {
    runCase();
}
// One test per row of the table, each named by ViewCaseName.
INSTANTIATE_TEST_SUITE_P(Table, Win32ViewBehaviour, testing::ValuesIn(ViewBehaviourCases()),
                         ViewCaseName());

}  // namespace
}  // namespace velmora::test
