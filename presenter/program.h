#pragma once

#include <chrono>

#include "platform/time_events.h"
#include "presenter/main_presenter.h"
#include "presenter/main_view.h"
#include "presenter/program_state.h"
#include "presenter/schedule_presenter.h"
#include "presenter/services.h"
#include "presenter/warning_presenter.h"
#include "presenter/warning_view.h"

namespace velmora::presenter {

// The whole program, composed once for every toolkit: the main window's
// presenter (with the settings, power and schedule presenters it owns), the
// warning window's presenter, and what ties them together. The watchers open
// and close the warning window; its 取消本次 and 推迟5分钟 are the schedule's
// (推迟5分钟 by postponeStep); a setting of the wall clock or a resume wakes
// the watchers at once; another copy of the program, started and ended,
// brings this one's window forward. An entry point only picks the backends
// and the views and hands them over:
//
//   presenter::Program program({clock, settingsFile, autostart, power, path, timers},
//                              timeEvents, window, warningWindows, std::move(state));
//   program.start();
//   return RunEventLoop();
//
// Everything handed over by reference must outlive the program. The program
// listens to the main view from its construction and to the time events from
// start() on, and to neither once it is destroyed.
class Program {
public:
    Program(Services services, platform::TimeEvents& timeEvents, MainView& mainView,
            WarningViewFactory& warningViews, ProgramState state,
            std::chrono::seconds postponeStep = SchedulePresenter::kPostpone);
    // A warning window still open closes with the program.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The creation sequence (MainPresenter::start()), then the reports of time
    // changes.
    void start();

    // Another copy of the program was started and hands over to this one: the
    // window comes forward (MainPresenter::anotherCopyStarted()).
    void anotherCopyStarted();

    // The program-wide state the presenters share: the start options until
    // start(), what the program holds afterwards.
    ProgramState& state() { return m_state; }
    const ProgramState& state() const { return m_state; }
    MainPresenter& main() { return m_main; }
    WarningPresenter& warning() { return m_warning; }

private:
    Services m_services;
    platform::TimeEvents& m_timeEvents;
    MainView& m_mainView;
    ProgramState m_state;
    // Made before the main presenter, whose watchers open it, and gone after.
    WarningPresenter m_warning;
    MainPresenter m_main;
};

}  // namespace velmora::presenter
