#pragma once

#include <windows.h>

#include <string>

#include "base/wide_text_windows.h"

// What the files of winui::MainWindow (main_window*.cpp) share, and nothing
// else includes: a message between two of them, the date box's range, and the
// UTF-8 texts of its controls.
namespace velmora::winui::main_window_parts {

// notify() posts a notice that has no tray to show it with this, for the
// message loop to show in a box (showNotice()).
inline constexpr UINT kNotifyMessage = WM_APP + 11;

// The first and last day a Windows date box can hold.
inline constexpr SYSTEMTIME kFirstDay{1601, 1, 0, 1, 0, 0, 0, 0};
inline constexpr SYSTEMTIME kLastDay{9999, 12, 0, 31, 0, 0, 0, 0};

inline std::wstring Wide(const std::string& text) {
    return base::WideFromUtf8(text);
}

// A control's text in UTF-8; empty for no control.
inline std::string WindowText(HWND window) {
    if (window == nullptr) {
        return {};
    }
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return base::Utf8FromWide(text);
}

}  // namespace velmora::winui::main_window_parts
