// velmora-test.exe: the same program for the end-to-end tests under Wine, where
// a real ExitWindowsEx would end every process of the prefix. Power requests
// are appended to the file that VELMORA_TEST_POWER_LOG names (FilePower), and
// each message box's title and text to the file VELMORA_TEST_BOX_LOG names,
// before the box itself is shown. Without VELMORA_TEST_POWER_LOG the program
// refuses to start: it never falls back to the real requests. The fatal error
// box is logged as a box of the error icon's style (16), "错误" and its text.

#include <windows.h>

#include <string>

#include "base/wide_text_windows.h"
#include "platform/windows/file_power.h"
#include "texts/catalogue.h"
#include "winapp/program.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

void Append(const std::wstring& path, const std::string& line) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

// One line a box: its style, title and text, the text's line breaks as \n.
std::string BoxLine(const std::string& text, const std::string& title, int style) {
    std::string flat;
    for (const char c : text) {
        if (c == '\n') {
            flat += "\\n";
        } else if (c != '\r') {
            flat += c;
        }
    }
    return std::to_string(style) + "\t" + title + "\t" + flat + "\n";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring powerLog = Environment(L"VELMORA_TEST_POWER_LOG");
    if (powerLog.empty()) {
        MessageBoxW(nullptr, L"VELMORA_TEST_POWER_LOG is not set", L"velmora-test", MB_ICONERROR);
        return 2;
    }
    const std::wstring boxLog = Environment(L"VELMORA_TEST_BOX_LOG");
    velmora::platform::FilePower power{std::filesystem::path(powerLog)};
    return velmora::winapp::RunProgram(
        power,
        [boxLog](const velmora::presenter::MessageBoxContent& content) {
            if (!boxLog.empty()) {
                Append(boxLog,
                       BoxLine(content.text, content.title, static_cast<int>(content.style)));
            }
            return velmora::winui::SystemMessageBox(content);
        },
        [boxLog](const std::string& message) {
            if (!boxLog.empty()) {
                Append(boxLog,
                       BoxLine(velmora::winui::FatalErrorText(message),
                               velmora::texts::Text(velmora::texts::TextId::FatalErrorTitle),
                               MB_ICONERROR));
            }
            velmora::winui::SystemFatalErrorBox(message);
        });
}
