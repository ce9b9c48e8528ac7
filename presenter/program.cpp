#include "presenter/program.h"

#include <string>
#include <utility>

namespace velmora::presenter {

Program::Program(Services services, platform::TimeEvents& timeEvents, MainView& mainView,
                 WarningViewFactory& warningViews, ProgramState state,
                 std::chrono::seconds postponeStep)
    : m_services(std::move(services)),
      m_timeEvents(timeEvents),
      m_mainView(mainView),
      m_state(std::move(state)),
      m_warning(warningViews, m_services.timers),
      m_main(mainView, m_services, m_state,
             SchedulePresenter::Warning{
                 [this](const std::string& actionText, std::chrono::milliseconds untilAction) {
                     m_warning.open(actionText, untilAction);
                 },
                 [this] { m_warning.close(); }, postponeStep}) {
    // The warning's choices are the schedule's decisions, which close the
    // window themselves.
    m_warning.setChoices([this] { m_main.schedule().cancelThisOccurrence(); },
                         [this] { m_main.schedule().postpone(); });
    m_mainView.setListener(&m_main);
}

Program::~Program() {
    m_timeEvents.setListener({});
    m_mainView.setListener(nullptr);
}

void Program::start() {
    m_main.start();
    // Only now: a report before the creation sequence would touch a tray icon
    // that is not there yet. Reports come from the event loop, which runs after
    // this.
    m_timeEvents.setListener([this](platform::TimeChange) { m_main.timeChanged(); });
}

void Program::anotherCopyStarted() {
    m_main.anotherCopyStarted();
}

}  // namespace velmora::presenter
