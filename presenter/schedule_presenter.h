#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "presenter/main_view.h"
#include "presenter/power_presenter.h"
#include "presenter/program_state.h"
#include "presenter/services.h"
#include "presenter/settings_presenter.h"
#include "presenter/timers.h"
#include "schedule/repeat_task.h"
#include "schedule/watch.h"

namespace velmora::presenter {

// The start and cancel buttons, the two watchers and the re-arm of a saved
// repeating task. The decisions are schedule::Arm, OnceWatch and RepeatWatch;
// this class reads the form, runs the watchers' timers and carries out what
// they decide.
//
// Each watcher (the once-watcher for a task that runs once, the repeat-watcher
// for a daily or weekly one) sleeps on its timer until just after the next
// moment that matters, its warning moment or its target, so a target fires
// within milliseconds of its second; and never longer than a minute, so that a
// change of the wall clock that nothing reported is still seen within one.
// A reported one (the clock set, a resume) makes both check at once
// (recheck()). A countdown counts elapsed time on the boot clock, whatever the
// wall clock does. Nothing here waits inside a tick: the warning window, the
// power request and the notices all return at once.
//
// An armed task holds what it was armed with: its time, its action and its
// warning are read from the form by 启动 (or from the record by the re-arm) and
// never again; what the user changes in the form afterwards concerns the next
// 启动 only. Only 启动, 取消, the tray's and the warning window's choices
// change an armed task.
class SchedulePresenter {
public:
    // How far 推迟5分钟 puts an occurrence off.
    static constexpr std::chrono::minutes kPostpone{5};

    // The warning window: open() opens it for the action's name, counting down
    // the time left to the action, or brings the open one forward; close()
    // closes it at once.
    // Both return at once; either may be empty. postponeStep is how far its
    // 推迟5分钟 (and the tray's) puts the next action off: kPostpone in the
    // program, shorter where a test of the real program cannot wait minutes.
    struct Warning {
        std::function<void(const std::string& actionText, std::chrono::milliseconds untilAction)>
            open;
        std::function<void()> close;
        std::chrono::seconds postponeStep = kPostpone;
    };

    // The next action that will run: its name, when, and whether it repeats.
    struct NextAction {
        std::string actionText;
        base::DateTime moment = 0.0;
        bool repeating = false;
    };

    SchedulePresenter(MainView& view, const Services& services, ProgramState& state,
                      SettingsPresenter& settings, PowerPresenter& power, Warning warning);
    ~SchedulePresenter();
    SchedulePresenter(const SchedulePresenter&) = delete;
    SchedulePresenter& operator=(const SchedulePresenter&) = delete;

    // 按钮执行: arming; a refusal shows its box and changes nothing, on disk
    // neither. On success the matching watcher runs; a daily or weekly task
    // also gets its logon entry and is saved whole (the form and the task's
    // record), and is told in the tray when either fails, since it will then
    // not come back after a restart.
    void startClicked();
    // 按钮取消: a repeating task (armed now, or recorded by the markers) after
    // the question, with its logon entry and markers; otherwise the once task.
    // Either way a request still waiting for a busy session manager is dropped,
    // and a warning window counting down to the cancelled action closes.
    void cancelClicked();
    // 取消本次: the next action does not happen. What it and 推迟5分钟 do to an
    // occurrence of a daily or weekly task is kept beside the settings file
    // (persist::OccurrenceChangesPath) until that occurrence has passed, so a
    // restart of the program before it honours it. A task that runs once is
    // cancelled as 取消 cancels it, without a question (the button is the
    // confirmation); of a daily or weekly task only this occurrence is
    // skipped, and the next one, the markers and the logon entry stay. The
    // warning window closes, and the tray says what happened. Nothing when no
    // task is armed.
    void cancelThisOccurrence();
    // 推迟5分钟: the next action moves `by` later (a repeating task's later
    // occurrences keep their times); the warning window closes and opens again
    // at the new warning moment (at once, when that has passed already). An
    // occurrence that would be put off past the next one of its task is
    // skipped instead, and told. May be repeated.
    void postpone(std::chrono::seconds by);
    // 推迟5分钟 as the buttons mean it: by the warning's postponeStep.
    void postpone();
    // What runs next, of either watcher; nothing when none is armed.
    std::optional<NextAction> nextAction() const;

    // The creation-sequence step run when settings were found: the repeat
    // watcher runs the task the markers and the record describe, the form
    // shows it (clock time selected, its date, time and repetition), and an
    // older version's logon entry for this program file gains the argument
    // that keeps the window in the tray. A marker with a record that is not a
    // date and three whole numbers arms nothing and is told.
    void rearmAtStartUp();
    // The creation-sequence step in its place when this start took over an
    // older installation's settings file: under the older program cancelling
    // never cleared the markers, so the repeating task they record may be one
    // its user thinks dead. It is not armed, its markers are cleared in the
    // file (the older file stays as it was), and the tray says once that it
    // must be started again. Nothing without a marker.
    void takeOverFormerTask();

    // One tick of each watcher, as its timer runs it.
    void onceTick();
    void repeatTick();
    // The wall clock was set or the machine resumed: the running watchers check
    // now, by the crossing rule, and sleep anew from there.
    void recheck();
    // Runs after every check of a watcher (what shows the time left refreshes).
    void setAfterCheck(std::function<void()> afterCheck) { m_afterCheck = std::move(afterCheck); }

    bool onceRunning() const { return m_onceRunning; }
    bool repeatRunning() const { return m_repeatRunning; }
    const std::optional<schedule::RepeatTask>& repeatTask() const { return m_repeatTask; }

    static std::string missedText();   // "已错过预定时间，本次任务未执行"
    static std::string noticeTitle();  // "信息提示!"
    // A repeating task that runs now but will not survive a restart: the
    // settings could not be written (saved false) or the logon entry could not.
    static std::string notKeptText(schedule::RepeatKind kind, bool saved);
    // ... or its logon entry is there but the user switched it off, which
    // stays so.
    static std::string switchedOffText(schedule::RepeatKind kind);
    // The task of takeOverFormerTask(), and whether its markers were cleared.
    static std::string formerTaskText(schedule::RepeatKind kind, bool cleared);
    // A recorded repeating task whose time could not be read at start-up.
    static std::string brokenRecordText(schedule::RepeatKind kind);
    // 取消's question for a repeating task: "是否取消每日定时任务？",
    // 取消任务 (true) / 保留任务.
    static MessageBoxContent cancelRepeatingQuestion();
    static std::string cancelledText();  // "已取消本次任务"
    // "12月13日 22:30:00": a moment as the tray and the notices show it.
    static std::string momentText(base::DateTime moment);
    // "12月13日 22:30", with ":15" only when the moment has seconds: a moment
    // as a question names it in passing.
    static std::string shortMomentText(base::DateTime moment);
    // "已跳过本次，下次将于 12月13日 22:30:00 执行"
    static std::string skippedText(base::DateTime next);

    // What a task was armed with besides its time.
    struct ArmedWith {
        std::int32_t action = 0;  // the index of schedule::PowerActionAt
        bool warn = false;
        std::string lead;  // the warning lead as typed
    };

private:
    void startOnce(std::optional<std::uint64_t> dueBootMs);
    void stopOnce();
    void startRepeat(const schedule::RepeatTask& task);
    void stopRepeat();
    void showInForm(const schedule::RepeatTask& task);
    // Keeps what the user did to single occurrences for the next start of the
    // program, those still to come only; and brings them back.
    void keepOccurrenceChanges();
    void restoreOccurrenceChanges(const schedule::RepeatTask& task);
    void sleepOnce(const schedule::WatchInput& input);
    void sleepRepeat(const schedule::WatchInput& input);
    // The form outlives the input: leadText points into `armed`.
    schedule::WatchInput watchInput(const ArmedWith& armed) const;
    // The boot clock's reading when the wall clock's second `moment` begins, as
    // far as the clock tells now.
    std::uint64_t bootMsAt(base::DateTime moment) const;
    void carryOut(const schedule::WatchResult& result, const ArmedWith& armed);
    void closeWarning();
    void notify(const std::string& text);
    std::optional<base::DateTime> onceMoment() const;
    // Whether the once task's action comes before the repeating task's.
    bool onceIsNext() const;

    MainView& m_view;
    const Services& m_services;
    ProgramState& m_state;
    SettingsPresenter& m_settings;
    PowerPresenter& m_power;
    Warning m_warning;
    std::unique_ptr<Timer> m_onceTimer;
    std::unique_ptr<Timer> m_repeatTimer;
    schedule::OnceWatch m_once;
    schedule::RepeatWatch m_repeat;
    std::optional<schedule::RepeatTask> m_repeatTask;  // what the repeat watcher watches
    std::filesystem::path m_occurrencesPath;
    ArmedWith m_onceArmed;
    ArmedWith m_repeatArmed;
    bool m_onceRunning = false;
    bool m_repeatRunning = false;
    std::function<void()> m_afterCheck;
    AliveToken m_alive;
};

}  // namespace velmora::presenter
