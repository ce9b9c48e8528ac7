// The main window's skins, through the skinning library when there is one.

#include "winui/main_window.h"

#include <optional>
#include <string>

#include "winui/skin_library.h"

namespace velmora::winui {

void MainWindow::startSkinning() {
    if (m_skins == nullptr) {
        return;
    }
    if (const std::optional<std::string> failure = m_skins->load()) {
        // Before the window shows, from inside the start-up: nothing to unwind.
        ExitProcess(static_cast<UINT>(ShowFatalErrorBox(*failure, m_fatalBox)));
    }
}

void MainWindow::applySkin(int number) {
    if (m_skins != nullptr) {
        m_skins->apply(number);
    }
}

}  // namespace velmora::winui
