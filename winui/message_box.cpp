#include "winui/message_box.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "base/wide_text_windows.h"
#include "texts/catalogue.h"

namespace velmora::winui {

namespace {

// The captions the next message box of this thread takes.
struct Captions {
    std::wstring ok;
    std::wstring cancel;
};
thread_local const Captions* t_captions = nullptr;

// MessageBoxW's buttons speak the system's language, and it has no way to name
// them; TaskDialogIndirect has, but only in common controls 6, which a program
// without our manifest (every test program) cannot load. So the box is
// MessageBoxW, and a hook of this thread renames its buttons as it is first
// activated, before it is drawn, which Windows and Wine both do.
LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && t_captions != nullptr) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[8]{};
        GetClassNameW(box, className, 8);
        if (std::wstring_view(className) == L"#32770") {
            SetDlgItemTextW(box, IDOK, t_captions->ok.c_str());
            if (!t_captions->cancel.empty()) {
                SetDlgItemTextW(box, IDCANCEL, t_captions->cancel.c_str());
            }
            t_captions = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// MessageBoxW with its buttons named: OK's as ok, Cancel's as cancel.
int CaptionedMessageBox(const std::wstring& text, const wchar_t* title, UINT flags,
                        const std::string& ok, const std::string& cancel) {
    const Captions captions{base::WideFromUtf8(ok), base::WideFromUtf8(cancel)};
    // A box opened underneath this one (a notice from a timer) has its own.
    const Captions* const outer = t_captions;
    t_captions = &captions;
    HHOOK hook = SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(nullptr, text.c_str(), title, flags);
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    t_captions = outer;
    return answer;
}

}  // namespace

bool SystemMessageBox(const presenter::MessageBoxContent& content) {
    const UINT flags = static_cast<UINT>(content.style) | MB_TASKMODAL | MB_SETFOREGROUND;
    return CaptionedMessageBox(base::WideFromUtf8(content.text),
                               base::WideFromUtf8(content.title).c_str(), flags, content.ok,
                               content.cancel) == IDOK;
}

std::string FatalErrorText(const std::string& message) {
    // The catalogue's lines end in \n; a Win32 box's in \r\n. The message is
    // put in as it is.
    std::string pattern;
    for (const char c : texts::Pattern(texts::TextId::FatalError)) {
        pattern += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return texts::Substitute(pattern, {message});
}

void SystemFatalErrorBox(const std::string& message) {
    CaptionedMessageBox(base::WideFromUtf8(FatalErrorText(message)),
                        base::WideFromUtf8(texts::Text(texts::TextId::FatalErrorTitle)).c_str(),
                        MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND,
                        presenter::OkCaption(), {});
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
