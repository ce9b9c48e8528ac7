// The Win32 warning window (winui::WarningWindow) on real windows under Wine:
// kept above other windows, resting by the work area of its monitor, and Esc
// as its 取消本次 wherever its keyboard is.

#include "winui/warning_window.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::winui {
namespace {

// What a window reports, in order.
class RecordingListener final : public presenter::WarningViewListener {
public:
    void closeClicked() override { reports.emplace_back("close clicked"); }
    void cancelClicked() override { reports.emplace_back("cancel clicked"); }
    void postponeClicked() override { reports.emplace_back("postpone clicked"); }
    void closedBySystem() override { reports.emplace_back("closed by system"); }

    std::vector<std::string> reports;
};

// A key as the keyboard sends it: a press of one repeat.
void Press(HWND window, WPARAM key) {
    SendMessageW(window, WM_KEYDOWN, key, 1);
}

TEST(WarningWindowWin32, KeptOnTopOutOfTheTaskbarAndPlacedByItsMonitorsWorkArea) {
    RecordingListener listener;
    auto* window = new WarningWindow(nullptr, &listener);  // goes by closeWindow()
    const HWND handle = window->handle();
    const LONG_PTR exStyle = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
    EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0);

    // The primary monitor's work area, where the window is made: the screen
    // less the taskbar, as the system tells it.
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(window->workArea(),
              (schedule::DesktopArea{work.left, work.top, work.right - work.left,
                                     work.bottom - work.top}));

    // Shown, made layered by its fade and brought forward, it stays topmost.
    window->place(work.right - 239, work.bottom);
    window->showWindow(false);
    window->setAlpha(163);
    window->bringForward(false);
    EXPECT_NE(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(window->top(), work.bottom);
    window->closeWindow();
    EXPECT_TRUE(listener.reports.empty());
}

TEST(WarningWindowWin32, EscIsCancelThisOccurrenceWhereverItsKeyboardIs) {
    RecordingListener listener;
    auto* window = new WarningWindow(nullptr, &listener);
    const HWND handle = window->handle();

    Press(handle, VK_ESCAPE);
    EXPECT_EQ(listener.reports, std::vector<std::string>{"cancel clicked"});
    // A button that was clicked keeps the keyboard: its Esc is the window's.
    for (const char* name : {presenter::kWarningCloseButton, presenter::kWarningCancelButton,
                             presenter::kWarningPostponeButton}) {
        SCOPED_TRACE(name);
        listener.reports.clear();
        Press(window->control(name), VK_ESCAPE);
        EXPECT_EQ(listener.reports, std::vector<std::string>{"cancel clicked"});
    }
    // Other keys are not Esc, and Esc closes nothing by itself: what the
    // choice does is the presenter's.
    listener.reports.clear();
    Press(handle, VK_RETURN);
    Press(window->control(presenter::kWarningCancelButton), VK_RETURN);
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_TRUE(IsWindow(handle));
    window->closeWindow();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(listener.reports.empty());
}

}  // namespace
}  // namespace velmora::winui
