// The main window's notification-area icon and its menu.

#include "winui/main_window.h"

#include "presenter/tray_menu.h"
#include "winui/main_window_parts.h"
#include "winui/tray_icon.h"

namespace velmora::winui {

namespace {

using main_window_parts::Wide;

}  // namespace

bool MainWindow::trayAvailable() const {
    return m_tray->shown() || FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

void MainWindow::putTrayIcon(const std::string& toolTip) {
    m_tray->put(toolTip);
}

void MainWindow::setTrayTip(const std::string& toolTip) {
    m_tray->setTip(toolTip);
}

void MainWindow::setTrayMenu(const presenter::TrayMenu& menu) {
    m_trayMenu = menu;
}

void MainWindow::removeTrayIcon() {
    m_tray->remove();
}

void MainWindow::trayMessage(UINT mouseMessage) {
    if (m_listener == nullptr || m_closing) {
        return;
    }
    switch (mouseMessage) {
        case WM_LBUTTONDBLCLK:
            m_listener->trayClicked(presenter::TrayClick::Double, false);
            break;
        case WM_LBUTTONUP:
            m_listener->trayClicked(presenter::TrayClick::Single, false);
            break;
        case WM_RBUTTONUP:
            showTrayMenu();
            break;
        default:
            break;
    }
}

void MainWindow::showTrayMenu() {
    // Filled just before it shows, from what is armed at that moment.
    m_listener->trayMenuAboutToShow();
    // Each choice's id is its TrayChoice plus one: 0 is what TrackPopupMenu
    // returns for no choice.
    HMENU menu = CreatePopupMenu();
    for (const presenter::TrayMenuLine& line : presenter::TrayMenuLines(m_trayMenu)) {
        if (line.kind == presenter::TrayEntryKind::Separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!line.enabled) {
            AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, Wide(line.text).c_str());
        } else {
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(line.choice) + 1,
                        Wide(line.text).c_str());
        }
    }
    POINT cursor;
    GetCursorPos(&cursor);
    // The menu closes when the user clicks elsewhere only while the window is
    // in the foreground; the posted message lets it go at once after a choice.
    SetForegroundWindow(m_window);
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                         cursor.x, cursor.y, 0, m_window, nullptr));
    PostMessageW(m_window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (m_listener == nullptr || m_closing) {
        return;
    }
    if (chosen != 0) {
        m_listener->trayMenuChosen(static_cast<presenter::TrayChoice>(chosen - 1));
    }
}

}  // namespace velmora::winui
