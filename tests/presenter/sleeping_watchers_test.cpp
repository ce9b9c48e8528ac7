// The watchers asleep between the moments that matter, on virtual time: how
// often the program wakes, what a clock change or a resume does while they
// sleep, countdowns that count elapsed time, and the clock that sleeps with the
// window hidden. No toolkit, no waiting.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "persist/profile_file.h"
#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_power.h"
#include "presenter/fake/fake_main_view.h"
#include "presenter/fake/fake_timers.h"
#include "presenter/main_presenter.h"
#include "schedule/clock_tick.h"
#include "tests/support/test_support.h"

namespace velmora::presenter {
namespace {

using namespace std::chrono;
using platform::LocalMillis;
using schedule::kTickSlack;
using schedule::TimingMode;

LocalMillis OnMay(unsigned day, milliseconds timeOfDay) {
    return LocalMillis{local_days{2024y / May / std::chrono::day{day}}.time_since_epoch()} +
           timeOfDay;
}

// 2024-05-01 10:00:00.250; the machine has run for an hour.
const LocalMillis kStart = OnMay(1, 10h + 250ms);
constexpr std::uint64_t kBootAtStart = 3'600'000;

class SleepingWatchersTest : public ::testing::Test {
protected:
    SleepingWatchersTest() {
        m_view.form.hour = "12";
        m_view.form.minute = "12";
        m_view.form.second = "12";
        // What the platform reports goes where the program sends it.
        m_clock.setListener([this](platform::TimeChange) {
            if (m_presenter) {
                m_presenter->timeChanged();
            }
        });
    }

    void start() {
        m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
        m_presenter = std::make_unique<MainPresenter>(
            m_view, m_services, m_state,
            SchedulePresenter::Warning{[this](const std::string& action, milliseconds untilAction) {
                                           m_warnings.push_back(action);
                                           m_untilAction.push_back(untilAction);
                                       },
                                       [this] { m_warnings.push_back("closed"); }});
        m_presenter->start();
        m_timers.settle();
    }
    // A new round of a table of cases: the program started afresh at kStart,
    // an hour after the machine started, with no request made and a new view.
    void startAfresh() {
        m_clock.setLocal(kStart);
        m_clock.setMsSinceBoot(kBootAtStart);
        m_power = platform::FakePower{};
        m_view = FakeMainView{};
        start();
    }
    // Into the tray, as a double click on the icon does.
    void hide() {
        m_presenter->trayClicked(TrayClick::Double, false);
        ASSERT_FALSE(m_view.shown);
    }
    void show() {
        m_presenter->trayClicked(TrayClick::Double, false);
        ASSERT_TRUE(m_view.shown);
    }
    void countdown(const char* minutes) {
        m_view.form.mode = TimingMode::Countdown;
        m_view.form.countdownMinutes = minutes;
        m_view.form.repetition = 0;
        m_presenter->startClicked();
    }
    void clockTime(const char* hour, const char* minute, int repetition = 0) {
        m_view.form.mode = TimingMode::ClockTime;
        m_view.form.date = base::DateOnly(base::CurrentDateTime(m_clock.localNow()));
        m_view.form.hour = hour;
        m_view.form.minute = minute;
        m_view.form.second = "0";
        m_view.form.repetition = repetition;
        m_presenter->startClicked();
        ASSERT_TRUE(m_view.boxes.empty());
    }
    // Real time passes (the event loop's timers with it) until the wall clock
    // reads `until`.
    void runUntil(LocalMillis until) { m_timers.advance(until - m_clock.localNow()); }
    // Real time passes until the boot clock reads `bootMs`.
    void runUntilBoot(std::uint64_t bootMs) {
        m_timers.advance(milliseconds{static_cast<std::int64_t>(bootMs - m_clock.msSinceBoot())});
    }
    std::size_t fired() const { return m_power.requests().size(); }
    std::size_t missed() const {
        return static_cast<std::size_t>(std::count(m_view.notices.begin(), m_view.notices.end(),
                                                   SchedulePresenter::missedText()));
    }
    // The most wakeups of the event loop within any minute since `since`.
    int mostWakeupsInAMinute(milliseconds since) const {
        const auto& at = m_timers.firedAt();
        int most = 0;
        for (auto first = at.begin(); first != at.end(); ++first) {
            if (*first < since) {
                continue;
            }
            const auto inMinute = std::count_if(
                first, at.end(), [&](milliseconds t) { return t < *first + milliseconds{60'000}; });
            most = std::max(most, static_cast<int>(inMinute));
        }
        return most;
    }

    velmora::testing::TempDir m_dir;
    const persist::ProfileFile m_file{m_dir / "delp.ini"};
    platform::FakeClock m_clock{kStart, kBootAtStart};
    FakeTimers m_timers{m_clock};
    platform::FakeAutostart m_autostart;
    platform::FakePower m_power;
    Services m_services{m_clock, m_file, m_autostart, m_power, "/opt/velmora/velmora", m_timers};
    std::vector<std::string> m_warnings;
    std::vector<milliseconds> m_untilAction;  // what each warning opened counts down
    FakeMainView m_view;
    ProgramState m_state;
    std::unique_ptr<MainPresenter> m_presenter;
};

// -------------------------------------------------------------- asleep hidden

TEST_F(SleepingWatchersTest, AHiddenTaskWakesOnlyForItsWarningItsTargetAndSafetyChecks) {
    start();
    m_view.form.warn = true;
    m_view.form.lead = "30";
    clockTime("13", "0");
    hide();
    m_view.calls.clear();
    const milliseconds armed = m_timers.now();

    runUntil(OnMay(1, 12h + 59min + 29s + 990ms));
    EXPECT_TRUE(m_warnings.empty());
    runUntil(OnMay(1, 12h + 59min + 30s + 10ms));  // the warning within 10 ms of its second
    EXPECT_EQ(m_warnings, std::vector<std::string>{"关机"});
    runUntil(OnMay(1, 12h + 59min + 59s + 990ms));
    EXPECT_EQ(fired(), 0u);
    runUntil(OnMay(1, 13h + 10ms));  // the action within 10 ms of its second
    EXPECT_EQ(fired(), 1u);

    // Three hours asleep: a safety check a minute, the warning and the target,
    // and nothing drawn or formatted for the hidden window.
    const int wakeups = m_timers.firedSince(armed);
    EXPECT_LE(wakeups, 3 * 60 + 3);
    EXPECT_GE(wakeups, 3 * 60 - 3);
    EXPECT_LE(mostWakeupsInAMinute(armed), 3);
    EXPECT_TRUE(m_view.calls.empty());
}

TEST_F(SleepingWatchersTest, NothingArmedAndHiddenWakesNothing) {
    start();
    hide();
    const milliseconds hidden = m_timers.now();
    runUntil(OnMay(1, 16h));
    EXPECT_EQ(m_timers.firedSince(hidden), 0);
    EXPECT_EQ(m_timers.armed(), 0);
}

// The tray's time left is refreshed by the watchers' checks while the clock
// sleeps, and is right whenever the user can look at it.
TEST_F(SleepingWatchersTest, TheTrayTipKeepsTheTimeLeftWhileHidden) {
    start();
    clockTime("12", "0");
    hide();
    for (milliseconds step = 0ms; step < 2h; step += 7s) {
        runUntil(kStart + step);
        ASSERT_EQ(m_view.trayIcon, std::optional(m_presenter->currentTrayTip()))
            << m_presenter->currentTrayTip();
    }
}

// Shown, the clock ticks each second but the tip's time left moves once a
// minute: the form is read for it only then, and the tip stays right.
TEST_F(SleepingWatchersTest, TheShownClockReadsTheFormForTheTipOnlyWhenItsMinuteChanges) {
    start();
    countdown("90");
    ASSERT_TRUE(m_view.shown);
    m_view.formReads = 0;
    for (milliseconds step = 0ms; step < 10min; step += 1s) {
        runUntil(kStart + step + 500ms);
        ASSERT_EQ(m_view.trayIcon, std::optional(m_presenter->currentTrayTip()))
            << m_presenter->currentTrayTip();
        m_view.formReads -= 1;  // currentTrayTip() above reads it too
    }
    // 600 ticks; in each of the ten minutes the watcher's safety check and its
    // refresh of the tip, and the tip's change of minute.
    EXPECT_LE(m_view.formReads, 3 * 10);

    // Another action chosen in the form changes nothing of the armed task: the
    // tip goes on naming the action it was armed with.
    m_view.form.action = 1;
    runUntil(kStart + 11min + 500ms);
    ASSERT_TRUE(m_view.trayIcon.has_value());
    EXPECT_EQ(m_view.trayIcon->rfind("关机 于 ", 0), 0u) << *m_view.trayIcon;
}

TEST_F(SleepingWatchersTest, ShowingTheWindowResumesTheClockAtOnceAndHidingStopsIt) {
    start();
    countdown("240");
    hide();
    m_view.calls.clear();
    runUntil(OnMay(1, 11h + 30s));
    EXPECT_TRUE(m_view.calls.empty());

    show();
    EXPECT_EQ(m_view.calls, std::vector<std::string>{"clock"});  // at once, not a second later
    EXPECT_EQ(m_view.timeText, "2024年5月1日11时0分30秒");
    EXPECT_EQ(m_state.lastClockReading, base::MakeDateTime(2024, 5, 1, 11, 0, 30));
    EXPECT_TRUE(m_view.animationRunning);
    runUntil(OnMay(1, 11h + 33s + 10ms));
    EXPECT_EQ(m_view.calls.size(), 4u);  // then every second
    EXPECT_EQ(m_view.timeText, "2024年5月1日11时0分33秒");

    hide();
    m_view.calls.clear();
    runUntil(OnMay(1, 11h + 10min));
    EXPECT_TRUE(m_view.calls.empty());
    EXPECT_FALSE(m_view.animationRunning);

    // Minimised where no tray shows, the window stays in the taskbar: nothing
    // to draw there either.
    show();
    m_view.tray = false;
    m_view.minimised = true;
    m_presenter->windowStateChanged();
    m_timers.settle();
    m_view.calls.clear();
    runUntil(OnMay(1, 11h + 20min));
    EXPECT_TRUE(m_view.calls.empty());
    m_view.minimised = false;
    m_presenter->windowStateChanged();
    ASSERT_FALSE(m_view.calls.empty());
    EXPECT_EQ(m_view.calls.front(), "clock");
}

// Started from the tray's window after hours hidden, arming counts from now,
// not from the moment the clock last ticked.
TEST_F(SleepingWatchersTest, ArmingAfterHoursHiddenCountsFromNow) {
    start();
    hide();
    runUntil(OnMay(1, 14h + 250ms));
    countdown("10");
    EXPECT_EQ(m_presenter->schedule().nextAction()->moment,
              base::MakeDateTime(2024, 5, 1, 14, 10, 0));
}

// --------------------------------------------- clock changes while asleep

TEST_F(SleepingWatchersTest, AClockSetForwardAcrossTheTargetWhileAsleep) {
    const struct {
        const char* name;
        bool countdown;            // a countdown of 180 minutes, or 13:00 by the clock
        milliseconds jump;         // the clock set forward at 12:58:30.250, from 10:00 armed
        bool announced;            // the system reported it
        std::size_t fired;         // by 13:05 wall / 3 h 5 min elapsed
        std::size_t missed;        // "已错过预定时间"
        milliseconds firedWithin;  // real time from the jump to the action
    } kCases[] = {
        // Announced: looked at at once, by the crossing rule.
        {"clock time, 100 s forward, told", false, 100s, true, 1, 0, 0ms},
        {"clock time, 2 h forward, told", false, 2h, true, 0, 1, 0ms},
        // Not announced: seen at the next safety check, within a minute, late by
        // up to that: past the grace, the target is told as missed.
        {"clock time, 100 s forward, untold", false, 100s, false, 1, 0, 60s},
        {"clock time, 2 h forward, untold", false, 2h, false, 0, 1, 60s},
        // A countdown counts elapsed time: the wall clock does not move it.
        {"countdown, 100 s forward, told", true, 100s, true, 0, 0, 0ms},
        {"countdown, 2 h forward, told", true, 2h, true, 0, 0, 0ms},
        {"countdown, 2 h forward, untold", true, 2h, false, 0, 0, 0ms},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        if (c.countdown) {
            countdown("180");
        } else {
            clockTime("13", "0");
        }
        hide();
        m_view.notices.clear();
        runUntil(OnMay(1, 12h + 58min + 30s + 250ms));
        const std::uint64_t bootAtJump = m_clock.msSinceBoot();
        if (c.announced) {
            m_clock.setLocalAnnounced(m_clock.localNow() + c.jump);
        } else {
            m_clock.setLocal(m_clock.localNow() + c.jump);
        }
        m_timers.advance(c.firedWithin);
        EXPECT_EQ(fired(), c.fired);
        EXPECT_EQ(missed(), c.missed);
        // Whatever the jump, nothing more happens, and a countdown fires at its
        // length: 3 h from 10:00:00, when its estimate was taken.
        runUntilBoot(bootAtJump + 89'750 - 10);
        EXPECT_EQ(fired(), c.fired);
        runUntilBoot(bootAtJump + 89'750 + 10);
        EXPECT_EQ(fired(), c.fired + (c.countdown ? 1 : 0));
        runUntilBoot(bootAtJump + 3'600'000);
        EXPECT_EQ(fired(), c.fired + (c.countdown ? 1 : 0));
        EXPECT_EQ(missed(), c.missed);
    }
}

TEST_F(SleepingWatchersTest, AClockSetBackAfterTheActionDoesNotRunItAgain) {
    for (const int repetition : {0, 1}) {
        SCOPED_TRACE(repetition);
        m_clock.setLocal(kStart);
        m_power = platform::FakePower{};
        start();
        clockTime("10", "5", repetition);
        hide();
        runUntil(OnMay(1, 10h + 5min + 1s));
        ASSERT_EQ(fired(), 1u);
        m_clock.setLocalAnnounced(OnMay(1, 10h + 4min));
        runUntil(OnMay(1, 10h + 8min));
        m_clock.setLocal(OnMay(1, 10h + 3min));  // and once more, untold
        runUntil(OnMay(1, 10h + 8min));
        EXPECT_EQ(fired(), 1u);
        EXPECT_EQ(missed(), 0u);
        if (repetition == 1) {
            m_presenter->cancelClicked();  // the task's markers go, for the next round
        }
    }
}

// ----------------------------------------------------------------- resume

TEST_F(SleepingWatchersTest, AResumeIsLookedAtOnceByTheCrossingRule) {
    const struct {
        const char* name;
        bool countdown;       // 10 minutes, or 10:10 by the clock
        milliseconds asleep;  // from 10:05:00.250
        std::size_t fired;
        std::size_t missed;
    } kCases[] = {
        {"clock time, 30 s after the target", false, 5min + 30s, 1, 0},
        {"clock time, 2 min after the target", false, 7min, 0, 1},
        {"countdown, 30 s after the target", true, 5min + 30s, 1, 0},
        {"countdown, 2 min after the target", true, 7min, 0, 1},
        {"countdown, woken before the target", true, 4min, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        if (c.countdown) {
            countdown("10");
        } else {
            clockTime("10", "10");
        }
        hide();
        runUntil(OnMay(1, 10h + 5min + 250ms));
        m_clock.suspend(c.asleep);  // told as it resumes: no timer has to run
        EXPECT_EQ(fired(), c.fired);
        EXPECT_EQ(missed(), c.missed);
        runUntil(OnMay(1, 11h));
        const bool stillDue = c.fired == 0 && c.missed == 0;
        EXPECT_EQ(fired(), c.fired + (stillDue ? 1 : 0));  // never fired late
        EXPECT_EQ(missed(), c.missed);
    }
}

// --------------------------------------------------- countdowns elapse

TEST_F(SleepingWatchersTest, ACountdownFiresAtItsLengthWhateverTheWallClockDoes) {
    const struct {
        const char* name;
        milliseconds step;  // the wall clock moved at 3 minutes in
        bool announced;
    } kCases[] = {
        {"30 s forward", 30s, true},
        {"60 s back", -60s, true},
        {"2 h forward", 2h, true},
        {"daylight saving ends (an hour back, untold)", -1h, false},
        {"daylight saving starts (an hour forward, untold)", 1h, false},
        {"60 s back, untold", -60s, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        hide();
        const std::uint64_t armedAt = m_clock.msSinceBoot();
        countdown("10");
        // The wall-clock estimate, as armed.
        EXPECT_EQ(m_state.scheduleTarget.hourText + ":" + m_state.scheduleTarget.minuteText + ":" +
                      m_state.scheduleTarget.secondText,
                  "10:10:0");
        runUntilBoot(armedAt + 3 * 60'000);
        if (c.announced) {
            m_clock.setLocalAnnounced(m_clock.localNow() + c.step);
        } else {
            m_clock.setLocal(m_clock.localNow() + c.step);
        }
        // The tray follows where the wall clock will stand at the end.
        EXPECT_EQ(m_presenter->schedule().nextAction()->moment,
                  base::CurrentDateTime(OnMay(1, 10h + 10min) + c.step));
        // Due 10 minutes after the moment its estimate was taken (10:00:00).
        runUntilBoot(armedAt + 10 * 60'000 - 250 - 10);
        EXPECT_EQ(fired(), 0u);
        EXPECT_TRUE(m_view.notices.empty());
        runUntilBoot(armedAt + 10 * 60'000 - 250 + 10);
        EXPECT_EQ(fired(), 1u);
        runUntilBoot(armedAt + 3 * 3'600'000);
        EXPECT_EQ(fired(), 1u);
        EXPECT_TRUE(m_view.notices.empty());
        EXPECT_EQ(m_state.scheduleTarget.minuteText, "10");  // the texts stay the estimate
    }
}

TEST_F(SleepingWatchersTest, PostponingACountdownMovesItsElapsedTarget) {
    start();
    m_view.form.warn = true;
    m_view.form.lead = "30";
    const std::uint64_t armedAt = m_clock.msSinceBoot();
    countdown("10");
    runUntilBoot(armedAt + 9 * 60'000 + 40'000);
    ASSERT_EQ(m_warnings, std::vector<std::string>{"关机"});
    m_clock.setLocal(m_clock.localNow() - 1h);  // untold
    m_presenter->schedule().postpone(minutes{5});
    EXPECT_EQ(m_presenter->schedule().nextAction()->moment,
              base::MakeDateTime(2024, 5, 1, 9, 15, 0));
    runUntilBoot(armedAt + 15 * 60'000 - 30'000 - 250 - 10);
    EXPECT_EQ(m_warnings, (std::vector<std::string>{"关机", "closed"}));
    runUntilBoot(armedAt + 15 * 60'000 - 30'000 - 250 + 10);
    EXPECT_EQ(m_warnings, (std::vector<std::string>{"关机", "closed", "关机"}));
    runUntilBoot(armedAt + 15 * 60'000 - 250 - 10);
    EXPECT_EQ(fired(), 0u);
    runUntilBoot(armedAt + 15 * 60'000 - 250 + 10);
    EXPECT_EQ(fired(), 1u);
}

// ------------------------------------------------------- daylight saving

// A daily task keeps the wall clock: on the day the clocks go back its time
// comes twice and it runs once; on the day they go forward its time never
// comes, and it runs at the first check after the gap, once. Neither change is
// reported by the system (the system clock itself does not move), so the
// safety checks see them, and the offset from UTC that moved with them tells
// them from a clock set by hand.
TEST_F(SleepingWatchersTest, ADailyTaskOnTheDaysTheClocksChange) {
    const struct {
        const char* name;
        std::chrono::year_month_day day;
        seconds offset;  // from UTC before the change
        const char* hour;
        const char* minute;
        milliseconds changeAt;  // the local time of the change
        seconds change;
        milliseconds runs;  // the local time the task runs that day
    } kCases[] = {
        {"Europe/Berlin, spring forward over 02:30", 2027y / March / 28d, 1h, "2", "30", 2h, 1h,
         3h + 1s + kTickSlack},
        {"Lord Howe, half an hour forward over 02:15", 2026y / October / 4d, 10h + 30min, "2", "15",
         2h, 30min, 2h + 30min + 1s + kTickSlack},
        {"Europe/Berlin, fall back over 02:30", 2027y / October / 31d, 2h, "2", "30", 3h, -1h,
         2h + 30min + kTickSlack},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const LocalMillis midnight{local_days{c.day}.time_since_epoch()};
        std::filesystem::remove(m_file.path());
        m_clock.setLocal(midnight + 1h + 250ms);
        m_clock.setUtcOffset(c.offset);
        m_power = platform::FakePower{};
        m_view = FakeMainView{};
        m_state = ProgramState{};
        start();
        clockTime(c.hour, c.minute, 1);
        hide();
        runUntil(midnight + c.changeAt);
        const std::size_t before = fired();
        m_clock.shiftZone(c.change);
        if (c.change > 0s) {
            EXPECT_EQ(before, 0u);
            m_timers.advance(c.runs - (c.changeAt + c.change) - 1ms);
            EXPECT_EQ(fired(), 0u);
            m_timers.advance(2ms);  // the first check after the gap
        }
        EXPECT_EQ(fired(), 1u);
        runUntil(midnight + 6h);
        EXPECT_EQ(fired(), 1u);
        EXPECT_EQ(missed(), 0u);
        // The next day runs as usual.
        runUntil(midnight + days{1} + std::chrono::hours{std::stoi(c.hour)} +
                 minutes{std::stoi(c.minute)} + 10ms);
        EXPECT_EQ(fired(), 2u);
        EXPECT_EQ(missed(), 0u);
        m_view.answers = {true};
        m_presenter->cancelClicked();
    }
}

// ------------------------------------------------------ the armed task

// What 启动 armed runs as it was armed: the repetition, the action, the warning
// and the time boxes changed afterwards change nothing of it, in the tray
// neither.
TEST_F(SleepingWatchersTest, AnArmedTaskHoldsWhatItWasArmedWith) {
    const struct {
        const char* name;
        TimingMode mode;
        int repetition;
    } kCases[] = {
        {"once by the clock", TimingMode::ClockTime, 0},
        {"daily", TimingMode::ClockTime, 1},
        {"weekly", TimingMode::ClockTime, 2},
        {"countdown", TimingMode::Countdown, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        m_warnings.clear();
        m_view.form.action = 0;  // 关机
        m_view.form.warn = true;
        m_view.form.lead = "30";
        if (c.mode == TimingMode::Countdown) {
            countdown("180");
        } else {
            clockTime("13", "0", c.repetition);
        }
        ASSERT_TRUE(m_view.boxes.empty());
        const LocalMillis target = OnMay(1, 13h);

        // Everything in the form changed after 启动.
        m_view.form.repetition = c.repetition == 0 ? 1 : 0;
        m_view.form.action = 1;  // 重启
        m_view.form.warn = false;
        m_view.form.lead = "5";
        m_view.form.hour = "15";
        m_view.form.countdownMinutes = "1";
        m_view.form.mode = TimingMode::AfterBoot;
        runUntil(OnMay(1, 11h));
        EXPECT_EQ(m_presenter->currentTrayTip().rfind("关机 于 ", 0), 0u)
            << m_presenter->currentTrayTip();

        runUntil(target - 30s + 10ms);
        EXPECT_EQ(m_warnings, std::vector<std::string>{"关机"});
        runUntil(target - 10ms);
        EXPECT_EQ(fired(), 0u);
        runUntil(target + 10ms);
        ASSERT_EQ(fired(), 1u);
        EXPECT_EQ(m_power.requests().front().request, platform::PowerRequest::PowerOff);
        runUntil(OnMay(1, 16h));
        EXPECT_EQ(fired(), 1u);
        EXPECT_EQ(missed(), 0u);
        if (c.repetition != 0) {
            m_view.answers = {true};
            m_presenter->cancelClicked();
        }
    }
}

// 取消 while the warning counts closes the warning: it would count down to an
// action that no longer comes. Kept after the question, the warning stays.
TEST_F(SleepingWatchersTest, CancelClosesTheWarningOfTheCancelledTask) {
    const struct {
        const char* name;
        int repetition;
        bool answer;  // to "是否取消每日定时任务？"
        std::vector<std::string> warnings;
        std::size_t fired;
    } kCases[] = {
        {"once", 0, true, {"关机", "closed"}, 0},
        {"daily, cancelled", 1, true, {"关机", "closed"}, 0},
        {"daily, kept", 1, false, {"关机"}, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_file.path());
        startAfresh();
        m_warnings.clear();
        m_view.form.warn = true;
        m_view.form.lead = "30";
        clockTime("10", "5", c.repetition);
        runUntil(OnMay(1, 10h + 4min + 40s));
        ASSERT_EQ(m_warnings, std::vector<std::string>{"关机"});
        m_view.answers = {c.answer};
        m_presenter->cancelClicked();
        EXPECT_EQ(m_warnings, c.warnings);
        runUntil(OnMay(1, 10h + 6min));
        EXPECT_EQ(fired(), c.fired);
        if (c.repetition != 0 && !c.answer) {
            m_view.answers = {true};
            m_presenter->cancelClicked();
        }
    }
}

// A lead longer than the time left opens the warning at once, for every kind
// of task, counting the time that is left: it reaches 0 as the action is asked
// for.
TEST_F(SleepingWatchersTest, AWarningIsNeverSkippedAndCountsTheTimeLeft) {
    const struct {
        const char* name;
        TimingMode mode;
        int repetition;
    } kCases[] = {
        {"clock time", TimingMode::ClockTime, 0},
        {"daily", TimingMode::ClockTime, 1},
        {"after boot", TimingMode::AfterBoot, 0},
        {"countdown", TimingMode::Countdown, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        m_warnings.clear();
        m_untilAction.clear();
        runUntil(OnMay(1, 10h + 40s + 250ms));  // 20 s before 10:01:00
        m_view.form.warn = true;
        m_view.form.lead = "30";
        m_view.form.mode = c.mode;
        m_view.form.repetition = c.repetition;
        m_view.form.date = base::MakeDateTime(2024, 5, 1, 0, 0, 0);
        m_view.form.hour = "10";
        m_view.form.minute = "1";
        m_view.form.second = "0";
        m_view.form.bootHours = "1";  // the machine started at 09:00:00
        m_view.form.bootMinutes = "1";
        m_view.form.countdownSeconds = "20";
        m_presenter->startClicked();
        ASSERT_TRUE(m_view.boxes.empty()) << m_view.boxes.front().text;
        const milliseconds armed = m_timers.now();

        m_timers.advance(kTickSlack);  // at once: the first check after arming
        ASSERT_EQ(m_warnings, std::vector<std::string>{"关机"});
        ASSERT_EQ(m_untilAction.size(), 1u);
        // 19.75 s were left at 启动; the window opens with 20 on it.
        EXPECT_EQ(m_untilAction.front(), 19'750ms - kTickSlack);
        EXPECT_EQ((m_untilAction.front().count() + 999) / 1000, 20);

        // Its count ends (shows 0) when the action is asked for.
        const milliseconds zero = armed + kTickSlack + m_untilAction.front();
        m_timers.advance(zero - m_timers.now() - 1ms);
        EXPECT_EQ(fired(), 0u);
        m_timers.advance(kTickSlack + 1ms);
        EXPECT_EQ(fired(), 1u);
        EXPECT_EQ(m_warnings.size(), 1u);
        if (c.repetition != 0) {
            m_view.answers = {true};
            m_presenter->cancelClicked();
        }
    }
}

// After a restart that re-armed a saved task the form shows that task, its
// timing choice selected: 启动 from there arms the same task again.
TEST_F(SleepingWatchersTest, ARestartShowsTheRearmedTaskInTheForm) {
    for (const int repetition : {1, 2}) {
        SCOPED_TRACE(repetition);
        std::filesystem::remove(m_file.path());
        m_state = ProgramState{};
        startAfresh();
        m_view.form.action = 1;
        clockTime("13", "5", repetition);
        m_view.form.second = "0";

        m_state = ProgramState{};
        startAfresh();  // the next start of the program
        ASSERT_TRUE(m_presenter->schedule().repeatRunning());
        EXPECT_EQ(m_view.form.mode, TimingMode::ClockTime);
        EXPECT_EQ(m_view.form.repetition, repetition);
        EXPECT_EQ(m_view.form.date, base::MakeDateTime(2024, 5, 1, 0, 0, 0));
        EXPECT_EQ(m_view.form.hour + ":" + m_view.form.minute + ":" + m_view.form.second, "13:5:0");
        EXPECT_EQ(m_view.form.action, 1);

        const auto before = m_presenter->schedule().repeatTask();
        m_presenter->startClicked();
        EXPECT_EQ(m_presenter->schedule().repeatTask(), before);
        m_view.answers = {true};
        m_presenter->cancelClicked();
    }
}

// 取消本次 and 推迟5分钟 of a daily or weekly occurrence hold across a restart
// of the program before its time; once its time has passed, nothing of it is
// kept.
TEST_F(SleepingWatchersTest, ASkippedOrPostponedOccurrenceStaysSoAcrossARestart) {
    const struct {
        const char* name;
        int repetition;
        bool postpone;  // 推迟5分钟, or 取消本次
        LocalMillis runs;
    } kCases[] = {
        {"daily, skipped", 1, false, OnMay(2, 13h)},
        {"daily, put off", 1, true, OnMay(1, 13h + 5min)},
        {"weekly, skipped", 2, false, OnMay(8, 13h)},
        {"weekly, put off", 2, true, OnMay(1, 13h + 5min)},
    };
    const std::filesystem::path kept = m_dir / "velmora-occurrences.txt";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_file.path());
        m_state = ProgramState{};
        startAfresh();
        clockTime("13", "0", c.repetition);
        runUntil(OnMay(1, 12h));
        if (c.postpone) {
            m_presenter->schedule().postpone(minutes{5});
        } else {
            m_presenter->schedule().cancelThisOccurrence();
        }
        EXPECT_TRUE(std::filesystem::exists(kept));

        // The program ends and starts again before the time.
        m_presenter.reset();
        m_state = ProgramState{};
        m_view = FakeMainView{};
        start();
        ASSERT_TRUE(m_presenter->schedule().repeatRunning());
        EXPECT_EQ(m_presenter->schedule().nextAction()->moment, base::CurrentDateTime(c.runs));
        runUntil(c.runs - 10ms);
        EXPECT_EQ(fired(), 0u);
        runUntil(c.runs + 10ms);
        EXPECT_EQ(fired(), 1u);
        EXPECT_EQ(missed(), 0u);

        // Passed, the change is stale: the next start drops it.
        m_presenter.reset();
        m_state = ProgramState{};
        start();
        EXPECT_FALSE(std::filesystem::exists(kept));
        m_view.answers = {true};
        m_presenter->cancelClicked();
    }
}

// ------------------------------------------------------- midnight's hour

// 0 is the first hour of the day: a task for 00:53 runs at 00:53, not at
// 01:53, once, daily, and after a restart from its record.
TEST_F(SleepingWatchersTest, MidnightsHourIsAnHour) {
    for (const int repetition : {0, 1}) {
        SCOPED_TRACE(repetition);
        startAfresh();
        m_view.form.mode = TimingMode::ClockTime;
        m_view.form.date = base::MakeDateTime(2024, 5, 2, 0, 0, 0);
        m_view.form.hour = "0";
        m_view.form.minute = "53";
        m_view.form.second = "0";
        m_view.form.repetition = repetition;
        m_presenter->startClicked();
        ASSERT_TRUE(m_view.boxes.empty()) << m_view.boxes.front().text;
        runUntil(OnMay(2, 52min + 59s + 990ms));
        EXPECT_EQ(fired(), 0u);
        runUntil(OnMay(2, 53min + 10ms));
        EXPECT_EQ(fired(), 1u);
        runUntil(OnMay(2, 2h));
        EXPECT_EQ(fired(), 1u);
        if (repetition == 1) {
            m_view.answers = {true};
            m_presenter->cancelClicked();
        }
    }

    // A record of an earlier session with hour "0" and its daily marker set.
    const std::vector<std::pair<int, const char*>> kRecord = {
        {1, "0"},  {2, "1"},  {3, "0"}, {16, "2024年4月30日"}, {17, "0"}, {18, "30"},
        {19, "0"}, {20, "1"}, {21, "0"}};
    for (const auto& [slot, value] : kRecord) {
        m_file.writeValue("配置" + std::to_string(slot), "配置", value);
    }
    m_state = ProgramState{};
    startAfresh();
    ASSERT_TRUE(m_presenter->schedule().repeatRunning());
    runUntil(OnMay(2, 29min + 59s + 990ms));
    EXPECT_EQ(fired(), 0u);
    runUntil(OnMay(2, 30min + 10ms));
    EXPECT_EQ(fired(), 1u);
}

// ------------------------------------------------------- weekly tasks

// 每周定时 with the date box on today: a time still ahead runs today and then
// every 7 days; a time already past runs first in 7 days. A record of an
// earlier session comes back at its next occurrence on its weekday.
TEST_F(SleepingWatchersTest, AWeeklyTaskStartsOnItsDay) {
    const struct {
        const char* name;
        const char* hour;
        bool fromRecord;  // re-armed at start from a record dated today
        LocalMillis first;
    } kCases[] = {
        {"armed for later today", "13", false, OnMay(1, 13h)},
        {"armed for a time past today", "9", false, OnMay(8, 9h)},
        {"a record dated today, restarted before its time", "12", true, OnMay(1, 12h)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_file.path());
        m_state = ProgramState{};
        if (c.fromRecord) {
            const std::vector<std::pair<int, std::string>> kRecord = {
                {1, "0"},  {2, "2"},  {3, "0"}, {16, "2024年5月1日"}, {17, c.hour}, {18, "0"},
                {19, "0"}, {20, "0"}, {21, "2"}};
            for (const auto& [slot, value] : kRecord) {
                m_file.writeValue("配置" + std::to_string(slot), "配置", value);
            }
            startAfresh();
            ASSERT_TRUE(m_presenter->schedule().repeatRunning());
        } else {
            startAfresh();
            clockTime(c.hour, "0", 2);
        }
        hide();
        runUntil(c.first - 10ms);
        EXPECT_EQ(fired(), 0u);
        runUntil(c.first + 10ms);
        EXPECT_EQ(fired(), 1u);
        runUntil(c.first + days{7} - 10ms);
        EXPECT_EQ(fired(), 1u);
        runUntil(c.first + days{7} + 10ms);
        EXPECT_EQ(fired(), 2u);
        EXPECT_EQ(missed(), 0u);
        m_view.answers = {true};
        m_presenter->cancelClicked();
    }
}

// ------------------------------------------------------------- lifetimes

TEST_F(SleepingWatchersTest, WorkQueuedByADestroyedPresenterNeverRuns) {
    start();
    m_view.minimised = true;
    m_presenter->windowStateChanged();  // hides into the tray a turn later
    m_presenter.reset();
    m_timers.settle();
    EXPECT_TRUE(m_view.shown);

    // A recorded task whose time cannot be read is told a turn later.
    m_file.writeValue("配置1", "配置", "8");
    m_file.writeValue("配置20", "配置", "1");
    m_view = FakeMainView{};
    m_state = ProgramState{};
    m_presenter =
        std::make_unique<MainPresenter>(m_view, m_services, m_state, SchedulePresenter::Warning{});
    m_presenter->start();
    m_presenter.reset();
    m_timers.settle();
    EXPECT_TRUE(m_view.notices.empty());
}

}  // namespace
}  // namespace velmora::presenter
