#include "winapp/single_instance.h"

#include "winui/main_window.h"

namespace velmora::winapp {

namespace {

constexpr wchar_t kMutexName[] = L"Local\\Velmora.SingleInstance";

}  // namespace

SingleInstance::SingleInstance() {
    m_mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    m_first = m_mutex == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
    if (m_mutex != nullptr) {
        CloseHandle(m_mutex);
    }
}

void SingleInstance::activateFirst() const {
    // The copy the user just started may give the foreground away; the first
    // copy, in the tray or behind other windows, may not take it by itself.
    AllowSetForegroundWindow(ASFW_ANY);
    winui::MainWindow::activateRunningWindow();
}

}  // namespace velmora::winapp
