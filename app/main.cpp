// Start-up of the process: where the program lives, the program-wide state,
// the main window with its creation sequence, the event loop.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <QApplication>
#include <QDate>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/application_info.h"
#include "app/command_line.h"
#include "app/install_layout.h"
#include "app/postpone_step.h"
#include "app/single_instance.h"
#include "base/atomic_file.h"
#include "base/date_time.h"
#include "persist/profile_file.h"
#include "platform/linux/dbus_power.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_time_events.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/linux/xdg_file_places.h"
#include "platform/program_location.h"
#include "presenter/program.h"
#include "presenter/program_state.h"
#include "presenter/services.h"
#include "texts/catalogue.h"
#include "ui/desktop_shell.h"
#include "ui/fatal_error.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/qt_timers.h"
#include "ui/skins.h"
#include "ui/warning_window.h"

int main(int argc, char* argv[]) {
    using namespace velmora;

    // --help, --version and a wrong option are answered before anything
    // reaches the display.
    const app::CommandLineAnswer commandLine = app::AnswerCommandLine(argc, argv);
    if (!commandLine.startProgram) {
        return commandLine.exitCode;
    }

    const auto location = platform::CurrentProgramLocation();
    if (location) {
        // The working folder is the program's own from here on; a failure
        // leaves it where it was.
        std::error_code ignored;
        std::filesystem::current_path(location->folder, ignored);
    }

    presenter::ProgramState state;
    state.startInTray = commandLine.startInTray;
    const std::string programFolder = location ? location->folder : std::string{};

    // The window's repaints are small (the hourglass, the clock's labels): sent
    // over the X connection they cost little, while X's shared memory makes
    // Qt wait for the server before each one, two more wakeups a frame. A user
    // who sets the variable decides.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    QApplication application(argc, argv);
    // The window's class and desktop file name are the menu entry's.
    QApplication::setApplicationName(QString::fromLatin1(app::kApplicationId));
    QApplication::setApplicationVersion(QString::fromLatin1(app::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(app::kApplicationId));
    // One copy at a time: a later one brings this one's window forward and
    // ends before it touches the settings or the task.
    app::SingleInstance instance(QString::fromLatin1(app::kApplicationId));
    if (const std::optional<int> exitCode = app::ClaimProgramInstance(instance)) {
        return *exitCode;
    }
    // The program speaks Chinese whatever the system's language: Qt's own texts
    // (an edit box's context menu) from Qt's translations when they are
    // installed. The message boxes name their buttons themselves.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    // The main window decides when the program ends: a window hidden in the
    // tray still counts as open.
    QApplication::setQuitOnLastWindowClosed(false);

    // The composition root: the one place that picks the real backends.
    const platform::LinuxClock clock;
    const platform::XdgFilePlaces places = platform::XdgFilePlaces::fromEnvironment();
    // Without a home folder there is nowhere to keep settings. Never fall back to
    // the working folder (the program's own): point at a path below a file,
    // which reads as unreadable and refuses every save, quietly.
    const persist::ProfileFile settingsFile(
        places.settingsFolder().value_or(std::filesystem::path{"/dev/null"}) /
        persist::kSettingsFileName);
    // What saves killed midway left beside the settings file.
    base::RemoveStaleTemporaryFiles(settingsFile.path());
    platform::XdgAutostart autostart(places.configHome());
    platform::DbusPower power;
    ui::QtTimers timers;

    // The real skinning library, from the program's folder or the system; when
    // it cannot be loaded the start-up ends the program with the fatal box. An
    // installed program loads the library installed with it instead and writes
    // nothing into its own folder.
    const auto installedSkins = app::InstalledSkinLibrary(programFolder);
    ui::Skins skins(installedSkins ? std::string{} : programFolder,
                    installedSkins ? app::InstalledSkinLibraryLoader(*installedSkins)
                                   : ui::ProgramSkinLibrary(programFolder));
    std::unique_ptr<ui::MainWindow> window;
    try {
        const std::chrono::year_month_day today = base::LocalDay(clock.localNow());
        window = std::make_unique<ui::MainWindow>(
            QDate(static_cast<int>(today.year()), static_cast<int>(unsigned{today.month()}),
                  static_cast<int>(unsigned{today.day()})),
            ui::SystemDesktopShell(), ui::ShowMessageBox, &skins);
    } catch (...) {
        return ui::ShowFatalErrorBox(
            QString::fromStdString(texts::Text(texts::TextId::StartWindowNotLoaded)));
    }
    // Each warning window reskins the whole program with the warning's skin;
    // SkinNumber, which a save stores, stays the user's.
    ui::WarningWindowFactory warningWindows(
        window->windowIcon(), [&skins](QWidget&) { skins.applySkin(presenter::kDefaultSkin); });
    // A setting of the wall clock or a resume wakes the sleeping watchers at once.
    platform::LinuxTimeEvents timeEvents;
    presenter::Program program(
        {clock, settingsFile, autostart, power,
         location ? location->folder + "/" + location->fileName : std::string{}, timers},
        timeEvents, *window, warningWindows, std::move(state), app::PostponeStep());
    QObject::connect(&instance, &app::SingleInstance::activationRequested,
                     [&program] { program.anotherCopyStarted(); });
    program.start();

    // Nothing is saved at exit; the state goes with the stack.
    return QApplication::exec();
}
