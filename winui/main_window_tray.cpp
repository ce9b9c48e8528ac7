// The main window's notification-area icon and its menu.

#include "winui/main_window.h"

#include "texts/catalogue.h"
#include "winui/main_window_parts.h"
#include "winui/tray_icon.h"

namespace velmora::winui {

namespace {

using main_window_parts::Wide;
using texts::TextId;

enum TrayMenuId : UINT { kShowWindow = 1, kCancelThis, kPostpone, kExit };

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
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kShowWindow, Wide(texts::Text(TextId::TrayShowWindow)).c_str());
    if (!m_trayMenu.taskLine.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, Wide(m_trayMenu.taskLine).c_str());
        AppendMenuW(menu, MF_STRING, kCancelThis,
                    Wide(texts::Text(TextId::TrayCancelThis)).c_str());
        AppendMenuW(menu, MF_STRING, kPostpone, Wide(texts::Text(TextId::TrayPostpone)).c_str());
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kExit, Wide(texts::Text(TextId::TrayExit)).c_str());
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
    switch (chosen) {
        case kShowWindow:
            m_listener->trayMenuChosen(presenter::TrayChoice::ShowWindow);
            break;
        case kCancelThis:
            m_listener->trayMenuChosen(presenter::TrayChoice::CancelThis);
            break;
        case kPostpone:
            m_listener->trayMenuChosen(presenter::TrayChoice::Postpone);
            break;
        case kExit:
            m_listener->trayMenuChosen(presenter::TrayChoice::Exit);
            break;
        default:
            break;
    }
}

}  // namespace velmora::winui
