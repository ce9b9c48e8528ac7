#pragma once

#include "winui/main_window.h"

namespace velmora::winui {

// Runs the thread's message loop until WM_QUIT and returns its exit code. Every
// message passes the main window's preTranslate() first (Tab, Esc, the spin
// boxes' arrow keys).
int RunMessageLoop(MainWindow& mainWindow);

}  // namespace velmora::winui
