// What the Windows program's window procedure hands on about time: the contract every
// TimeEvents keeps, the messages that count and those that do not, and the same through a
// real window that Windows (here Wine) delivers the messages to.
#include "platform/windows/windows_time_events.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/contract/time_events_contract.h"

namespace velmora::platform {
namespace {

// Reports made as the window procedure makes them.
class WindowsTimeEventsWorld {
public:
    TimeEvents& events() { return m_events; }
    void setClock() { m_events.windowMessage(WM_TIMECHANGE, 0); }
    void resume() {
        m_events.windowMessage(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
        m_events.windowMessage(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
    }
    void settle() {}

private:
    WindowsTimeEvents m_events;
};

using TimeEventsWorlds = ::testing::Types<FakeTimeEventsWorld, WindowsTimeEventsWorld>;
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, TimeEventsContract, TimeEventsWorlds);

TEST(WindowsTimeEvents, OnlyAClockChangeAndAResumeAreTold) {
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        std::vector<TimeChange> told;
    } kCases[] = {
        {"the time changed", WM_TIMECHANGE, 0, {TimeChange::ClockSet}},
        {"resumed", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, {TimeChange::Resumed}},
        {"resumed with a user there",
         WM_POWERBROADCAST,
         PBT_APMRESUMESUSPEND,
         {TimeChange::Resumed}},
        {"going to sleep", WM_POWERBROADCAST, PBT_APMSUSPEND, {}},
        {"on battery", WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, {}},
        {"a setting changed", WM_SETTINGCHANGE, 0, {}},
        {"a timer", WM_TIMER, 1, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        WindowsTimeEvents events;
        std::vector<TimeChange> told;
        events.setListener([&told](TimeChange change) { told.push_back(change); });
        EXPECT_EQ(events.windowMessage(c.message, c.wParam), !c.told.empty());
        EXPECT_EQ(told, c.told);
    }
    WindowsTimeEvents unheard;
    EXPECT_FALSE(unheard.windowMessage(WM_TIMECHANGE, 0));  // no listener, nothing told
}

// A hidden top-level window whose procedure feeds the events, as the program's main
// window does.
LRESULT CALLBACK FeedingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* events = reinterpret_cast<WindowsTimeEvents*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (events != nullptr && events->windowMessage(message, wParam)) {
        return message == WM_POWERBROADCAST ? TRUE : 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WindowsTimeEvents, AWindowProcedureFeedsThem) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FeedingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VelmoraTimeEventsTest";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    WindowsTimeEvents events;
    std::vector<TimeChange> told;
    events.setListener([&told](TimeChange change) { told.push_back(change); });
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&events));

    SendMessageW(window, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), TRUE);
    EXPECT_EQ(told, (std::vector<TimeChange>{TimeChange::ClockSet, TimeChange::Resumed}));

    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

}  // namespace
}  // namespace velmora::platform
