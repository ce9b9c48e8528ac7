#include "winui/tray_icon.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "base/wide_text_windows.h"

namespace velmora::winui {

namespace {

constexpr UINT kIconId = 1;

template <std::size_t Size>
void CopyCut(wchar_t (&target)[Size], const std::wstring& text) {
    const std::size_t length = std::min(text.size(), Size - 1);
    std::wmemcpy(target, text.data(), length);
    target[length] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon(HWND window, UINT callbackMessage, HICON icon)
    : m_window(window), m_callbackMessage(callbackMessage), m_icon(icon) {
}

TrayIcon::~TrayIcon() {
    remove();
}

NOTIFYICONDATAW TrayIcon::data(UINT flags) const {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = m_window;
    icon.uID = kIconId;
    icon.uFlags = flags;
    icon.uCallbackMessage = m_callbackMessage;
    icon.hIcon = m_icon;
    CopyCut(icon.szTip, m_tip);
    return icon;
}

void TrayIcon::put(const std::string& tip) {
    m_tip = base::WideFromUtf8(tip);
    NOTIFYICONDATAW icon = data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    if (m_shown && Shell_NotifyIconW(NIM_MODIFY, &icon)) {
        return;
    }
    // Not there yet, or gone with a notification area that went away.
    m_shown = Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
}

void TrayIcon::setTip(const std::string& tip) {
    m_tip = base::WideFromUtf8(tip);
    if (m_shown) {
        NOTIFYICONDATAW icon = data(NIF_TIP);
        Shell_NotifyIconW(NIM_MODIFY, &icon);
    }
}

void TrayIcon::showBalloon(const std::string& title, const std::string& text) {
    if (!m_shown) {
        return;
    }
    NOTIFYICONDATAW icon = data(NIF_INFO);
    CopyCut(icon.szInfoTitle, base::WideFromUtf8(title));
    CopyCut(icon.szInfo, base::WideFromUtf8(text));
    icon.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconW(NIM_MODIFY, &icon);
}

void TrayIcon::remove() {
    if (!m_shown) {
        return;
    }
    NOTIFYICONDATAW icon = data(0);
    Shell_NotifyIconW(NIM_DELETE, &icon);
    m_shown = false;
}

void TrayIcon::taskbarCreated() {
    if (m_shown) {
        m_shown = false;
        put(base::Utf8FromWide(m_tip));
    }
}

}  // namespace velmora::winui
