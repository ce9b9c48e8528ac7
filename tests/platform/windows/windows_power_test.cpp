// Power requests on Windows, against the contract of tests/contract, with the Win32 calls
// recorded by a stand-in: no test here may reach the real ExitWindowsEx or SetSuspendState,
// which would end every process of the session (under Wine, of the prefix).
#include "platform/windows/windows_power.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/system_power_calls.h"
#include "tests/contract/power_contract.h"

namespace velmora::platform {
namespace {

// Records each call as a line of text and answers as told.
class RecordingPowerCalls final : public PowerCalls {
public:
    bool enableShutdownPrivilege() override {
        m_calls.push_back("EnableShutdownPrivilege");
        return answer(privilegeHeld, ERROR_PRIVILEGE_NOT_HELD);
    }
    bool exitWindows(UINT flags, DWORD reason) override {
        m_calls.push_back("ExitWindowsEx(" + std::to_string(flags) + ", " + hex(reason) + ")");
        return answer(!refusing, refusal);
    }
    bool setSuspendState(bool hibernate) override {
        m_calls.push_back(hibernate ? "SetSuspendState(hibernate)" : "SetSuspendState(suspend)");
        return answer(!refusing, refusal);
    }
    bool postMonitorOff() override {
        m_calls.push_back("PostMessage(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2)");
        return answer(!refusing, refusal);
    }
    DWORD lastError() const override { return m_lastError; }

    const std::vector<std::string>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

    bool privilegeHeld = true;
    bool refusing = false;
    DWORD refusal = ERROR_ACCESS_DENIED;

private:
    static std::string hex(DWORD value) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
        return text;
    }
    bool answer(bool yes, DWORD error) {
        m_lastError = yes ? ERROR_SUCCESS : error;
        return yes;
    }

    std::vector<std::string> m_calls;
    DWORD m_lastError = ERROR_SUCCESS;
};

// The call each request makes of Windows, as RecordingPowerCalls writes it.
std::string callOf(PowerRequest request) {
    switch (request) {
        case PowerRequest::PowerOff:
            return "ExitWindowsEx(8, 0x80000000)";
        case PowerRequest::Reboot:
            return "ExitWindowsEx(2, 0x80000000)";
        case PowerRequest::LogOff:
            return "ExitWindowsEx(0, 0x80000000)";
        case PowerRequest::ForcedPowerOff:
            return "ExitWindowsEx(12, 0x80000000)";
        case PowerRequest::ForcedReboot:
            return "ExitWindowsEx(6, 0x80000000)";
        case PowerRequest::ForcedLogOff:
            return "ExitWindowsEx(4, 0x80000000)";
        case PowerRequest::Suspend:
            return "SetSuspendState(suspend)";
        case PowerRequest::Hibernate:
            return "SetSuspendState(hibernate)";
        case PowerRequest::DisplayOff:
            return "PostMessage(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2)";
    }
    return "?";
}

// Dispatches this thread's messages, as the program's message loop would, until `until`
// holds or none is left.
void Pump(const std::function<bool()>& until) {
    MSG message;
    while (!until() && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// The answer to one request, once the message loop has turned; nullopt when none came.
std::optional<PowerResult> Answer(Power& power, PowerRequest request, bool interactive) {
    std::optional<PowerResult> told;
    power.request(request, interactive,
                  {.askedSessionManager = [] { ADD_FAILURE() << "no session manager here"; },
                   .done = [&told](PowerResult result) { told = result; }});
    EXPECT_FALSE(told.has_value()) << "told inside request()";
    Pump([&told] { return told.has_value(); });
    return told;
}

class WindowsPowerWorld {
public:
    bool ready() const { return true; }
    void turn(const std::function<bool()>& until) { Pump(until); }
    Power& power() { return m_power; }
    void refuseEverything() { m_calls.refusing = true; }
    int seen(PowerRequest request) const {
        return static_cast<int>(
            std::count(m_calls.calls().begin(), m_calls.calls().end(), callOf(request)));
    }

private:
    RecordingPowerCalls m_calls;
    WindowsPower m_power{m_calls};
};

using WindowsWorlds = ::testing::Types<FakePowerWorld, WindowsPowerWorld>;
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, PowerContract, WindowsWorlds);

TEST(WindowsPower, AsksWindowsForEachRequestWithTheShutDownPrivilegeFirst) {
    // The flags of ExitWindowsEx: EWX_LOGOFF 0, EWX_REBOOT 2, EWX_FORCE 4, EWX_POWEROFF 8; the
    // reason "other, planned"; the display's message posted, for no privilege.
    static_assert(kPlannedShutdownReason == 0x80000000);
    for (const PowerRequest request : kAllPowerRequests) {
        SCOPED_TRACE(PowerRequestName(request));
        RecordingPowerCalls calls;
        WindowsPower power(calls);
        EXPECT_EQ(Answer(power, request, false), PowerResult::Taken);
        const std::vector<std::string> expected =
            request == PowerRequest::DisplayOff
                ? std::vector<std::string>{callOf(request)}
                : std::vector<std::string>{"EnableShutdownPrivilege", callOf(request)};
        EXPECT_EQ(calls.calls(), expected);
    }
}

TEST(WindowsPower, WithoutTheShutDownPrivilegeOnlyLoggingOffAndTheDisplayGoAhead) {
    for (const PowerRequest request : kAllPowerRequests) {
        SCOPED_TRACE(PowerRequestName(request));
        RecordingPowerCalls calls;
        calls.privilegeHeld = false;
        WindowsPower power(calls);
        const bool needsNoPrivilege = request == PowerRequest::LogOff ||
                                      request == PowerRequest::ForcedLogOff ||
                                      request == PowerRequest::DisplayOff;
        EXPECT_EQ(Answer(power, request, true),
                  needsNoPrivilege ? PowerResult::Taken : PowerResult::Refused);
        EXPECT_EQ(std::count(calls.calls().begin(), calls.calls().end(), callOf(request)),
                  needsNoPrivilege ? 1 : 0);
    }
}

// Answers come in the order of their requests, each once, and none after the backend has
// gone.
TEST(WindowsPower, AnswersComeInOrderOnLaterTurnsAndNotAfterTheBackendIsGone) {
    RecordingPowerCalls calls;
    std::vector<PowerResult> told;
    {
        WindowsPower power(calls);
        const auto record = [&told](PowerResult result) { told.push_back(result); };
        power.request(PowerRequest::PowerOff, false, {.askedSessionManager = {}, .done = record});
        calls.refusing = true;
        power.request(PowerRequest::Reboot, false, {.askedSessionManager = {}, .done = record});
        EXPECT_TRUE(told.empty());
        Pump([&told] { return told.size() == 2; });
        EXPECT_EQ(told, (std::vector<PowerResult>{PowerResult::Taken, PowerResult::Refused}));
        power.request(PowerRequest::LogOff, false, {.askedSessionManager = {}, .done = record});
    }
    Pump([] { return false; });
    EXPECT_EQ(told.size(), 2u);
}

TEST(WindowsPower, AShutDownAlreadyUnderWayHasTakenTheRequest) {
    // The session ends all the same; a second ExitWindowsEx is told so.
    for (const PowerRequest request : {PowerRequest::PowerOff, PowerRequest::Reboot,
                                       PowerRequest::LogOff, PowerRequest::ForcedPowerOff}) {
        SCOPED_TRACE(PowerRequestName(request));
        RecordingPowerCalls calls;
        calls.refusing = true;
        calls.refusal = ERROR_SHUTDOWN_IN_PROGRESS;
        WindowsPower power(calls);
        EXPECT_EQ(Answer(power, request, false), PowerResult::Taken);
    }
    RecordingPowerCalls calls;
    calls.refusing = true;
    calls.refusal = ERROR_SHUTDOWN_IN_PROGRESS;
    WindowsPower power(calls);
    EXPECT_EQ(Answer(power, PowerRequest::Suspend, false), PowerResult::Refused);
}

// Whether this process's token has SeShutdownPrivilege enabled.
bool shutdownPrivilegeEnabled() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    LUID shutdown{};
    ::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &shutdown);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    bool enabled = false;
    if (size > 0 && ::GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
        const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
            const LUID_AND_ATTRIBUTES& p = privileges->Privileges[i];
            if (p.Luid.LowPart == shutdown.LowPart && p.Luid.HighPart == shutdown.HighPart) {
                enabled = (p.Attributes & SE_PRIVILEGE_ENABLED) != 0;
            }
        }
    }
    ::CloseHandle(token);
    return enabled;
}

void disableShutdownPrivilege() {
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token));
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    ::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
    privileges.Privileges[0].Attributes = 0;
    ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    ::CloseHandle(token);
}

TEST(SystemPowerCalls, EnablesTheShutDownPrivilegeInThisProcessesToken) {
    // Only the privilege step of the real calls: it asks nothing of the power handling.
    disableShutdownPrivilege();
    ASSERT_FALSE(shutdownPrivilegeEnabled());
    EXPECT_EQ(EnableShutdownPrivilege(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(shutdownPrivilegeEnabled());
}

// A top-level window of the test's own that notes each display request it receives and
// keeps it from Windows' default handling (which would turn the display off).
class DisplayRequestWindow {
public:
    DisplayRequestWindow() {
        static const ATOM kClass = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"VelmoraDisplayRequestTest";
            return ::RegisterClassW(&windowClass);
        }();
        m_window = ::CreateWindowExW(0, MAKEINTATOM(kClass), L"", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                     100, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    }
    ~DisplayRequestWindow() { ::DestroyWindow(m_window); }
    DisplayRequestWindow(const DisplayRequestWindow&) = delete;
    DisplayRequestWindow& operator=(const DisplayRequestWindow&) = delete;

    HWND handle() const { return m_window; }
    const std::vector<LPARAM>& requests() const { return m_requests; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self =
            reinterpret_cast<DisplayRequestWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MONITORPOWER) {
            if (self != nullptr) {
                self->m_requests.push_back(lParam);
            }
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
    std::vector<LPARAM> m_requests;
};

TEST(SystemPowerCalls, TheDisplayRequestGoesToTheProgramsOwnWindowOnly) {
    DisplayRequestWindow ours;
    DisplayRequestWindow another;
    ASSERT_NE(ours.handle(), nullptr);
    ASSERT_NE(another.handle(), nullptr);

    SystemPowerCalls calls;
    // No window yet: refused, nothing posted anywhere.
    EXPECT_FALSE(calls.postMonitorOff());
    EXPECT_EQ(calls.lastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

    calls.setWindow(ours.handle());
    ASSERT_TRUE(calls.postMonitorOff());
    EXPECT_EQ(calls.lastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // Posted: nothing has arrived before the message loop turns.
    EXPECT_TRUE(ours.requests().empty());
    Pump([&ours] { return !ours.requests().empty(); });
    Pump([] { return false; });
    EXPECT_EQ(ours.requests(), std::vector<LPARAM>{2});
    EXPECT_TRUE(another.requests().empty()) << "the request reached another top-level window";
}

}  // namespace
}  // namespace velmora::platform
