// What the main window tells and asks: the message boxes, and the notices, by
// the tray icon or else in a box of their own.

#include "winui/main_window.h"

#include <memory>
#include <string>
#include <utility>

#include "winui/main_window_parts.h"
#include "winui/tray_icon.h"

namespace velmora::winui {

using main_window_parts::kNotifyMessage;

bool MainWindow::ask(const presenter::MessageBoxContent& content) {
    return m_messageBox(content);
}

void MainWindow::notify(const std::string& text, const std::string& title) {
    if (m_tray->shown()) {
        m_tray->showBalloon(title, text);
        return;
    }
    // No tray to show it: a box, opened from the message loop rather than
    // inside whatever handler is telling, so that it does not hold that up.
    auto* notice = new std::pair<std::string, std::string>(text, title);
    if (!PostMessageW(m_window, kNotifyMessage, 0, reinterpret_cast<LPARAM>(notice))) {
        delete notice;
    }
}

void MainWindow::showNotice(LPARAM posted) {
    std::unique_ptr<std::pair<std::string, std::string>> notice(
        reinterpret_cast<std::pair<std::string, std::string>*>(posted));
    m_messageBox(presenter::PlainMessageBox(notice->first, notice->second,
                                            presenter::BoxStyle::Information));
}

}  // namespace velmora::winui
