// The Win32 main window (winui::MainWindow) on real windows under Wine: what
// it hands on of the system's messages to the top-level windows.

#include "winui/main_window.h"

#include <windows.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::winui {
namespace {

using namespace std::chrono_literals;

MessageBoxFunction NoBoxes() {
    return [](const std::string&, const std::string&, presenter::BoxStyle) {
        ADD_FAILURE() << "no box expected";
        return false;
    };
}

TEST(MainWindowSystemMessages, ClockSetAndPowerChangesReachTheObserverUntilItIsCleared) {
    MainWindow window(2026y / 5 / 1d, NoBoxes(), nullptr);
    std::vector<std::pair<UINT, WPARAM>> seen;
    window.setSystemObserver(
        [&seen](UINT message, WPARAM wParam) { seen.emplace_back(message, wParam); });

    const struct {
        UINT message;
        WPARAM wParam;
        LRESULT answer;  // what Windows expects back
    } kCases[] = {
        {WM_TIMECHANGE, 0, 0},
        {WM_POWERBROADCAST, PBT_APMSUSPEND, TRUE},
        {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, TRUE},
        {WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, TRUE},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << ", wParam " << c.wParam);
        seen.clear();
        EXPECT_EQ(SendMessageW(window.handle(), c.message, c.wParam, 0), c.answer);
        EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{c.message, c.wParam}}));
    }

    // Other messages are not the observer's.
    seen.clear();
    SendMessageW(window.handle(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_TRUE(seen.empty());

    window.setSystemObserver({});
    EXPECT_EQ(SendMessageW(window.handle(), WM_TIMECHANGE, 0, 0), 0);
    EXPECT_TRUE(seen.empty());
}

// The installer's request, found as the installer finds it (the window's class, a message
// registered by name), ends the message loop with 0 and asks nothing.
TEST(MainWindowSetupRequest, TheInstallersQuitMessageEndsTheLoopAtOnce) {
    MainWindow window(2026y / 5 / 1d, NoBoxes(), nullptr);
    const HWND found = FindWindowW(L"VelmoraMainWindow", nullptr);
    ASSERT_EQ(found, window.handle());
    const UINT quit = RegisterWindowMessageW(L"Velmora.QuitForSetup");
    ASSERT_NE(quit, 0u);
    ASSERT_TRUE(PostMessageW(found, quit, 0, 0));
    MSG message{};
    bool quitSeen = false;
    int code = -1;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitSeen = true;
            code = static_cast<int>(message.wParam);
            break;
        }
        DispatchMessageW(&message);
    }
    EXPECT_TRUE(quitSeen);
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace velmora::winui
