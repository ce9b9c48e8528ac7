#pragma once

#include <windows.h>

#include <functional>

#include "platform/power.h"
#include "winui/message_box.h"

namespace velmora::winapp {

// velmora.exe from start to end: the program's place and working folder, the
// Windows backends, the presenters and the Win32 windows wired together, the
// message loop. Returns the exit code: 0 from the exit button or a closed main
// window, -1 after the fatal error box.
//
// `power` makes the power requests (the real WindowsPower in velmora.exe, a
// file of requests in the test program); `messageBox` shows the message boxes
// and `fatalBox` the fatal error box. `mainWindowMade` is told the main
// window's handle once it exists (the display request goes to it).
int RunProgram(platform::Power& power, winui::MessageBoxFunction messageBox,
               const winui::FatalErrorBoxFunction& fatalBox,
               const std::function<void(HWND)>& mainWindowMade = {});

}  // namespace velmora::winapp
