#pragma once

// The program as main() composes it: the Qt main window and warning windows,
// the real presenters and the real settings file, on fake platform services and
// timers on virtual time, so a widget test clicks the real controls and moves
// the clock on without waiting.

#include <memory>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QDate>
#include <QIcon>

#include "persist/profile_file.h"
#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_power.h"
#include "presenter/fake/fake_timers.h"
#include "presenter/main_presenter.h"
#include "presenter/program.h"
#include "presenter/program_state.h"
#include "ui/desktop_shell.h"
#include "ui/main_window.h"
#include "ui/skins.h"
#include "ui/warning_window.h"

namespace velmora::test {

// A desktop without a tray whose end of the program is recorded.
inline ui::DesktopShell NoDesktop(std::vector<int>* exitCodes = nullptr) {
    ui::DesktopShell shell;
    shell.systemTrayAvailable = [] { return false; };
    shell.statusNotifierTray = [] { return false; };
    shell.exitProgram = [exitCodes](int code) {
        if (exitCodes != nullptr) {
            exitCodes->push_back(code);
        }
    };
    return shell;
}

inline QDate DayOf(platform::LocalMillis local) {
    const std::chrono::year_month_day day = base::LocalDay(local);
    return QDate(static_cast<int>(day.year()), static_cast<int>(unsigned{day.month()}),
                 static_cast<int>(unsigned{day.day()}));
}

class ProgramUnderTest {
public:
    // Everything given must outlive the program. Nothing runs before start().
    ProgramUnderTest(platform::FakeClock& clock, const persist::ProfileFile& settingsFile,
                     platform::FakeAutostart& autostart, platform::FakePower& power,
                     ui::DesktopShell shell, ui::MainWindow::MessageBox messageBox,
                     ui::Skins* skins = nullptr, std::string programPath = "/opt/velmora/velmora")
        : timers(clock),
          window(std::make_unique<ui::MainWindow>(DayOf(clock.localNow()), std::move(shell),
                                                  std::move(messageBox), skins)),
          warningWindows(QIcon(ui::MainWindow::programIcon()),
                         [skins](QWidget&) {
                             if (skins != nullptr) {
                                 skins->applySkin(presenter::kDefaultSkin);
                             }
                         }),
          program({clock, settingsFile, autostart, power, std::move(programPath), timers}, clock,
                  *window, warningWindows, presenter::ProgramState{}) {
        // The answers to power requests come on a later turn, as from a real backend.
        power.deliverThrough([this](auto work) { timers.later(std::move(work)); });
    }

    // main()'s start-up: the creation sequence, the tray icon, the window shown.
    ui::MainWindow& start() {
        program.start();
        settle();
        return *window;
    }

    // Runs what was queued for the next turn of the event loop, the program's
    // and Qt's.
    void settle() {
        timers.settle();
        QCoreApplication::sendPostedEvents();
        timers.settle();
    }

    // Time passes; every timer of the program runs at its moment.
    void advance(std::chrono::milliseconds span) {
        timers.advance(span);
        settle();
    }

    template <typename T = QWidget>
    T* find(const char* name) const {
        return window->control<T>(QString::fromUtf8(name));
    }

    presenter::MainPresenter& presenter() { return program.main(); }
    presenter::ProgramState& state() { return program.state(); }
    // The open warning window, or nullptr once it has closed (even before Qt
    // has deleted it).
    ui::WarningWindow* warningWindow() {
        return program.warning().isOpen() ? warningWindows.lastWindow() : nullptr;
    }

    presenter::FakeTimers timers;
    std::unique_ptr<ui::MainWindow> window;
    ui::WarningWindowFactory warningWindows;
    presenter::Program program;
};

}  // namespace velmora::test
