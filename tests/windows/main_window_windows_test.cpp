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

}  // namespace
}  // namespace velmora::winui
