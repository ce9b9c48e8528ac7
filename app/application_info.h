#pragma once

// What names this program to the desktop, and its version. Both come from the
// build (CMakeLists.txt: VELMORA_APP_ID and project(VERSION)), so the menu
// entry, the software-centre data, the package and the program agree.

namespace velmora::app {

// The reverse-DNS application id, e.g. "io.github.velmora.Velmora": the menu
// entry's file name without ".desktop", the window's class and desktop file
// name, the well-known name on the session bus.
inline constexpr char kApplicationId[] = VELMORA_APPLICATION_ID;

// "0.1.0".
inline constexpr char kVersion[] = VELMORA_VERSION;

// The program's name on the command line and in its messages.
inline constexpr char kCommandName[] = "velmora";

}  // namespace velmora::app
