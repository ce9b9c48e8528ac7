#include "winapp/program.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/date_time.h"
#include "base/wide_text_windows.h"
#include "persist/profile_file.h"
#include "platform/program_location.h"
#include "platform/windows/registry_autostart.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_file_places.h"
#include "presenter/main_presenter.h"
#include "presenter/program_state.h"
#include "presenter/services.h"
#include "presenter/skin_numbers.h"
#include "winui/main_window.h"
#include "winui/message_loop.h"
#include "winui/warning_window.h"
#include "winui/win_timers.h"

namespace velmora::winapp {

int RunProgram(platform::Power& power, winui::MessageBoxFunction messageBox) {
    const auto location = platform::CurrentProgramLocation();
    presenter::ProgramState state;
    if (location) {
        state.programFolder = location->folder;
        state.programFileName = location->fileName;
        // The working folder is the program's own from here on; a failure leaves
        // it where it was.
        SetCurrentDirectoryW(base::WideFromUtf8(location->folder).c_str());
    }

    // The composition root: the one place that picks the real backends.
    const platform::WindowsClock clock;
    const platform::WindowsFilePlaces places = platform::WindowsFilePlaces::fromSystem();
    platform::CarryOverFormerSettings(places, std::filesystem::path(persist::kSettingsFileName));
    // Without an application-data folder there is nowhere to keep settings.
    // Never fall back to the working folder (the program's own): point at a
    // path below a device, which reads as unreadable and refuses every save.
    const persist::ProfileFile settingsFile(
        places.settingsFolder().value_or(std::filesystem::path(L"\\\\.\\NUL")) /
        std::filesystem::path(persist::kSettingsFileName));
    platform::RegistryAutostart autostart;

    std::unique_ptr<winui::WinTimers> timers;
    std::unique_ptr<winui::MainWindow> window;
    try {
        timers = std::make_unique<winui::WinTimers>();
        window = std::make_unique<winui::MainWindow>(base::LocalDay(clock.localNow()),
                                                     std::move(messageBox), nullptr);
    } catch (...) {
        return winui::ShowFatalErrorBox("载入启动窗口失败");
    }
    const presenter::Services services{
        clock,
        settingsFile,
        autostart,
        power,
        location ? location->folder + "\\" + location->fileName : std::string{},
        *timers};

    winui::WarningWindows warning(*timers, winui::MainWindow::programIcon(false));
    presenter::MainPresenter presenter(
        *window, services, state,
        presenter::SchedulePresenter::Warning{
            [&warning](const std::string& action, const std::string& lead) {
                warning.open(action, lead);
            },
            [&warning] { warning.close(); }});
    warning.setChoices([&presenter] { presenter.schedule().cancelThisOccurrence(); },
                       [&presenter] { presenter.schedule().postpone(); });
    window->setListener(&presenter);
    presenter.start();

    // Nothing is saved at exit; the state goes with the stack.
    const int exitCode = winui::RunMessageLoop(*window);
    window->setListener(nullptr);
    return exitCode;
}

}  // namespace velmora::winapp
