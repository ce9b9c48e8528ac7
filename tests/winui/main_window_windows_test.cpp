// The Win32 main window (winui::MainWindow) on real windows under Wine: what
// it hands on of the system's messages to the top-level windows; and the
// system's message box with its buttons named.

#include "winui/main_window.h"

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::winui {
namespace {

using namespace std::chrono_literals;

MessageBoxFunction NoBoxes() {
    return [](const presenter::MessageBoxContent&) {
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

// What the window reports of the session's end and of closing.
class SessionListener final : public presenter::MainViewListener {
public:
    int sessionEnds = 0;
    int closes = 0;
    void startClicked() override {}
    void cancelClicked() override {}
    void saveClicked() override {}
    void skinClicked() override {}
    void executeNowClicked() override {}
    void clearClicked() override {}
    void exitClicked() override {}
    void closeRequested() override { ++closes; }
    void sessionEnding() override { ++sessionEnds; }
    void windowStateChanged() override {}
    void trayClicked(presenter::TrayClick, bool) override {}
    void trayMenuAboutToShow() override {}
    void trayMenuChosen(presenter::TrayChoice) override {}
};

TEST(MainWindowSystemMessages, AnEndingSessionEndsTheProgramWithoutTheCloseQuestion) {
    MainWindow window(2026y / 5 / 1d, NoBoxes(), nullptr);
    SessionListener listener;
    window.setListener(&listener);
    // Asked whether the session may end: yes, and nothing ends yet.
    EXPECT_EQ(SendMessageW(window.handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(listener.sessionEnds, 0);
    // The end was called off by another program.
    SendMessageW(window.handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(listener.sessionEnds, 0);
    SendMessageW(window.handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(listener.sessionEnds, 1);
    EXPECT_EQ(listener.closes, 0);
    window.setListener(nullptr);
}

// A second copy's request reaches whoever brings the window forward (the
// program), and nothing else happens to the window by itself.
TEST(MainWindowSystemMessages, AnotherCopysRequestReachesTheActivationObserverUntilItIsCleared) {
    MainWindow window(2026y / 5 / 1d, NoBoxes(), nullptr);
    int requests = 0;
    window.setActivationObserver([&requests] { ++requests; });
    const auto deliver = [] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    };
    // Posted to this window itself, as activateRunningWindow() does to the one
    // it finds: the suites run side by side on one desktop, where another
    // test's main window may be the one found first.
    const auto request = [&window] {
        return PostMessageW(window.handle(), MainWindow::activationMessage(), 0, 0) != FALSE;
    };
    ASSERT_TRUE(request());
    deliver();
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(window.isShown());  // hidden as made: the observer decides

    window.setActivationObserver({});
    ASSERT_TRUE(request());
    deliver();
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(window.isShown());
}

// ------------------------------------------------------------ the message box

// What the box showed, seen from inside its own message loop, and how it was
// answered: a thread timer looks for the box, reads its buttons and answers it.
struct BoxVisit {
    UINT answer = IDOK;  // the button clicked, or 0 to close the box instead
    bool seen = false;
    std::wstring ok;
    std::wstring cancel;
    bool cancelShown = false;
    int ticks = 0;
};
thread_local BoxVisit* t_visit = nullptr;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t className[8]{};
    GetClassNameW(window, className, 8);
    if (std::wstring_view(className) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring ButtonText(HWND box, int id) {
    wchar_t text[64]{};
    GetDlgItemTextW(box, id, text, 64);
    return text;
}

void CALLBACK VisitBox(HWND, UINT, UINT_PTR timer, DWORD) {
    BoxVisit& visit = *t_visit;
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) {
        if (++visit.ticks > 200) {  // 10 s: the box never came
            KillTimer(nullptr, timer);
        }
        return;
    }
    KillTimer(nullptr, timer);
    visit.seen = true;
    visit.ok = ButtonText(box, IDOK);
    const HWND cancel = GetDlgItem(box, IDCANCEL);
    visit.cancelShown = cancel != nullptr && IsWindowVisible(cancel);
    visit.cancel = visit.cancelShown ? ButtonText(box, IDCANCEL) : std::wstring();
    if (visit.answer == 0) {
        PostMessageW(box, WM_CLOSE, 0, 0);
    } else {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(visit.answer, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, static_cast<int>(visit.answer))));
    }
}

TEST(SystemMessageBox, ButtonsReadAsTheyAreNamedWhateverTheSystemLanguage) {
    using presenter::BoxStyle;
    const struct {
        const char* name;
        presenter::MessageBoxContent content;
        UINT answer;
        std::wstring ok;
        std::wstring cancel;  // empty: no second button
        bool result;
    } kCases[] = {
        {"a notice", presenter::PlainMessageBox("设置已保存", "信息提示!", BoxStyle::Information),
         IDOK, L"确定", L"", true},
        {"a plain question, cancelled",
         presenter::PlainMessageBox("确定吗？", "提示", BoxStyle::OkCancel), IDCANCEL, L"确定",
         L"取消", false},
        {"named buttons, the first",
         {"是否取消每日定时任务？", "信息提示!", BoxStyle::OkCancel, "取消任务", "保留任务"},
         IDOK,
         L"取消任务",
         L"保留任务",
         true},
        {"named buttons, the box closed",
         {"已启动的任务将被取消。确定退出吗？", "信息提示!", BoxStyle::ExclamationOkCancel, "退出",
          "取消"},
         0,
         L"退出",
         L"取消",
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        BoxVisit visit;
        visit.answer = c.answer;
        t_visit = &visit;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, VisitBox);
        ASSERT_NE(timer, 0u);
        const bool result = SystemMessageBox(c.content);
        KillTimer(nullptr, timer);
        t_visit = nullptr;
        ASSERT_TRUE(visit.seen);
        EXPECT_EQ(visit.ok, c.ok);
        EXPECT_EQ(visit.cancelShown, !c.cancel.empty());
        EXPECT_EQ(visit.cancel, c.cancel);
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
}  // namespace velmora::winui
