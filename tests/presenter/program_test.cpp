// The program as every entry point composes it, on fake views and fake
// services: what ties the presenters together, as the user meets it. A task
// armed in the main window opens the warning window, whose choices are the
// schedule's; the system's word of a clock set or a resume reaches the
// watchers; another copy of the program brings the window forward. No
// toolkit, no waiting.

#include "presenter/program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "persist/profile_file.h"
#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_power.h"
#include "presenter/fake/fake_main_view.h"
#include "presenter/fake/fake_timers.h"
#include "presenter/fake/fake_warning_views.h"
#include "tests/support/test_support.h"

namespace velmora::presenter {
namespace {

using namespace std::chrono;
using platform::FakePower;
using platform::LocalMillis;
using platform::PowerRequest;
using schedule::TimingMode;

LocalMillis OnMay(unsigned day, milliseconds timeOfDay) {
    return LocalMillis{local_days{2024y / May / std::chrono::day{day}}.time_since_epoch()} +
           timeOfDay;
}

// 2024-05-01 10:00:00.250; the machine has run for an hour.
const LocalMillis kStart = OnMay(1, 10h + 250ms);

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
    }

    // The program composed and started, as an entry point does it.
    Program& start(seconds postponeStep = SchedulePresenter::kPostpone) {
        m_program = std::make_unique<Program>(
            Services{m_clock, m_file, m_autostart, m_power, "/opt/velmora/velmora", m_timers},
            m_clock, m_view, m_warnings, ProgramState{}, postponeStep);
        m_program->start();
        m_timers.settle();
        return *m_program;
    }

    // What the user does in the main window, as the view reports it.
    MainViewListener& user() {
        EXPECT_NE(m_view.listener, nullptr);
        return *m_view.listener;
    }

    // A countdown of `length` seconds, 关机, warned `lead` seconds ahead.
    void armCountdown(const char* length, const char* lead) {
        m_view.form.mode = TimingMode::Countdown;
        m_view.form.countdownHours = "0";
        m_view.form.countdownMinutes = "0";
        m_view.form.countdownSeconds = length;
        m_view.form.action = 0;
        m_view.form.repetition = 0;
        m_view.form.warn = true;
        m_view.form.lead = lead;
        user().startClicked();
    }

    // Time passes to the moment (its second, 250 ms in), as the event loop would
    // run the timers on the way.
    void runUntil(LocalMillis until) {
        m_timers.advance(duration_cast<milliseconds>(until + 250ms - m_clock.localNow()));
    }

    std::vector<FakePower::Request> powerOff() const { return {{PowerRequest::PowerOff, false}}; }

    velmora::testing::TempDir m_dir;
    const persist::ProfileFile m_file{m_dir / "delp.ini"};
    platform::FakeClock m_clock{kStart, 3'600'000};
    FakeTimers m_timers{m_clock};
    platform::FakeAutostart m_autostart;
    FakePower m_power;
    FakeMainView m_view;
    FakeWarningViews m_warnings;
    std::unique_ptr<Program> m_program;
};

TEST_F(ProgramTest, TheMainViewReportsToTheProgramForItsWholeLife) {
    Program& program = start();
    EXPECT_EQ(m_view.listener, &program.main());
    EXPECT_TRUE(m_view.shown);
    m_program.reset();
    EXPECT_EQ(m_view.listener, nullptr);
}

TEST_F(ProgramTest, ACountdownArmedInTheWindowOpensTheWarningWhoseCancelEndsTheTask) {
    Program& program = start();
    armCountdown("5", "2");
    runUntil(OnMay(1, 10h + 2s));
    EXPECT_TRUE(m_warnings.made.empty());
    runUntil(OnMay(1, 10h + 3s));  // two seconds before the action
    FakeWarningView* warning = m_warnings.open();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->shown);
    EXPECT_EQ(warning->firstLine, "距离 关机 还有");
    EXPECT_EQ(warning->secondsText, "2");
    EXPECT_TRUE(program.warning().isOpen());

    warning->clickCancel();  // 取消本次
    EXPECT_TRUE(warning->closed);
    EXPECT_FALSE(program.warning().isOpen());
    EXPECT_FALSE(program.main().schedule().nextAction());
    runUntil(OnMay(1, 10h + 10s));
    EXPECT_TRUE(m_power.requests().empty());
    EXPECT_EQ(m_warnings.made.size(), 1u);
    EXPECT_EQ(warning->callsAfterClosing, 0);
}

TEST_F(ProgramTest, TheWarningsPostponePutsTheActionOffByTheProgramsStep) {
    start(10s);
    armCountdown("5", "2");
    runUntil(OnMay(1, 10h + 3s));
    FakeWarningView* warning = m_warnings.open();
    ASSERT_NE(warning, nullptr);

    warning->clickPostpone();  // 推迟5分钟, 10 s in this program
    EXPECT_TRUE(warning->closed);
    runUntil(OnMay(1, 10h + 12s));
    EXPECT_TRUE(m_power.requests().empty());
    EXPECT_EQ(m_warnings.made.size(), 1u);
    // It warns again two seconds before the action's new moment, and the
    // action follows.
    runUntil(OnMay(1, 10h + 13s));
    ASSERT_EQ(m_warnings.made.size(), 2u);
    EXPECT_NE(m_warnings.open(), nullptr);
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(1, 10h + 15s));
    EXPECT_EQ(m_power.requests(), powerOff());
}

TEST_F(ProgramTest, TheWatchersHearOfAClockSetOrAResumeAtOnce) {
    const struct {
        const char* name;
        void (*change)(platform::FakeClock&);  // from 10:29:30.250, past 10:30:00
    } kCases[] = {
        {"the clock set forward",
         [](platform::FakeClock& clock) { clock.setLocalAnnounced(OnMay(1, 10h + 30min + 10s)); }},
        {"a resume", [](platform::FakeClock& clock) { clock.suspend(40s); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_clock.setLocal(kStart);
        m_clock.setMsSinceBoot(3'600'000);
        m_power = FakePower{};
        m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
        start();
        m_view.form.mode = TimingMode::ClockTime;
        m_view.form.hour = "10";
        m_view.form.minute = "30";
        m_view.form.second = "0";
        m_view.form.repetition = 0;
        m_view.form.action = 0;
        m_view.form.warn = false;
        user().startClicked();
        runUntil(OnMay(1, 10h + 29min + 30s));
        ASSERT_TRUE(m_power.requests().empty());
        // Told by the system: the watcher looks at once, no timer has to run.
        c.change(m_clock);
        EXPECT_EQ(m_power.requests(), powerOff());
        m_program.reset();
    }
}

TEST_F(ProgramTest, NoWordOfTimeReachesTheProgramBeforeItStartsOrAfterItEnds) {
    m_program = std::make_unique<Program>(
        Services{m_clock, m_file, m_autostart, m_power, "/opt/velmora/velmora", m_timers}, m_clock,
        m_view, m_warnings, ProgramState{});
    // Before the creation sequence there is no tray icon to tell anything.
    m_clock.setLocalAnnounced(OnMay(1, 11h));
    EXPECT_TRUE(m_view.calls.empty());
    EXPECT_FALSE(m_view.trayIcon);
    m_program->start();
    EXPECT_TRUE(m_view.trayIcon);
    m_program.reset();
    m_view.calls.clear();
    m_clock.setLocalAnnounced(OnMay(1, 12h));
    EXPECT_TRUE(m_view.calls.empty());
}

TEST_F(ProgramTest, AnotherCopyBringsTheWindowForward) {
    const struct {
        const char* name;
        void (*into)(FakeMainView&, MainViewListener&);  // the window's state when it is asked
        int restorations;                                // back as from the tray
        int broughtForward;                              // raised where it is
    } kCases[] = {
        {"shown", [](FakeMainView&, MainViewListener&) {}, 0, 1},
        {"hidden in the tray",
         [](FakeMainView&, MainViewListener& user) { user.trayClicked(TrayClick::Double, false); },
         1, 0},
        {"minimised", [](FakeMainView& view, MainViewListener&) { view.minimised = true; }, 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_view = FakeMainView{};
        Program& program = start();
        c.into(m_view, user());
        const int restorationsBefore = m_view.restorations;
        program.anotherCopyStarted();
        EXPECT_EQ(m_view.restorations - restorationsBefore, c.restorations);
        EXPECT_EQ(m_view.broughtForward, c.broughtForward);
        EXPECT_TRUE(m_view.shown);
        EXPECT_FALSE(m_view.minimised);
        // Shown again, the window's clock and animation run.
        EXPECT_TRUE(m_view.animationRunning);
        m_view.calls.clear();
        m_timers.advance(1s);
        EXPECT_EQ(m_view.calls, std::vector<std::string>{"clock"});
        m_program.reset();
    }
}

TEST_F(ProgramTest, AWarningStillOpenClosesWithTheProgram) {
    start();
    armCountdown("30", "10");
    runUntil(OnMay(1, 10h + 20s));
    FakeWarningView* warning = m_warnings.open();
    ASSERT_NE(warning, nullptr);
    m_program.reset();
    EXPECT_TRUE(warning->closed);
    EXPECT_EQ(warning->callsAfterClosing, 0);
}

}  // namespace
}  // namespace velmora::presenter
