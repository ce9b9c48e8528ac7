// The main window shown, hidden, minimised or restored, always centred on its
// screen, and what it tells of those changes.

#include "winui/main_window.h"

#include "winui/animation.h"

namespace velmora::winui {

bool MainWindow::isShown() const {
    return IsWindowVisible(m_window) != FALSE;
}

bool MainWindow::isMinimised() const {
    return IsIconic(m_window) != FALSE;
}

void MainWindow::centreOnScreen() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return;
    }
    RECT outer;
    GetWindowRect(m_window, &outer);
    const RECT& screen = monitor.rcMonitor;
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    SetWindowPos(m_window, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                 screen.top + (screen.bottom - screen.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::showCentred() {
    centreOnScreen();
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    SetForegroundWindow(m_window);
}

void MainWindow::showMinimised() {
    centreOnScreen();
    ShowWindow(m_window, SW_SHOWMINNOACTIVE);
}

void MainWindow::hideWindow() {
    ShowWindow(m_window, SW_HIDE);
}

void MainWindow::showRestored() {
    ShowWindow(m_window, IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
    centreOnScreen();
    SetForegroundWindow(m_window);
}

void MainWindow::bringForward() {
    SetForegroundWindow(m_window);
}

void MainWindow::stateChanged() {
    if (m_listener != nullptr && !m_closing) {
        m_listener->windowStateChanged();
    }
}

void MainWindow::setAnimationRunning(bool running) {
    m_animation->setPlaying(running);
}

}  // namespace velmora::winui
