#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace velmora::winui {

// The notification-area icon of one window (Shell_NotifyIconW): its mouse
// actions come to the window as `callbackMessage` with the mouse message in
// lParam (WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP, ...), the behaviour
// every shell and Wine's share.
// Texts are UTF-8 and cut to what the shell holds.
class TrayIcon {
public:
    TrayIcon(HWND window, UINT callbackMessage, HICON icon);
    ~TrayIcon();  // removes the icon
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon the first time, afterwards replaces its tip in place.
    void put(const std::string& tip);
    void setTip(const std::string& tip);
    // A balloon by the icon; nothing when it is not there.
    void showBalloon(const std::string& title, const std::string& text);
    void remove();
    bool shown() const { return m_shown; }
    // The notification area came up again (Explorer restarted): "TaskbarCreated".
    // The icon is added anew when it was there.
    void taskbarCreated();

private:
    NOTIFYICONDATAW data(UINT flags) const;

    HWND m_window;
    UINT m_callbackMessage;
    HICON m_icon;
    std::wstring m_tip;
    bool m_shown = false;
};

}  // namespace velmora::winui
