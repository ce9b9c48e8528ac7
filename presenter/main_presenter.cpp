#include "presenter/main_presenter.h"

#include <chrono>
#include <utility>

#include "base/texts.h"
#include "calendar/calendar_labels.h"
#include "presenter/input_rules.h"
#include "schedule/clock_tick.h"
#include "schedule/target_moment.h"
#include "texts/catalogue.h"

namespace velmora::presenter {

using texts::Text;
using texts::TextId;

std::string MainPresenter::caption() {
    return Text(TextId::WindowCaption);
}

std::string MainPresenter::trayTip() {
    return Text(TextId::TrayTip);
}

std::string MainPresenter::savedCaption() {
    return Text(TextId::SavedCaption, {caption()});
}

MessageBoxContent MainPresenter::saveFailedBox(const std::string& settingsPath) {
    return PlainMessageBox(Text(TextId::SaveFailed, {settingsPath}), Text(TextId::ErrorTitle),
                           BoxStyle::Exclamation);
}

MessageBoxContent MainPresenter::leaveQuestion(const SchedulePresenter::NextAction& next) {
    const std::string action =
        next.actionText.empty() ? Text(TextId::DefaultActionName) : next.actionText;
    return {Text(TextId::LeaveQuestion, {action, SchedulePresenter::shortMomentText(next.moment)}),
            SchedulePresenter::noticeTitle(), BoxStyle::ExclamationOkCancel,
            Text(TextId::ExitButton), Text(TextId::CancelButton)};
}

MainPresenter::MainPresenter(MainView& view, const Services& services, ProgramState& state,
                             SchedulePresenter::Warning warning)
    : m_view(view),
      m_services(services),
      m_state(state),
      m_settings(view, services, state),
      m_power(view, services),
      m_schedule(view, services, state, m_settings, m_power, std::move(warning)),
      m_clock(services.timers.make([this] { clockTick(); })),
      m_captionBack(services.timers.make([this] { m_view.setCaption(caption()); })) {
    // The tray's time left follows the watchers' checks while the clock sleeps.
    m_schedule.setAfterCheck([this] { refreshTrayTip(); });
}

MainPresenter::~MainPresenter() = default;

void MainPresenter::start() {
    m_view.setCaption(caption());
    m_started = true;
    m_view.startSkinning();
    m_settings.startUp([this] { startUpSkin(); });
    if (m_state.settingsFoundAtStart && m_state.settingsCarriedOver) {
        m_schedule.takeOverFormerTask();
    } else if (m_state.settingsFoundAtStart) {
        m_schedule.rearmAtStartUp();
    }
    showCalendar();
    // The first tick runs now, not a second from now: the labels are filled
    // before the window is first shown, and an arming computation never starts
    // from a LastClockReading of 0.0.
    clockTick();
    windowStateChanged();  // puts the tray icon in place
    if (!m_state.startInTray) {
        m_view.showCentred();
    } else if (!m_view.trayAvailable()) {
        // Hidden with no tray to bring it back from, the window would be lost.
        m_view.showMinimised();
    }
    armClock();
    followVisibility();
}

void MainPresenter::startUpSkin() {
    if (m_state.settingsFoundAtStart) {
        m_view.applySkin(m_state.skinNumber);
        return;
    }
    m_view.applySkin(kDefaultSkin);
    m_state.skinNumber = kDefaultSkin;
}

void MainPresenter::showCalendar() {
    // Once, at start: a program left running past midnight keeps the start
    // day's labels.
    const calendar::CalendarLabels labels =
        calendar::LabelsFor(base::LocalDay(m_services.clock.localNow()));
    m_view.showCalendar(labels.lunarText, labels.weekdayText);
}

void MainPresenter::clockTick() {
    const schedule::ClockTick tick = schedule::ReadClockTick(m_services.clock);
    m_state.lastClockReading = tick.lastClockReading;
    m_view.showClock(tick.timeText, tick.uptimeText);
    refreshTrayTipOnTick();
    armClock();
}

void MainPresenter::armClock() {
    if (windowVisible()) {
        m_clock->start(
            schedule::DelayToNextSecond(m_services.clock.localNow(), schedule::kTickSlack));
    }
}

bool MainPresenter::windowVisible() const {
    return m_started && !m_closed && m_view.isShown() && !m_view.isMinimised();
}

void MainPresenter::timeChanged() {
    m_schedule.recheck();
    if (m_clock->active()) {
        clockTick();
    }
    refreshTrayTip();
}

void MainPresenter::startClicked() {
    if (!m_clock->active()) {
        // The clock sleeps while the window is hidden: arming counts from now,
        // not from the last time the window showed.
        m_state.lastClockReading = base::CurrentDateTime(m_services.clock.localNow());
    }
    m_schedule.startClicked();
    refreshTrayTip();
}

void MainPresenter::cancelClicked() {
    m_schedule.cancelClicked();
    refreshTrayTip();
}

void MainPresenter::saveClicked() {
    // The user asked for the save, so a failure is told in a box; a success
    // shows in the caption for a moment and needs no click.
    if (!m_settings.save()) {
        const std::u8string path = m_services.settingsFile.path().u8string();
        m_view.ask(saveFailedBox(std::string(path.begin(), path.end())));
        return;
    }
    m_view.setCaption(savedCaption());
    m_captionBack->start(kSavedCaptionTime);
}

void MainPresenter::skinClicked() {
    // Not saved here; 保存 stores it.
    m_state.skinNumber = NextSkinNumber(m_state.skinNumber);
    m_view.applySkin(m_state.skinNumber);
}

void MainPresenter::executeNowClicked() {
    m_power.executeNow();
}

void MainPresenter::clearClicked() {
    MainForm form = m_view.readForm();
    form.hour = "0";
    form.minute = "0";
    form.second = "0";
    m_view.applyForm(WithInputRules(form));
}

void MainPresenter::exitClicked() {
    leave();
}

void MainPresenter::closeRequested() {
    // Closing the window ends the program and whatever it has armed, as the exit
    // button does, even while a warning window counts down: a program left
    // running with no window and no tray icon would still carry out an action
    // the user can no longer see or cancel. Minimising is the way to keep a task
    // running in the background.
    leave();
}

void MainPresenter::sessionEnding() {
    endProgram();
}

void MainPresenter::leave() {
    // Many users expect a closed window to go on in the tray: with a task armed,
    // every way out says first that the task goes with the program. One question
    // at a time; a session that ends meanwhile has ended the program already.
    if (m_closed || m_askingToLeave) {
        return;
    }
    if (const auto next = m_schedule.nextAction()) {
        m_askingToLeave = true;
        const bool confirmed = m_view.ask(leaveQuestion(*next));
        m_askingToLeave = false;
        if (!confirmed) {
            return;
        }
    }
    endProgram();
}

void MainPresenter::endProgram() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_clock->stop();
    m_captionBack->stop();
    m_view.removeTrayIcon();
    m_view.exitProgram(0);
}

void MainPresenter::windowStateChanged() {
    if (m_closed) {
        return;
    }
    followVisibility();
    if (m_view.isMinimised() && !m_hidePending) {
        // One turn of the event loop later: some window systems show the window
        // again right after reporting it minimised, which would undo a hide
        // done here.
        m_hidePending = true;
        m_services.timers.later(m_alive.guard([this] { hideIfMinimised(); }));
    }
    m_trayTipAction = m_schedule.nextAction();
    m_trayTipShown = trayTipFor(m_trayTipAction);
    m_view.putTrayIcon(m_trayTipShown);
}

void MainPresenter::hideIfMinimised() {
    m_hidePending = false;
    // The tray is asked now: without one, a hidden window could never be
    // brought back, so it stays minimised in the taskbar.
    if (!m_closed && m_view.isMinimised() && m_view.isShown() && m_view.trayAvailable()) {
        m_view.hideWindow();
        followVisibility();
    }
}

void MainPresenter::trayClicked(TrayClick click, bool singleClickToggles) {
    // A double click toggles. A tray that reports only single clicks (the
    // StatusNotifier protocol) toggles on those; elsewhere a single click also
    // precedes every double click and must do nothing.
    const bool toggle = click == TrayClick::Double || singleClickToggles;
    if (!toggle || m_closed) {
        return;
    }
    if (m_view.isShown()) {
        m_view.hideWindow();
    } else {
        m_view.showRestored();
    }
    followVisibility();
}

namespace {

std::string TaskLine(const SchedulePresenter::NextAction& next) {
    return Text(TextId::TaskLine,
                {next.actionText.empty() ? Text(TextId::DefaultActionName) : next.actionText,
                 SchedulePresenter::momentText(next.moment)});
}

}  // namespace

std::string MainPresenter::taskLine() const {
    const auto next = m_schedule.nextAction();
    return next ? TaskLine(*next) : std::string{};
}

std::string MainPresenter::currentTrayTip() const {
    return trayTipFor(m_schedule.nextAction());
}

std::string MainPresenter::trayTipFor(
    const std::optional<SchedulePresenter::NextAction>& next) const {
    if (!next) {
        return trayTip();
    }
    const std::int64_t left =
        schedule::SecondsOf(next->moment) -
        schedule::SecondsOf(base::CurrentDateTime(m_services.clock.localNow()));
    std::string leftText;
    if (left < 60) {
        leftText = Text(TextId::LessThanAMinute);
    } else if (left < 3600) {
        leftText = Text(TextId::MinutesLeft, {base::IntToText(left / 60)});
    } else {
        leftText = Text(TextId::HoursMinutesLeft,
                        {base::IntToText(left / 3600), base::IntToText(left % 3600 / 60)});
    }
    return Text(TextId::TrayTipLeft, {TaskLine(*next), leftText});
}

void MainPresenter::refreshTrayTip() {
    // Sent only when it reads differently, at most once a minute while a task
    // counts down: the tray redraws nothing otherwise.
    if (m_closed) {
        return;
    }
    m_trayTipAction = m_schedule.nextAction();
    const std::string tip = trayTipFor(m_trayTipAction);
    if (tip != m_trayTipShown) {
        m_trayTipShown = tip;
        m_view.setTrayTip(tip);
    }
}

void MainPresenter::refreshTrayTipOnTick() {
    // Every change of the task goes through refreshTrayTip(); between them only
    // the time left moves, once a minute.
    if (!m_closed && trayTipFor(m_trayTipAction) != m_trayTipShown) {
        refreshTrayTip();
    }
}

void MainPresenter::trayMenuAboutToShow() {
    m_view.setTrayMenu(TrayMenu{taskLine()});
}

void MainPresenter::trayMenuChosen(TrayChoice choice) {
    switch (choice) {
        case TrayChoice::ShowWindow:
            if (!m_closed) {
                m_view.showRestored();
                followVisibility();
            }
            break;
        case TrayChoice::CancelThis:
            m_schedule.cancelThisOccurrence();
            break;
        case TrayChoice::Postpone:
            m_schedule.postpone();
            break;
        case TrayChoice::Exit:
            exitClicked();
            return;
    }
    refreshTrayTip();
}

void MainPresenter::anotherCopyStarted() {
    if (m_closed) {
        return;
    }
    if (!m_view.isShown() || m_view.isMinimised()) {
        m_view.showRestored();
        followVisibility();
        return;
    }
    m_view.bringForward();
}

void MainPresenter::followVisibility() {
    // A window that is hidden in the tray or minimised shows nothing, so it
    // decodes, formats and draws nothing either; shown again, its clock is
    // brought up to date at once.
    const bool visible = windowVisible();
    m_view.setAnimationRunning(visible);
    if (!visible) {
        m_clock->stop();
    } else if (!m_clock->active()) {
        clockTick();
    }
}

}  // namespace velmora::presenter
