// velmora.exe: the program with the real power requests of Windows.

#include <windows.h>

#include "platform/windows/system_power_calls.h"
#include "platform/windows/windows_power.h"
#include "winapp/program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    velmora::platform::SystemPowerCalls calls;
    velmora::platform::WindowsPower power(calls);
    return velmora::winapp::RunProgram(power, velmora::winui::SystemMessageBox,
                                       velmora::winui::SystemFatalErrorBox,
                                       [&calls](HWND window) { calls.setWindow(window); });
}
