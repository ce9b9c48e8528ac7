#include "winapp/program.h"

#include <windows.h>

#include <dwmapi.h>
#include <shellapi.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/atomic_file.h"
#include "base/date_time.h"
#include "base/wide_text_windows.h"
#include "persist/profile_file.h"
#include "platform/autostart.h"
#include "platform/program_location.h"
#include "platform/windows/registry_autostart.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_file_places.h"
#include "platform/windows/windows_time_events.h"
#include "presenter/program.h"
#include "presenter/program_state.h"
#include "presenter/skin_numbers.h"
#include "texts/catalogue.h"
#include "winapp/single_instance.h"
#include "winskin/skin_library_windows.h"
#include "winui/main_window.h"
#include "winui/message_loop.h"
#include "winui/skin_library.h"
#include "winui/warning_window.h"
#include "winui/win_timers.h"

namespace velmora::winapp {

namespace {

// velmora-skin.dll, written beside the program when missing and loaded from
// there, as the windows use it.
class ProgramSkins final : public winui::SkinLibrary {
public:
    explicit ProgramSkins(std::filesystem::path programFolder)
        : m_loader(std::move(programFolder)) {}

    std::optional<std::string> load() override {
        std::optional<std::string> failure = m_loader.load();
        // Glass asks the desktop to blend the windows: where it does not
        // composite them (Windows 7's basic look, Wine) a layered framed window
        // only costs redrawing through a copy, and under Wine loses the window
        // manager's frame. Off again before the window first shows.
        BOOL composited = FALSE;
        if (!failure && (FAILED(DwmIsCompositionEnabled(&composited)) || !composited)) {
            m_loader.setGlass(0);
        }
        return failure;
    }
    void apply(int number) override { m_loader.apply(number); }

private:
    winskin::SkinLibraryLoader m_loader;
};

// Whether the command line holds the logon entry's argument (in any case, as
// Windows' own switches): a start at logon waits in the tray. Other arguments
// are no business of the program's.
bool StartsInTray() {
    const std::wstring wanted = base::WideFromUtf8(platform::kLogonArgument);
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool inTray = false;
    for (int i = 1; arguments != nullptr && i < count; ++i) {
        inTray =
            inTray || CompareStringOrdinal(arguments[i], -1, wanted.c_str(),
                                           static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL;
    }
    LocalFree(arguments);
    return inTray;
}

}  // namespace

int RunProgram(platform::Power& power, winui::MessageBoxFunction messageBox,
               const winui::FatalErrorBoxFunction& fatalBox,
               const std::function<void(HWND)>& mainWindowMade) {
    // One copy a session: a second start brings the first one's window forward.
    const SingleInstance instance;
    if (!instance.first()) {
        instance.activateFirst();
        return 0;
    }
    const auto location = platform::CurrentProgramLocation();
    presenter::ProgramState state;
    state.startInTray = StartsInTray();
    if (location) {
        // The working folder is the program's own from here on; a failure leaves
        // it where it was.
        SetCurrentDirectoryW(base::WideFromUtf8(location->folder).c_str());
    }

    // The composition root: the one place that picks the real backends.
    const platform::WindowsClock clock;
    const platform::WindowsFilePlaces places = platform::WindowsFilePlaces::fromSystem();
    state.settingsCarriedOver = platform::CarryOverFormerSettings(
                                    places, std::filesystem::path(persist::kSettingsFileName)) ==
                                platform::CarryOver::Copied;
    // Without an application-data folder there is nowhere to keep settings.
    // Never fall back to the working folder (the program's own): point at a
    // path below a device, which reads as unreadable and refuses every save.
    const persist::ProfileFile settingsFile(
        places.settingsFolder().value_or(std::filesystem::path(L"\\\\.\\NUL")) /
        std::filesystem::path(persist::kSettingsFileName));
    // What saves killed midway left beside the settings file.
    base::RemoveStaleTemporaryFiles(settingsFile.path());
    platform::RegistryAutostart autostart;

    // The skinning library from the program's folder (or, where it cannot be
    // written, the system's search); the main window loads it when it starts
    // skinning, and a failure there ends the program with the fatal box.
    ProgramSkins skins(location ? std::filesystem::path(base::WideFromUtf8(location->folder))
                                : std::filesystem::path());
    std::unique_ptr<winui::WinTimers> timers;
    std::unique_ptr<winui::MainWindow> window;
    try {
        timers = std::make_unique<winui::WinTimers>();
        window = std::make_unique<winui::MainWindow>(base::LocalDay(clock.localNow()),
                                                     std::move(messageBox), &skins, fatalBox);
    } catch (...) {
        return winui::ShowFatalErrorBox(texts::Text(texts::TextId::StartWindowNotLoaded), fatalBox);
    }
    if (mainWindowMade) {
        mainWindowMade(window->handle());
    }
    // Windows tells the main window when the wall clock was set or the machine
    // resumed; another copy's request to come forward arrives there too.
    platform::WindowsTimeEvents timeEvents;
    window->setSystemObserver(
        [&timeEvents](UINT message, WPARAM wParam) { timeEvents.windowMessage(message, wParam); });
    // Each warning window reskins the whole program with the warning's skin;
    // SkinNumber, which a save stores, stays the user's.
    winui::WarningWindowFactory warningWindows(
        winui::MainWindow::programIcon(false),
        [&skins](HWND) { skins.apply(presenter::kDefaultSkin); });
    presenter::Program program(
        {clock, settingsFile, autostart, power,
         location ? location->folder + "\\" + location->fileName : std::string{}, *timers},
        timeEvents, *window, warningWindows, std::move(state));
    window->setActivationObserver([&program] { program.anotherCopyStarted(); });
    program.start();

    // Nothing is saved at exit; the state goes with the stack.
    const int exitCode = winui::RunMessageLoop(*window);
    window->setActivationObserver({});
    window->setSystemObserver({});
    return exitCode;
}

}  // namespace velmora::winapp
