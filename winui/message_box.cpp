#include "winui/message_box.h"

#include <windows.h>

#include "base/wide_text_windows.h"

namespace velmora::winui {

bool SystemMessageBox(const std::string& text, const std::string& title,
                      presenter::BoxStyle style) {
    // The style numbers are MessageBox's own: MB_ICONEXCLAMATION, MB_ICONINFORMATION,
    // MB_OKCANCEL.
    const UINT flags = static_cast<UINT>(style) | MB_TASKMODAL | MB_SETFOREGROUND;
    return MessageBoxW(nullptr, base::WideFromUtf8(text).c_str(), base::WideFromUtf8(title).c_str(),
                       flags) == IDOK;
}

std::string FatalErrorText(const std::string& message) {
    return "运行时出错!\r\n\r\n错误信息：" + message + "\r\n";
}

void SystemFatalErrorBox(const std::string& message) {
    MessageBoxW(nullptr, base::WideFromUtf8(FatalErrorText(message)).c_str(), L"错误",
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

int ShowFatalErrorBox(const std::string& message, const FatalErrorBoxFunction& box) {
    if (box) {
        box(message);
    } else {
        SystemFatalErrorBox(message);
    }
    return kFatalErrorExitCode;
}

}  // namespace velmora::winui
