#include "presenter/schedule_presenter.h"

#include <algorithm>
#include <utility>

#include "base/texts.h"
#include "persist/occurrence_changes.h"
#include "persist/settings.h"
#include "platform/autostart.h"
#include "presenter/input_rules.h"
#include "schedule/arming.h"
#include "schedule/clock_tick.h"
#include "schedule/power_action.h"
#include "schedule/target_moment.h"
#include "texts/catalogue.h"

namespace velmora::presenter {

namespace {

using texts::Text;
using texts::TextId;

// "12月13日 22:30:00": what the user needs to recognise a moment in the next
// day or week; "12月13日 22:30" without its seconds.
std::string MomentText(base::DateTime moment, bool withSeconds = true) {
    const auto two = [](int n) { return (n < 10 ? "0" : "") + base::IntToText(n); };
    std::string clock = two(base::HourOf(moment)) + ":" + two(base::MinuteOf(moment));
    if (withSeconds) {
        clock += ":" + two(base::SecondOf(moment));
    }
    return Text(TextId::ShownMoment, {base::IntToText(base::MonthOf(moment)),
                                      base::IntToText(base::DayOf(moment)), clock});
}

// The texts of a moment as arming stores a computed target.
schedule::ScheduleTarget TargetAt(base::DateTime moment) {
    return {base::DateTimeToText(base::DateOnly(moment)),
            base::IntToText(base::HourOf(moment)),
            base::IntToText(base::MinuteOf(moment)),
            base::IntToText(base::SecondOf(moment)),
            {}};
}

// The action's caption, or "" for an index that names none.
std::string ActionText(std::int32_t action) {
    const auto named = schedule::PowerActionAt(action);
    return named ? schedule::CaptionOf(*named) : std::string{};
}

std::string TaskName(schedule::RepeatKind kind) {
    return Text(kind == schedule::RepeatKind::Weekly ? TextId::WeeklyTask : TextId::DailyTask);
}

}  // namespace

std::string SchedulePresenter::missedText() {
    return Text(TextId::Missed);
}

std::string SchedulePresenter::noticeTitle() {
    return Text(TextId::NoticeTitle);
}

std::string SchedulePresenter::notKeptText(schedule::RepeatKind kind, bool saved) {
    return Text(saved ? TextId::NotKeptAutostart : TextId::NotKeptSettings, {TaskName(kind)});
}

std::string SchedulePresenter::switchedOffText(schedule::RepeatKind kind) {
    return Text(TextId::AutostartSwitchedOff, {TaskName(kind)});
}

std::string SchedulePresenter::formerTaskText(schedule::RepeatKind kind, bool cleared) {
    return Text(cleared ? TextId::FormerTask : TextId::FormerTaskNotCleared, {TaskName(kind)});
}

std::string SchedulePresenter::momentText(base::DateTime moment) {
    return MomentText(moment);
}

std::string SchedulePresenter::shortMomentText(base::DateTime moment) {
    return MomentText(moment, base::SecondOf(moment) != 0);
}

MessageBoxContent SchedulePresenter::cancelRepeatingQuestion() {
    // The buttons say what they do: a plain 取消 here would mean "do not cancel".
    return {Text(TextId::CancelRepeatingQuestion), noticeTitle(), BoxStyle::OkCancel,
            Text(TextId::CancelTaskButton), Text(TextId::KeepTaskButton)};
}

std::string SchedulePresenter::cancelledText() {
    return Text(TextId::CancelledThis);
}

std::string SchedulePresenter::skippedText(base::DateTime next) {
    return Text(TextId::Skipped, {MomentText(next)});
}

std::string SchedulePresenter::brokenRecordText(schedule::RepeatKind kind) {
    return Text(TextId::BrokenRecord, {TaskName(kind)});
}

SchedulePresenter::SchedulePresenter(MainView& view, const Services& services, ProgramState& state,
                                     SettingsPresenter& settings, PowerPresenter& power,
                                     Warning warning)
    : m_view(view),
      m_services(services),
      m_state(state),
      m_settings(settings),
      m_power(power),
      m_warning(std::move(warning)),
      m_onceTimer(services.timers.make([this] { onceTick(); })),
      m_repeatTimer(services.timers.make([this] { repeatTick(); })),
      m_occurrencesPath(persist::OccurrenceChangesPath(services.settingsFile.path())) {
}

SchedulePresenter::~SchedulePresenter() = default;

void SchedulePresenter::startClicked() {
    const MainForm form = m_view.readForm();
    schedule::ArmingInput input;
    input.mode = form.mode;
    input.dateBoxValue = form.date;
    input.hourText = form.hour;
    input.minuteText = form.minute;
    input.secondText = form.second;
    input.bootHoursText = form.bootHours;
    input.bootMinutesText = form.bootMinutes;
    input.countdownHoursText = form.countdownHours;
    input.countdownMinutesText = form.countdownMinutes;
    input.countdownSecondsText = form.countdownSeconds;
    input.repetitionIndex = form.repetition;
    input.lastClockReading = m_state.lastClockReading;
    input.uptimeMs = schedule::UptimeMs(m_services.clock);

    // Every check runs before anything is registered or saved: a refused start
    // leaves no logon entry and no marker that would arm it after a restart.
    const schedule::ArmingResult result = schedule::Arm(input);
    if (result.refusal) {
        m_view.ask(result.refusal->text, result.refusal->title,
                   static_cast<BoxStyle>(result.refusal->style));
        if (result.refusal->focusBootHours) {
            m_view.focus(FocusTarget::BootHours);
        }
        return;
    }
    const ArmedWith armed{form.action, form.warn, form.lead};
    // The joined text stays as it was until the once-watcher's next tick.
    m_state.scheduleTarget.dateText = result.target.dateText;
    m_state.scheduleTarget.hourText = result.target.hourText;
    m_state.scheduleTarget.minuteText = result.target.minuteText;
    m_state.scheduleTarget.secondText = result.target.secondText;
    if (!result.repeatTask) {
        m_onceArmed = armed;
        // A countdown is held on the boot clock from the moment its wall-clock
        // estimate stands for now: it fires after its length, whatever the
        // wall clock does meanwhile.
        startOnce(result.countsElapsedTime ? std::optional(bootMsAt(result.moment)) : std::nullopt);
        return;
    }
    // The watcher holds the task armed here; the file and the logon entry only
    // bring it back after a restart, so when they fail the task still runs now.
    const persist::SettingsForm saved = m_settings.settingsForm();
    m_repeatArmed = armed;
    startRepeat(*result.repeatTask);
    persist::ClearOccurrenceChanges(m_occurrencesPath);  // they were the previous task's
    const bool registered =
        platform::SetAutostart(m_services.autostart, m_services.programPath, true);
    const bool written =
        persist::SaveRepeatingTask(m_services.settingsFile, saved, *result.repeatTask);
    if (written) {
        m_settings.load();
    }
    if (!written || !registered) {
        const bool switchedOff = written && m_services.autostart.state(m_services.programPath) ==
                                                platform::AutostartState::SwitchedOff;
        notify(switchedOff ? switchedOffText(result.repeatTask->kind)
                           : notKeptText(result.repeatTask->kind, written));
    }
}

void SchedulePresenter::cancelClicked() {
    const bool repeating =
        m_repeatTask.has_value() || persist::RecordedRepeatKind(m_state.settingsSlots).has_value();
    if (!repeating) {
        stopOnce();
        m_power.cancelPending();
        closeWarning();
        m_view.ask(Text(TextId::ActionCancelled), noticeTitle(), BoxStyle::Information);
        return;
    }
    if (!m_view.ask(cancelRepeatingQuestion())) {
        return;
    }
    stopRepeat();
    stopOnce();
    m_power.cancelPending();
    closeWarning();
    persist::ClearOccurrenceChanges(m_occurrencesPath);
    platform::SetAutostart(m_services.autostart, m_services.programPath, false);
    // The markers go too, in memory and in the file: left set, the next start
    // would re-arm the task the user has just cancelled.
    m_state.settingsSlots.resize(
        std::max(m_state.settingsSlots.size(), std::size_t{persist::kSettingsSlotCount}));
    m_state.settingsSlots[19] = "0";
    m_state.settingsSlots[20] = "0";
    if (!persist::ClearRepeatingTask(m_services.settingsFile)) {
        notify(Text(TextId::RepeatingCancelledNotSaved));
    }
}

void SchedulePresenter::rearmAtStartUp() {
    const std::vector<std::string>& recorded = m_state.settingsSlots;
    if (const std::optional<schedule::RepeatTask> task = persist::RecordedRepeatTask(recorded)) {
        // The record was saved with the form the task was started with.
        const persist::SettingsForm form = persist::SettingsFormFromSlots(recorded);
        m_repeatArmed = {form.action, form.warningTicked, form.warningSeconds};
        startRepeat(*task);
        restoreOccurrenceChanges(*task);
        showInForm(*task);
        // An older version's entry starts this very program file bare, and so
        // shows the window at every logon: it only gains the argument. Any other
        // entry waits for 启动, which the user chooses.
        if (m_services.autostart.state(m_services.programPath) == platform::AutostartState::Older) {
            m_services.autostart.add(m_services.programPath);
        }
        return;
    }
    stopRepeat();
    if (const auto kind = persist::RecordedRepeatKind(recorded)) {
        // A marker without a readable time: arming it would fire at a moment the
        // user never chose (an empty hour reads as midnight). Told once the
        // window and its tray icon are up.
        m_services.timers.later(
            m_alive.guard([this, text = brokenRecordText(*kind)] { notify(text); }));
    }
}

void SchedulePresenter::takeOverFormerTask() {
    const auto kind = persist::RecordedRepeatKind(m_state.settingsSlots);
    if (!kind) {
        return;
    }
    // The same markers 取消 clears: delp.ini keeps its slots, and the record
    // stays for the form.
    m_state.settingsSlots[19] = "0";
    m_state.settingsSlots[20] = "0";
    const bool cleared = persist::ClearRepeatingTask(m_services.settingsFile);
    m_services.timers.later(
        m_alive.guard([this, text = formerTaskText(*kind, cleared)] { notify(text); }));
}

void SchedulePresenter::keepOccurrenceChanges() {
    if (!m_repeatTask) {
        return;
    }
    // Those whose moments have all passed are stale: the crossing rule never
    // looks behind the start anyway.
    const std::int64_t now =
        schedule::SecondsOf(base::CurrentDateTime(m_services.clock.localNow()));
    std::vector<persist::OccurrenceChange> kept;
    for (const auto& [regular, moved] : m_repeat.changes()) {
        const std::optional<std::int64_t> movedTo =
            moved ? std::optional(schedule::SecondsOf(*moved)) : std::nullopt;
        if (std::max(regular, movedTo.value_or(regular)) > now) {
            kept.push_back({regular, movedTo});
        }
    }
    // Unwritten, the change still holds in this run; only a restart loses it.
    static_cast<void>(persist::SaveOccurrenceChanges(m_occurrencesPath, *m_repeatTask, kept));
}

void SchedulePresenter::restoreOccurrenceChanges(const schedule::RepeatTask& task) {
    for (const persist::OccurrenceChange& change :
         persist::LoadOccurrenceChanges(m_occurrencesPath, task)) {
        if (change.movedTo) {
            m_repeat.move(change.regular,
                          base::FromLinearDays(static_cast<double>(*change.movedTo) / 86400.0));
        } else {
            m_repeat.skip(change.regular);
        }
    }
    // The stale ones go from the file now.
    keepOccurrenceChanges();
    sleepRepeat(watchInput(m_repeatArmed));
}

void SchedulePresenter::showInForm(const schedule::RepeatTask& task) {
    // The form shows the task that runs, its timing choice selected, so that
    // what the user sees (and a 启动 from there) is that task.
    // The date box goes to the next occurrence's day: the day the task was
    // armed for may have passed, and would be refused.
    MainForm form = m_view.readForm();
    form.mode = schedule::TimingMode::ClockTime;
    form.repetition = task.kind == schedule::RepeatKind::Weekly ? 2 : 1;
    const auto next = m_repeat.upcoming(task, base::CurrentDateTime(m_services.clock.localNow()));
    form.date = next ? base::DateOnly(next->moment) : task.date;
    form.hour = base::IntToText(task.hour);
    form.minute = base::IntToText(task.minute);
    form.second = base::IntToText(task.second);
    m_view.applyForm(WithInputRules(form));
}

void SchedulePresenter::startOnce(std::optional<std::uint64_t> dueBootMs) {
    const schedule::WatchInput input = watchInput(m_onceArmed);
    m_once.start(m_onceRunning, input, dueBootMs);
    m_onceRunning = true;
    sleepOnce(input);
}

void SchedulePresenter::stopOnce() {
    m_onceRunning = false;
    m_onceTimer->stop();
}

void SchedulePresenter::startRepeat(const schedule::RepeatTask& task) {
    const schedule::WatchInput input = watchInput(m_repeatArmed);
    m_repeatTask = task;
    m_repeat.start(m_repeatRunning, input);
    m_repeatRunning = true;
    sleepRepeat(input);
}

void SchedulePresenter::stopRepeat() {
    m_repeatRunning = false;
    m_repeatTask.reset();
    m_repeatTimer->stop();
}

void SchedulePresenter::sleepOnce(const schedule::WatchInput& input) {
    m_onceTimer->start(m_once.sleep(m_state.scheduleTarget, input));
}

void SchedulePresenter::sleepRepeat(const schedule::WatchInput& input) {
    if (m_repeatTask) {
        m_repeatTimer->start(m_repeat.sleep(*m_repeatTask, input));
    }
}

schedule::WatchInput SchedulePresenter::watchInput(const ArmedWith& armed) const {
    const platform::LocalMillis local = m_services.clock.localNow();
    schedule::WatchInput input;
    input.now = base::CurrentDateTime(local);
    input.intoSecond = schedule::IntoSecond(local);
    input.bootMs = m_services.clock.msSinceBoot();
    input.utcOffset = m_services.clock.utcOffset();
    input.warn = armed.warn;
    input.leadText = armed.lead;
    return input;
}

std::uint64_t SchedulePresenter::bootMsAt(base::DateTime moment) const {
    const platform::LocalMillis local = m_services.clock.localNow();
    const std::int64_t ahead =
        (schedule::SecondsOf(moment) - schedule::SecondsOf(base::CurrentDateTime(local))) * 1000 -
        schedule::IntoSecond(local).count();
    return m_services.clock.msSinceBoot() +
           static_cast<std::uint64_t>(std::max<std::int64_t>(ahead, 0));
}

void SchedulePresenter::onceTick() {
    if (!m_onceRunning) {
        return;
    }
    const schedule::WatchInput input = watchInput(m_onceArmed);
    const schedule::WatchResult result = m_once.tick(m_state.scheduleTarget, input);
    if (result.action == schedule::WatchAction::Fire ||
        result.action == schedule::WatchAction::Missed) {
        stopOnce();  // a task that runs once ends either way
    } else {
        sleepOnce(input);
    }
    carryOut(result, m_onceArmed);
    if (m_afterCheck) {
        m_afterCheck();
    }
}

void SchedulePresenter::repeatTick() {
    if (!m_repeatRunning || !m_repeatTask) {
        return;
    }
    const schedule::WatchInput input = watchInput(m_repeatArmed);
    const schedule::WatchResult result = m_repeat.tick(*m_repeatTask, input);
    if (result.action == schedule::WatchAction::Fire) {
        // A task that runs once and happens to be armed too goes with it; the
        // repeat watcher keeps running for the next occurrence.
        stopOnce();
    }
    sleepRepeat(input);
    carryOut(result, m_repeatArmed);
    if (m_afterCheck) {
        m_afterCheck();
    }
}

void SchedulePresenter::recheck() {
    onceTick();
    repeatTick();
}

void SchedulePresenter::carryOut(const schedule::WatchResult& result, const ArmedWith& armed) {
    switch (result.action) {
        case schedule::WatchAction::Fire:
            // Not interactive, retried while the session manager is busy; every
            // failure is told in the tray.
            m_power.fireTimed(armed.action);
            break;
        case schedule::WatchAction::Missed:
            notify(missedText());
            break;
        case schedule::WatchAction::OpenWarning:
            if (m_warning.open) {
                m_warning.open(ActionText(armed.action), result.untilTarget);
            }
            break;
        case schedule::WatchAction::Nothing:
            break;
    }
}

void SchedulePresenter::closeWarning() {
    if (m_warning.close) {
        m_warning.close();
    }
}

std::optional<base::DateTime> SchedulePresenter::onceMoment() const {
    if (!m_onceRunning) {
        return std::nullopt;
    }
    if (const auto due = m_once.dueBootMs()) {
        // Where the wall clock will stand when the countdown ends: the armed
        // estimate, unless the clock has been set since.
        const auto left = static_cast<std::int64_t>(*due - m_services.clock.msSinceBoot());
        return base::CurrentDateTime(m_services.clock.localNow() + std::chrono::milliseconds{left});
    }
    const schedule::ScheduleTarget& t = m_state.scheduleTarget;
    return schedule::TargetMoment(t.dateText, t.hourText, t.minuteText, t.secondText);
}

bool SchedulePresenter::onceIsNext() const {
    const std::optional<base::DateTime> once = onceMoment();
    if (!once) {
        return false;
    }
    if (!m_repeatRunning || !m_repeatTask) {
        return true;
    }
    const base::DateTime now = base::CurrentDateTime(m_services.clock.localNow());
    const auto repeat = m_repeat.upcoming(*m_repeatTask, now);
    return !repeat || schedule::SecondsOf(*once) <= schedule::SecondsOf(repeat->moment);
}

std::optional<SchedulePresenter::NextAction> SchedulePresenter::nextAction() const {
    if (onceIsNext()) {
        return NextAction{ActionText(m_onceArmed.action), *onceMoment(), false};
    }
    if (m_repeatRunning && m_repeatTask) {
        const base::DateTime now = base::CurrentDateTime(m_services.clock.localNow());
        if (const auto next = m_repeat.upcoming(*m_repeatTask, now)) {
            return NextAction{ActionText(m_repeatArmed.action), next->moment, true};
        }
    }
    return std::nullopt;
}

void SchedulePresenter::cancelThisOccurrence() {
    if (onceIsNext()) {
        stopOnce();
        m_power.cancelPending();
        closeWarning();
        notify(cancelledText());
        return;
    }
    if (!m_repeatRunning || !m_repeatTask) {
        return;
    }
    const base::DateTime now = base::CurrentDateTime(m_services.clock.localNow());
    const auto occurrence = m_repeat.upcoming(*m_repeatTask, now);
    if (!occurrence) {
        return;
    }
    m_repeat.skip(occurrence->regular);
    keepOccurrenceChanges();
    sleepRepeat(watchInput(m_repeatArmed));
    m_power.cancelPending();
    closeWarning();
    if (const auto next = m_repeat.upcoming(*m_repeatTask, now)) {
        notify(skippedText(next->moment));
    }
}

void SchedulePresenter::postpone() {
    postpone(m_warning.postponeStep);
}

void SchedulePresenter::postpone(std::chrono::seconds by) {
    const int seconds = static_cast<int>(by.count());
    if (onceIsNext()) {
        const base::DateTime later =
            base::AddToDateTime(*onceMoment(), base::DateTimeUnit::Seconds, seconds);
        const schedule::ScheduleTarget moved = TargetAt(later);
        m_state.scheduleTarget.dateText = moved.dateText;
        m_state.scheduleTarget.hourText = moved.hourText;
        m_state.scheduleTarget.minuteText = moved.minuteText;
        m_state.scheduleTarget.secondText = moved.secondText;
        // Warns again, and may fire, for the new moment; a countdown's elapsed
        // target moves by as much. The check right away opens a warning that is
        // due already (a lead above the time put off) at once, rather than not
        // at all.
        const auto due = m_once.dueBootMs();
        const schedule::WatchInput input = watchInput(m_onceArmed);
        m_once.start(/*wasRunning=*/true, input,
                     due ? std::optional(*due + static_cast<std::uint64_t>(by.count()) * 1000)
                         : std::nullopt);
        m_once.seenUntil(input);
        closeWarning();
        onceTick();
        return;
    }
    if (!m_repeatRunning || !m_repeatTask) {
        return;
    }
    const base::DateTime now = base::CurrentDateTime(m_services.clock.localNow());
    const auto occurrence = m_repeat.upcoming(*m_repeatTask, now);
    if (!occurrence) {
        return;
    }
    const base::DateTime later =
        base::AddToDateTime(occurrence->moment, base::DateTimeUnit::Seconds, seconds);
    closeWarning();
    // Put off past the task's own next time, this occurrence would run twice in
    // a row or swap places with the next: it is skipped instead.
    m_repeat.skip(occurrence->regular);
    const auto following = m_repeat.upcoming(*m_repeatTask, now);
    if (following && schedule::SecondsOf(later) >= schedule::SecondsOf(following->moment)) {
        keepOccurrenceChanges();
        notify(skippedText(following->moment));
        return;
    }
    m_repeat.move(occurrence->regular, later);
    keepOccurrenceChanges();
    m_repeat.seenUntil(watchInput(m_repeatArmed));
    repeatTick();  // as for the once task: a warning due already opens now
}

void SchedulePresenter::notify(const std::string& text) {
    m_view.notify(text, noticeTitle());
}

}  // namespace velmora::presenter
