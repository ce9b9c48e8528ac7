// The main window's behaviour with a fake view, fake services and timers on
// virtual time: the start-up sequence, the clock, the buttons, the watchers,
// the tray and the end of the program. No toolkit, no waiting.

#include "presenter/main_presenter.h"

#include <gtest/gtest.h>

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
#include "tests/support/test_support.h"

namespace velmora::presenter {
namespace {

using namespace std::chrono;
using platform::FakePower;
using platform::LocalMillis;
using platform::PowerRequest;
using platform::PowerResult;
using schedule::RepeatKind;
using schedule::TimingMode;

LocalMillis Local(year_month_day date, milliseconds timeOfDay) {
    return LocalMillis{local_days{date}.time_since_epoch()} + timeOfDay;
}

LocalMillis OnMay(unsigned day, milliseconds timeOfDay) {
    return Local(2024y / May / std::chrono::day{day}, timeOfDay);
}

// 2024-05-01 10:00:00.250, a Wednesday; the machine has run for an hour.
const LocalMillis kStart = OnMay(1, 10h + 250ms);
const char* const kProgram = "/opt/velmora/velmora";

// The boxes as the window is designed, before any settings are restored.
MainForm DesignedForm() {
    MainForm form;
    form.hour = "12";
    form.minute = "12";
    form.second = "12";
    form.repetition = -1;
    form.action = -1;
    return form;
}

class MainPresenterTest : public ::testing::Test {
protected:
    // A start of the program: a fresh window and state, the same file, clock and
    // logon entries.
    MainPresenter& start() {
        // The event loop turns before the program ends: work the old presenters queued with
        // later() runs while they still exist (they capture themselves), not after.
        m_timers.settle();
        m_presenter.reset();
        m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
        m_state = std::make_unique<ProgramState>();
        m_view = FakeMainView{};
        m_view.form = DesignedForm();
        m_presenter = std::make_unique<MainPresenter>(
            m_view, m_services, *m_state,
            SchedulePresenter::Warning{[this](const std::string& action, milliseconds untilAction) {
                                           // The whole seconds left, as the window shows them.
                                           m_warnings.push_back(
                                               action + " " +
                                               std::to_string((untilAction.count() + 999) / 1000));
                                       },
                                       [this] { m_warnings.push_back("closed"); }, m_postponeStep});
        m_presenter->start();
        m_timers.settle();
        return *m_presenter;
    }
    SchedulePresenter& schedule() { return m_presenter->schedule(); }

    void countdown(const char* seconds) {
        m_view.form.mode = TimingMode::Countdown;
        m_view.form.countdownSeconds = seconds;
    }
    // The clock-time boxes and the repetition: 1 daily, 2 weekly.
    void clockTime(const char* hour, const char* minute, const char* second, int repetition) {
        m_view.form.mode = TimingMode::ClockTime;
        m_view.form.hour = hour;
        m_view.form.minute = minute;
        m_view.form.second = second;
        m_view.form.repetition = repetition;
    }
    // Time passes to the moment (its second, 250 ms in), as the event loop would
    // run the timers on the way.
    void runUntil(LocalMillis until) {
        m_timers.advance(duration_cast<milliseconds>(until + 250ms - m_clock.localNow()));
    }
    std::string slot(int number) const {
        return m_file.readValue("配置" + std::to_string(number), "配置");
    }
    std::vector<FakePower::Request> timed(PowerRequest request, int count = 1) const {
        return std::vector<FakePower::Request>(count, {request, false});
    }
    // A settings file as an earlier session left it: skin 8, 关机, no warning, the
    // date box on 2024-05-01, and the repeat record in slots 16 to 21.
    void writeSettings(const std::vector<std::string>& repeatRecord) {
        m_file.writeValue("配置1", "配置", "8");
        m_file.writeValue("配置2", "配置", "1");
        m_file.writeValue("配置3", "配置", "0");
        m_file.writeValue("配置4", "配置", "假");
        m_file.writeValue("配置5", "配置", "30");
        m_file.writeValue("配置7", "配置", "2024年5月1日");
        for (std::size_t i = 0; i < repeatRecord.size(); ++i) {
            m_file.writeValue("配置" + std::to_string(16 + i), "配置", repeatRecord[i]);
        }
    }

    velmora::testing::TempDir m_dir;
    const persist::ProfileFile m_file{m_dir / "delp.ini"};
    platform::FakeClock m_clock{kStart, 3'600'000};
    FakeTimers m_timers{m_clock};
    platform::FakeAutostart m_autostart;
    FakePower m_power;
    Services m_services{m_clock, m_file, m_autostart, m_power, kProgram, m_timers};
    std::vector<std::string> m_warnings;
    std::chrono::seconds m_postponeStep = SchedulePresenter::kPostpone;
    FakeMainView m_view;
    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<MainPresenter> m_presenter;
};

// ------------------------------------------------------------------ start-up

TEST_F(MainPresenterTest, FirstStartShowsTheDefaults) {
    start();
    EXPECT_EQ(m_view.caption, "Velmora 原创By: Quorin");
    EXPECT_EQ(m_view.skinningStarts, 1);
    EXPECT_FALSE(m_state->settingsFoundAtStart);
    EXPECT_EQ(m_view.skins, std::vector<int>{kDefaultSkin});
    EXPECT_EQ(m_state->skinNumber, kDefaultSkin);
    EXPECT_EQ(m_view.form.date, base::MakeDateTime(2024, 5, 1, 0, 0, 0));
    EXPECT_EQ(m_view.form.action, 0);
    EXPECT_EQ(m_view.form.repetition, 0);
    EXPECT_EQ(m_view.form.lead, "30");
    EXPECT_EQ(m_view.form.hour, "12");  // design texts stay
    // The clock's first tick ran before the window showed.
    EXPECT_EQ(m_view.timeText, "2024年5月1日10时");
    EXPECT_EQ(m_view.uptimeText, "1 时 0 分");
    EXPECT_EQ(m_state->lastClockReading, base::MakeDateTime(2024, 5, 1, 10, 0, 0));
    EXPECT_EQ(m_view.weekdayText, "星期三");
    EXPECT_FALSE(m_view.lunarText.empty());
    EXPECT_TRUE(m_view.centred);
    EXPECT_EQ(m_view.trayIcon, std::optional<std::string>("Tarnvel"));
    EXPECT_TRUE(m_view.animationRunning);
    EXPECT_TRUE(m_view.notices.empty());
    EXPECT_FALSE(std::filesystem::exists(m_file.path()));  // nothing written at start
}

TEST_F(MainPresenterTest, SavedSettingsComeBackThroughTheBoxRules) {
    start();
    m_view.form.action = 3;
    m_view.form.warn = true;
    m_view.form.lead = "10";
    m_view.form.hour = "24";     // a hand-edited file's hour: the box shows 0
    m_view.form.minute = "75";   // and 0 for a minute above 59
    m_presenter->skinClicked();  // 9
    m_presenter->saveClicked();
    start();
    EXPECT_TRUE(m_state->settingsFoundAtStart);
    EXPECT_EQ(m_view.skins, std::vector<int>{9});
    EXPECT_EQ(m_view.form.action, 3);
    EXPECT_TRUE(m_view.form.warn);
    EXPECT_EQ(m_view.form.lead, "10");
    EXPECT_EQ(m_view.form.hour, "0");
    EXPECT_EQ(m_view.form.minute, "0");
}

TEST_F(MainPresenterTest, StartUpRunsItsStepsInOrder) {
    // The caption first; the skinning library before any skin; the settings
    // (with their skin) before the re-arm, which needs them, and before the
    // clock; the tray icon before the window is first shown.
    start();
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"caption", "skinning", "skin 8", "form",
                                                      "calendar", "clock", "tray", "shown"}));
    m_presenter->saveClicked();
    m_view.form.mode = TimingMode::ClockTime;
    m_view.form.repetition = 1;
    m_view.form.hour = "22";
    m_view.form.minute = "0";
    m_view.form.second = "0";
    m_presenter->startClicked();
    start();
    EXPECT_EQ(
        std::vector<std::string>(m_view.calls.begin(), m_view.calls.begin() + 6),
        // The re-arm shows its task in the form.
        (std::vector<std::string>{"caption", "skinning", "form", "skin 8", "form", "calendar"}));
    EXPECT_TRUE(schedule().repeatRunning());  // re-armed before the clock's first tick
}

TEST_F(MainPresenterTest, NoTimerRunsBeforeTheStart) {
    m_state = std::make_unique<ProgramState>();
    m_presenter =
        std::make_unique<MainPresenter>(m_view, m_services, *m_state, SchedulePresenter::Warning{});
    EXPECT_EQ(m_timers.armed(), 0);
    EXPECT_EQ(m_state->lastClockReading, 0.0);
    m_presenter->start();
    EXPECT_EQ(m_timers.armed(), 1);  // the clock; the watchers wait for a task
    EXPECT_NE(m_state->lastClockReading, 0.0);
}

// ----------------------------------------------------------------- the clock

// Each tick shows the moment and the uptime and is armed for just after the
// next wall-clock second.
TEST_F(MainPresenterTest, ClockTicksShowTheMomentAndTheUptime) {
    const struct {
        const char* name;
        LocalMillis local;
        std::uint64_t uptimeMs;
        const char* timeText;
        const char* uptimeText;
        milliseconds delay;  // until the next tick
    } kCases[] = {
        {"a quarter into a second", Local(2024y / May / 1, 8h + 5min + 9s + 250ms), 5'025'000,
         "2024年5月1日8时5分9秒", "1 时 23 分", 755ms},
        {"end of a second and of the year", Local(2024y / December / 31, 23h + 59min + 59s + 999ms),
         86'399'999, "2024年12月31日23时59分59秒", "23 时 59 分", 6ms},
        {"on the second, midnight", Local(2024y / February / 29, 0ms), 0, "2024年2月29日",
         "0 时 0 分", 1005ms},
        {"uptime at the top of 32 bits", Local(2024y / May / 1, 12h), 4'294'967'295ULL,
         "2024年5月1日12时", "1193 时 2 分", 1005ms},
        {"uptime wrapped past 32 bits", Local(2024y / May / 1, 12h), 4'294'967'296ULL + 60'000,
         "2024年5月1日12时", "0 时 1 分", 1005ms},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_clock.setLocal(c.local);
        m_clock.setMsSinceBoot(c.uptimeMs);
        start();
        EXPECT_EQ(m_view.timeText, c.timeText);
        EXPECT_EQ(m_view.uptimeText, c.uptimeText);
        const auto since = floor<seconds>(c.local) - local_days{1899y / December / 30};
        EXPECT_NEAR(m_state->lastClockReading, static_cast<double>(since.count()) / 86400.0,
                    0.5 / 86400);
        m_view.calls.clear();
        m_timers.advance(c.delay - 1ms);
        EXPECT_TRUE(m_view.calls.empty());
        m_timers.advance(1ms);
        EXPECT_EQ(m_view.calls, std::vector<std::string>{"clock"});
    }
}

TEST_F(MainPresenterTest, ClockTicksJustAfterEachWallSecond) {
    start();
    m_timers.advance(750ms);  // 10:00:01.000: not yet
    EXPECT_EQ(m_view.timeText, "2024年5月1日10时");
    m_timers.advance(5ms);  // the tick lands 5 ms into the second
    EXPECT_EQ(m_view.timeText, "2024年5月1日10时0分1秒");
    m_timers.advance(60s);
    EXPECT_EQ(m_view.timeText, "2024年5月1日10时1分1秒");
    EXPECT_EQ(m_view.uptimeText, "1 时 1 分");
    EXPECT_EQ(m_state->lastClockReading, base::MakeDateTime(2024, 5, 1, 10, 1, 1));
}

// --------------------------------------------------------------- the buttons

TEST_F(MainPresenterTest, ClearSkinExitAndClose) {
    start();
    m_view.form.minute = "30";
    m_presenter->clearClicked();
    EXPECT_EQ((std::vector<std::string>{m_view.form.hour, m_view.form.minute, m_view.form.second}),
              (std::vector<std::string>{"0", "0", "0"}));

    m_state->skinNumber = 33;
    m_presenter->skinClicked();
    m_presenter->skinClicked();
    EXPECT_EQ(m_view.skins, (std::vector<int>{kDefaultSkin, 1, 2}));
    EXPECT_EQ(NextSkinNumber(-5), -4);  // a hand-edited number climbs a click at a time

    m_presenter->exitClicked();
    EXPECT_EQ(m_view.exitCodes, std::vector<int>{0});
    EXPECT_FALSE(m_view.trayIcon.has_value());
    m_presenter->closeRequested();
    m_presenter->closeRequested();  // the program ends once
    EXPECT_EQ(m_view.exitCodes, std::vector<int>{0});
    // A move of the closed window does not bring the tray icon back.
    m_presenter->windowStateChanged();
    EXPECT_FALSE(m_view.trayIcon.has_value());
}

TEST_F(MainPresenterTest, ClosingWhileAWarningCountsEndsTheTask) {
    start();
    countdown("10");
    m_view.form.warn = true;
    m_view.form.lead = "5";
    m_presenter->startClicked();
    runUntil(OnMay(1, 10h + 5s));
    ASSERT_EQ(m_warnings, std::vector<std::string>{"关机 5"});
    m_presenter->closeRequested();
    EXPECT_EQ(m_view.exitCodes, std::vector<int>{0});
}

// Every way out of the program, as the view reports it.
struct LeavingWay {
    const char* name;
    void (*leave)(MainPresenter&);
};
const LeavingWay kLeavingWays[] = {
    {"退出", [](MainPresenter& p) { p.exitClicked(); }},
    {"the close button, Alt+F4, Esc", [](MainPresenter& p) { p.closeRequested(); }},
    {"the tray's 退出", [](MainPresenter& p) { p.trayMenuChosen(TrayChoice::Exit); }},
};

TEST_F(MainPresenterTest, LeavingWithATaskArmedAsksFirst) {
    for (const LeavingWay& way : kLeavingWays) {
        SCOPED_TRACE(way.name);
        start();
        countdown("3900");  // 11:05:00
        m_view.form.action = 1;
        m_presenter->startClicked();

        m_view.answers = {false};  // 取消
        way.leave(*m_presenter);
        ASSERT_EQ(m_view.asked.size(), 1u);
        EXPECT_EQ(m_view.asked[0],
                  (MessageBoxContent{"已启动的任务（重启，5月1日 11:05）将被取消。确定退出吗？",
                                     "信息提示!", BoxStyle::ExclamationOkCancel, "退出", "取消"}));
        EXPECT_TRUE(m_view.exitCodes.empty());
        EXPECT_TRUE(schedule().onceRunning());
        EXPECT_TRUE(m_view.trayIcon.has_value());

        way.leave(*m_presenter);  // 退出, this time
        EXPECT_EQ(m_view.asked.size(), 2u);
        EXPECT_EQ(m_view.exitCodes, std::vector<int>{0});
        EXPECT_FALSE(m_view.trayIcon.has_value());
    }
}

TEST_F(MainPresenterTest, LeavingWithARepeatingTaskArmedNamesItsNextTime) {
    start();
    clockTime("9", "30", "0", 1);  // daily: tomorrow's is the next
    m_view.form.action = 0;
    m_presenter->startClicked();
    m_view.answers = {false};
    m_presenter->closeRequested();
    ASSERT_EQ(m_view.boxes.size(), 1u);
    EXPECT_EQ(m_view.boxes[0].text, "已启动的任务（关机，5月2日 09:30）将被取消。确定退出吗？");
    EXPECT_TRUE(schedule().repeatRunning());
}

TEST_F(MainPresenterTest, LeavingWithNothingArmedAsksNothing) {
    for (const LeavingWay& way : kLeavingWays) {
        SCOPED_TRACE(way.name);
        start();
        countdown("60");
        m_presenter->startClicked();
        m_view.answers = {true};
        m_presenter->cancelClicked();  // armed, then cancelled
        m_view.boxes.clear();
        way.leave(*m_presenter);
        EXPECT_TRUE(m_view.boxes.empty());
        EXPECT_EQ(m_view.exitCodes, std::vector<int>{0});
    }
}

TEST_F(MainPresenterTest, AnEndingSessionNeverWaitsForTheQuestion) {
    start();
    countdown("600");
    m_presenter->startClicked();
    m_presenter->sessionEnding();
    EXPECT_TRUE(m_view.boxes.empty());
    EXPECT_EQ(m_view.exitCodes, std::vector<int>{0});
    EXPECT_FALSE(m_view.trayIcon.has_value());

    // The session ends while the question waits: the program has ended when
    // the box goes, whatever it answers.
    start();
    countdown("600");
    m_presenter->startClicked();
    m_view.whileAsking = [this] { m_presenter->sessionEnding(); };
    m_view.answers = {false};
    m_presenter->closeRequested();
    EXPECT_EQ(m_view.boxes.size(), 1u);
    EXPECT_EQ(m_view.exitCodes, std::vector<int>{0});
}

TEST_F(MainPresenterTest, OneQuestionAtATime) {
    start();
    countdown("600");
    m_presenter->startClicked();
    // Esc again, or the tray's 退出, while the question waits.
    m_view.whileAsking = [this] {
        m_presenter->closeRequested();
        m_presenter->trayMenuChosen(TrayChoice::Exit);
    };
    m_view.answers = {false};
    m_presenter->closeRequested();
    EXPECT_EQ(m_view.boxes.size(), 1u);
    EXPECT_TRUE(m_view.exitCodes.empty());
    EXPECT_TRUE(schedule().onceRunning());
}

// ---------------------------------------------------------------- saving

TEST_F(MainPresenterTest, ASaveThatFailsIsToldInABox) {
    start();
    // Something that is no file sits at the settings file's place.
    std::filesystem::create_directory(m_file.path());
    m_presenter->saveClicked();
    ASSERT_EQ(m_view.asked.size(), 1u);
    EXPECT_EQ(m_view.asked[0].style, BoxStyle::Exclamation);
    EXPECT_EQ(m_view.asked[0].title, "错误提示！");
    EXPECT_EQ(m_view.asked[0].ok, "确定");
    EXPECT_NE(m_view.asked[0].text.find("设置未能保存"), std::string::npos);
    const std::u8string path = m_file.path().u8string();
    EXPECT_NE(m_view.asked[0].text.find(std::string(path.begin(), path.end())), std::string::npos)
        << m_view.asked[0].text;
    EXPECT_EQ(m_view.caption, "Velmora 原创By: Quorin");
}

TEST_F(MainPresenterTest, ASaveThatSucceedsShowsInTheCaptionForAMoment) {
    start();
    m_presenter->saveClicked();
    EXPECT_TRUE(m_view.boxes.empty());
    EXPECT_TRUE(m_view.notices.empty());
    EXPECT_EQ(m_view.caption, "Velmora 原创By: Quorin — 设置已保存");
    m_timers.advance(2s);
    m_presenter->saveClicked();  // again: counts anew
    m_timers.advance(2s);
    EXPECT_EQ(m_view.caption, "Velmora 原创By: Quorin — 设置已保存");
    m_timers.advance(1s + 10ms);
    EXPECT_EQ(m_view.caption, "Velmora 原创By: Quorin");
    EXPECT_EQ(slot(1), "8");
}

// ---------------------------------------------------------------- the tray

TEST_F(MainPresenterTest, MinimisingHidesIntoTheTrayOnlyWhereATrayShows) {
    const struct {
        const char* name;
        bool tray;
        bool hidden;
    } kCases[] = {{"a tray", true, true}, {"no tray: stays minimised", false, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        start();
        m_view.tray = c.tray;
        m_view.minimised = true;
        m_presenter->windowStateChanged();
        EXPECT_TRUE(m_view.shown);  // one turn of the event loop later
        EXPECT_FALSE(m_view.animationRunning);
        m_timers.settle();
        EXPECT_EQ(!m_view.shown, c.hidden);
    }
}

TEST_F(MainPresenterTest, TrayClicksToggleTheWindow) {
    const struct {
        const char* name;
        TrayClick click;
        bool singleClickToggles;
        bool toggles;
    } kCases[] = {
        {"double click", TrayClick::Double, false, true},
        {"single click before a double click", TrayClick::Single, false, false},
        {"single click of a StatusNotifier tray", TrayClick::Single, true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        start();
        m_presenter->trayClicked(c.click, c.singleClickToggles);
        EXPECT_EQ(m_view.shown, !c.toggles);
        EXPECT_EQ(m_view.animationRunning, !c.toggles);
        m_presenter->trayClicked(c.click, c.singleClickToggles);
        EXPECT_TRUE(m_view.shown);
        EXPECT_TRUE(m_view.animationRunning);
    }
}

// Where a "shut down" only hibernated the kernel, the boot clock counts days; the
// uptime shown and 开机后 count from the start the user saw.
TEST_F(MainPresenterTest, AfterBootCountsFromTheStartTheUserSaw) {
    constexpr std::uint64_t kThreeDays = 3ull * 24 * 3'600'000;
    m_clock.setMsSinceBoot(kThreeDays + 30 * 60'000);
    m_clock.setStartAt(kThreeDays);  // a Fast Startup resume at 09:30
    start();
    EXPECT_EQ(m_view.uptimeText, "0 时 30 分");
    m_view.form.mode = TimingMode::AfterBoot;
    m_view.form.bootHours = "2";
    m_view.form.bootMinutes = "0";
    m_presenter->startClicked();
    EXPECT_TRUE(m_view.boxes.empty());
    ASSERT_TRUE(schedule().onceRunning());
    runUntil(OnMay(1, 11h + 29min + 59s));
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(1, 11h + 30min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
}

// ------------------------------------------------------- the once-watcher

TEST_F(MainPresenterTest, CountdownFiresOnceAtItsSecond) {
    start();
    countdown("3");
    m_presenter->startClicked();
    EXPECT_TRUE(m_view.boxes.empty());
    EXPECT_TRUE(schedule().onceRunning());
    runUntil(OnMay(1, 10h + 2s));
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(1, 10h + 3s));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
    // The request left within a few milliseconds of its second.
    EXPECT_FALSE(schedule().onceRunning());
    runUntil(OnMay(1, 10h + 10s));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
    // The joined target text, which the settings file keeps, was refreshed.
    EXPECT_EQ(m_state->scheduleTarget.joinedText, "2024年5月1日1003");
}

TEST_F(MainPresenterTest, TheRequestLeavesAtTheStartOfItsSecond) {
    start();
    countdown("2");
    m_presenter->startClicked();
    m_timers.advance(1749ms);  // 10:00:01.999
    m_timers.advance(1ms);
    EXPECT_TRUE(m_power.requests().empty());
    m_timers.advance(5ms);  // 10:00:02.005
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
}

TEST_F(MainPresenterTest, RefusalsShowTheirBoxAndArmNothing) {
    const struct {
        const char* name;
        TimingMode mode;
        std::string MainForm::*box;
        const char* text;
        FakeMainView::Box expected;
        std::vector<FocusTarget> focus;
    } kCases[] = {
        {"no mode",
         TimingMode::None,
         &MainForm::hour,
         "12",
         {"还未设定任何关机方式！请选择后再尝试！", "提示框", BoxStyle::Exclamation},
         {}},
        {"countdown of nothing",
         TimingMode::Countdown,
         &MainForm::countdownSeconds,
         "",
         {"倒计时时间必须大于0", "错误提示！", BoxStyle::Exclamation},
         {}},
        {"after boot before the machine started",
         TimingMode::AfterBoot,
         &MainForm::bootHours,
         "0",
         {"开机后小时不得小于启动时间", "错误提示", BoxStyle::Exclamation},
         {FocusTarget::BootHours}},
        {"clock time earlier today",
         TimingMode::ClockTime,
         &MainForm::hour,
         "9",
         {"时间不能小于当前时间", "错误提示！", BoxStyle::Exclamation},
         {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        start();
        m_view.form.mode = c.mode;
        m_view.form.*c.box = c.text;
        m_presenter->startClicked();
        EXPECT_EQ(m_view.boxes, std::vector<FakeMainView::Box>{c.expected});
        // The button says 确定 whatever the system's language.
        ASSERT_EQ(m_view.asked.size(), 1u);
        EXPECT_EQ((std::vector<std::string>{m_view.asked[0].ok, m_view.asked[0].cancel}),
                  (std::vector<std::string>{"确定", ""}));
        EXPECT_EQ(m_view.focused, c.focus);
        EXPECT_FALSE(schedule().onceRunning());
        EXPECT_FALSE(schedule().repeatRunning());
        EXPECT_TRUE(m_state->scheduleTarget.dateText.empty());
    }
}

TEST_F(MainPresenterTest, WarningOpensBeforeTheAction) {
    start();
    countdown("5");
    m_view.form.action = 1;
    m_view.form.warn = true;
    m_view.form.lead = "2";
    m_presenter->startClicked();
    runUntil(OnMay(1, 10h + 2s));
    EXPECT_TRUE(m_warnings.empty());
    runUntil(OnMay(1, 10h + 3s));  // two seconds before the target
    EXPECT_EQ(m_warnings, std::vector<std::string>{"重启 2"});
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(1, 10h + 5s));  // the action follows at its own second
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::Reboot));
    EXPECT_EQ(m_warnings.size(), 1u);
}

TEST_F(MainPresenterTest, MissedTargetIsToldNotFired) {
    start();
    countdown("10");
    m_presenter->startClicked();
    runUntil(OnMay(1, 10h + 2s));
    m_clock.suspend(2h);  // the machine slept through it
    m_timers.advance(10s);
    EXPECT_TRUE(m_power.requests().empty());
    EXPECT_FALSE(schedule().onceRunning());
    EXPECT_EQ(m_view.notices, std::vector<std::string>{SchedulePresenter::missedText()});
}

TEST_F(MainPresenterTest, CancelWithNothingRepeatingSaysSo) {
    start();
    countdown("30");
    m_presenter->startClicked();
    m_presenter->cancelClicked();
    EXPECT_EQ(m_view.boxes, (std::vector<FakeMainView::Box>{
                                {"电脑所执行操作已被取消!", "信息提示!", BoxStyle::Information}}));
    EXPECT_FALSE(schedule().onceRunning());
    runUntil(OnMay(1, 10h + 40s));
    EXPECT_TRUE(m_power.requests().empty());
}

// ---------------------------------------------------------- power requests

TEST_F(MainPresenterTest, TheSelectedActionDecidesTheRequest) {
    const PowerRequest kRequests[] = {PowerRequest::PowerOff, PowerRequest::Reboot,
                                      PowerRequest::LogOff, PowerRequest::ForcedPowerOff,
                                      PowerRequest::DisplayOff};
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        m_power = FakePower{};
        start();
        m_view.form.action = index;
        m_presenter->executeNowClicked();
        m_presenter->power().fireTimed(index);
        m_timers.settle();
        EXPECT_EQ(m_power.requests(), (std::vector<FakePower::Request>{{kRequests[index], true},
                                                                       {kRequests[index], false}}));
        EXPECT_TRUE(m_view.boxes.empty());
    }
}

// A watcher fires from its tick: the "no action" box waits for the next turn
// of the event loop instead of holding the tick inside a message box.
TEST_F(MainPresenterTest, TheNoActionBoxWaitsForTheEventLoop) {
    start();
    m_presenter->power().fireTimed(7);
    EXPECT_TRUE(m_view.boxes.empty());
    m_timers.settle();
    EXPECT_EQ(m_view.boxes.size(), 1u);
    EXPECT_EQ(m_view.focused, std::vector<FocusTarget>{FocusTarget::ActionBox});
    EXPECT_TRUE(m_power.requests().empty());
}

TEST_F(MainPresenterTest, ExecuteNowLeavesWhatIsArmedAlone) {
    for (const PowerResult answer : {PowerResult::Taken, PowerResult::Refused}) {
        SCOPED_TRACE(static_cast<int>(answer));
        m_power = FakePower{};
        m_power.setAnswer(answer);
        start();
        clockTime("22", "0", "0", 1);
        m_presenter->startClicked();
        countdown("600");
        m_view.form.repetition = 0;
        m_presenter->startClicked();
        const ProgramState before = *m_state;
        const std::string file = m_file.readValue("配置20", "配置");

        m_presenter->executeNowClicked();
        m_timers.settle();
        EXPECT_EQ(m_power.requests().size(), 1u);  // not retried, nothing more asked
        EXPECT_TRUE(m_view.boxes.empty());
        EXPECT_TRUE(schedule().onceRunning());
        EXPECT_TRUE(schedule().repeatRunning());
        EXPECT_EQ(m_state->scheduleTarget.joinedText, before.scheduleTarget.joinedText);
        EXPECT_EQ(m_state->settingsSlots, before.settingsSlots);
        EXPECT_EQ(m_file.readValue("配置20", "配置"), file);
        EXPECT_TRUE(m_view.exitCodes.empty());  // the program goes on
        m_clock.setLocal(kStart);
    }
}

TEST_F(MainPresenterTest, RetriesEndWithTheProgram) {
    start();
    m_power.setAnswer(PowerResult::Busy);
    m_presenter->power().fireTimed(0);
    ASSERT_EQ(m_presenter->power().pending(), 1);
    m_presenter.reset();
    m_timers.advance(2min);
    EXPECT_EQ(m_power.requests().size(), 1u);
    EXPECT_EQ(m_timers.armed(), 0);
}

TEST_F(MainPresenterTest, TimedRequestsThatFailAreTold) {
    const struct {
        const char* name;
        int action;
        std::vector<PowerResult> answers;
        std::vector<PowerRequest> requests;
        std::vector<std::string> notices;
    } kCases[] = {
        {"refused",
         0,
         {PowerResult::Refused},
         {PowerRequest::PowerOff},
         {PowerPresenter::refusedText()}},
        {"no display-off here",
         4,
         {PowerResult::Unsupported},
         {PowerRequest::DisplayOff},
         {PowerPresenter::displayOffUnsupportedText()}},
        {"busy, then taken on the second retry",
         1,
         {PowerResult::Busy, PowerResult::Busy, PowerResult::Taken},
         {PowerRequest::Reboot, PowerRequest::Reboot, PowerRequest::Reboot},
         {PowerPresenter::retryingText()}},
        {"busy, then refused",
         0,
         {PowerResult::Busy, PowerResult::Refused},
         {PowerRequest::PowerOff, PowerRequest::PowerOff},
         {PowerPresenter::retryingText(), PowerPresenter::refusedText()}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_power = FakePower{};
        for (PowerResult answer : c.answers) {
            m_power.script({answer});
        }
        start();
        countdown("1");
        m_view.form.action = c.action;
        m_presenter->startClicked();
        m_timers.advance(2min);
        std::vector<FakePower::Request> expected;
        for (PowerRequest request : c.requests) {
            expected.push_back({request, false});
        }
        EXPECT_EQ(m_power.requests(), expected);
        EXPECT_EQ(m_view.notices, c.notices);
        EXPECT_EQ(m_presenter->power().pending(), 0);
    }
}

TEST_F(MainPresenterTest, ABusySessionManagerIsAskedForAMinuteThenBypassed) {
    start();
    m_power.setAnswer(PowerResult::Busy);
    countdown("1");
    m_presenter->startClicked();
    runUntil(OnMay(1, 10h + 1s));
    ASSERT_EQ(m_power.requests().size(), 1u);
    m_power.script({PowerResult::Busy, PowerResult::Busy, PowerResult::Busy, PowerResult::Busy,
                    PowerResult::Busy, PowerResult::Busy, PowerResult::Busy, PowerResult::Busy,
                    PowerResult::Busy, PowerResult::Busy, PowerResult::Busy, PowerResult::Busy,
                    PowerResult::Taken});
    m_timers.advance(59s);
    EXPECT_EQ(m_power.requests().size(), 12u);  // one each 5 s
    m_timers.advance(1s);
    EXPECT_EQ(m_power.requests().size(), 14u);
    EXPECT_EQ(m_power.requests().back(), (FakePower::Request{PowerRequest::ForcedPowerOff, false}));
    EXPECT_EQ(m_view.notices, (std::vector<std::string>{PowerPresenter::retryingText(),
                                                        PowerPresenter::bypassedText()}));
}

TEST_F(MainPresenterTest, CancelDropsARequestWaitingForABusySessionManager) {
    for (const int repetition : {0, 1}) {
        SCOPED_TRACE(repetition);
        m_power = FakePower{};
        m_power.setAnswer(PowerResult::Busy);
        start();
        clockTime("10", "1", "0", repetition);
        m_presenter->startClicked();
        ASSERT_TRUE(m_view.boxes.empty()) << m_view.boxes.front().text;
        runUntil(OnMay(1, 10h + 1min));
        ASSERT_EQ(m_power.requests().size(), 1u);
        m_presenter->cancelClicked();
        m_timers.advance(2min);
        EXPECT_EQ(m_power.requests().size(), 1u);
        EXPECT_EQ(m_presenter->power().pending(), 0);
        m_clock.setLocal(kStart);
    }
}

TEST_F(MainPresenterTest, ExecuteNowTellsWhatCannotBeDoneNow) {
    const struct {
        const char* name;
        int action;
        PowerResult answer;
        std::vector<FakeMainView::Box> boxes;
        std::vector<FocusTarget> focus;
    } kCases[] = {
        {"taken", 1, PowerResult::Taken, {}, {}},
        {"refused stays silent", 0, PowerResult::Refused, {}, {}},
        {"busy",
         0,
         PowerResult::Busy,
         {{PowerPresenter::busyText(), "警告框！", BoxStyle::Exclamation}},
         {}},
        {"no display-off",
         4,
         PowerResult::Unsupported,
         {{PowerPresenter::displayOffUnsupportedText(), "警告框！", BoxStyle::Exclamation}},
         {}},
        {"no action selected",
         -1,
         PowerResult::Taken,
         {{"请选择电脑执行方式！", "警告框！", BoxStyle::Exclamation}},
         {FocusTarget::ActionBox}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_power = FakePower{};
        m_power.setAnswer(c.answer);
        start();
        m_view.form.action = c.action;
        m_presenter->executeNowClicked();
        m_timers.settle();
        EXPECT_EQ(m_view.boxes, c.boxes);
        EXPECT_EQ(m_view.focused, c.focus);
        EXPECT_EQ(m_power.requests().size(), c.action < 0 ? 0u : 1u);
        if (!m_power.requests().empty()) {
            EXPECT_TRUE(m_power.requests().front().interactive);
        }
    }
}

// ------------------------------------------------------- repeating tasks

TEST_F(MainPresenterTest, DailyTaskSurvivesARestart) {
    start();
    clockTime("10", "1", "0", 1);
    m_presenter->startClicked();
    ASSERT_TRUE(m_view.boxes.empty()) << m_view.boxes.front().text;
    EXPECT_TRUE(m_autostart.exists(kProgram));
    EXPECT_EQ(slot(20), "1");
    EXPECT_EQ(slot(21), "0");
    EXPECT_TRUE(schedule().repeatRunning());

    start();  // the program ends before the time and starts again at logon
    EXPECT_TRUE(m_state->settingsFoundAtStart);
    EXPECT_EQ(m_view.form.repetition, 1);
    EXPECT_TRUE(schedule().repeatRunning());
    runUntil(OnMay(1, 10h + 59s));
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(1, 10h + 1min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
    runUntil(OnMay(2, 10h + 1min));  // tomorrow again
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff, 2));
}

TEST_F(MainPresenterTest, CancelledDailyTaskStaysCancelledAfterARestart) {
    start();
    clockTime("22", "0", "0", 1);
    m_presenter->startClicked();
    m_view.answers = {true};
    m_presenter->cancelClicked();
    // Its buttons say what they do.
    EXPECT_EQ(m_view.asked,
              (std::vector<MessageBoxContent>{{"是否取消每日定时任务？", "信息提示!",
                                               BoxStyle::OkCancel, "取消任务", "保留任务"}}));
    EXPECT_FALSE(schedule().repeatRunning());
    EXPECT_TRUE(m_autostart.entries().empty());
    EXPECT_EQ(slot(20), "0");
    EXPECT_EQ(slot(21), "0");

    start();
    EXPECT_FALSE(schedule().repeatRunning());
    runUntil(OnMay(1, 22h + 5s));
    EXPECT_TRUE(m_power.requests().empty());
}

TEST_F(MainPresenterTest, AnsweringCancelToTheQuestionKeepsTheTask) {
    start();
    clockTime("22", "0", "0", 2);
    m_presenter->startClicked();
    m_view.answers = {false};
    m_presenter->cancelClicked();
    EXPECT_EQ(m_view.boxes.size(), 1u);
    EXPECT_TRUE(schedule().repeatRunning());
    EXPECT_EQ(m_autostart.entries().size(), 1u);
    EXPECT_EQ(slot(21), "2");
}

// A daily task fires at the time it was started with when its save fails,
// whether the file held nothing (an empty record reads as midnight) or an
// older record.
TEST_F(MainPresenterTest, RepeatingTaskFiresAtItsArmedTimeWhenTheSaveFails) {
    for (const bool earlierRecord : {false, true}) {
        SCOPED_TRACE(earlierRecord);
        std::filesystem::remove_all(m_file.path());
        m_power = FakePower{};
        m_clock.setLocal(kStart);
        if (earlierRecord) {
            writeSettings({"2024年4月30日", "9", "0", "0", "1", "0"});
        }
        start();
        std::filesystem::remove(m_file.path());
        std::filesystem::create_directory(m_file.path());  // no save can succeed now

        clockTime("10", "1", "0", 1);
        m_presenter->startClicked();
        ASSERT_TRUE(m_view.boxes.empty());
        EXPECT_EQ(m_view.notices, std::vector<std::string>{SchedulePresenter::notKeptText(
                                      RepeatKind::Daily, /*saved=*/false)});
        runUntil(OnMay(1, 10h + 59s));
        EXPECT_TRUE(m_power.requests().empty());
        runUntil(OnMay(2, 10h + 59s));  // neither midnight nor 09:00
        EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
        runUntil(OnMay(2, 10h + 1min));
        EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff, 2));
        std::filesystem::remove_all(m_file.path());
    }
}

TEST_F(MainPresenterTest, RecordWithoutATimeIsNotRearmed) {
    const struct {
        const char* name;
        std::vector<std::string> record;
        RepeatKind kind;
    } kCases[] = {
        {"empty time", {"2024年4月30日", "", "", "", "1", "0"}, RepeatKind::Daily},
        {"empty minute", {"2024年4月30日", "22", "", "0", "1", "0"}, RepeatKind::Daily},
        {"letters", {"2024年4月30日", "abc", "0", "0", "1", "0"}, RepeatKind::Daily},
        {"weekly without a date", {"", "22", "0", "0", "0", "2"}, RepeatKind::Weekly},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_file.path());
        m_clock.setLocal(kStart);
        writeSettings(c.record);
        start();
        EXPECT_FALSE(schedule().repeatRunning());
        EXPECT_EQ(m_view.notices,
                  std::vector<std::string>{SchedulePresenter::brokenRecordText(c.kind)});
        runUntil(OnMay(2, 0h + 5s));  // midnight passes without an action
        EXPECT_TRUE(m_power.requests().empty());
        EXPECT_EQ(slot(20), c.record[4]);  // left for the user to cancel
    }
}

TEST_F(MainPresenterTest, RestartedTaskRunsTheActionAndWarningItWasStartedWith) {
    writeSettings({"0", "0", "0", "0", "0", "0"});  // 关机 without a warning
    start();
    ASSERT_TRUE(m_state->settingsFoundAtStart);
    clockTime("10", "1", "0", 1);
    m_view.form.action = 4;  // 关闭显示器
    m_view.form.warn = true;
    m_view.form.lead = "10";
    m_presenter->startClicked();
    ASSERT_TRUE(m_view.boxes.empty());

    start();  // the next logon
    EXPECT_EQ(m_view.form.action, 4);
    EXPECT_TRUE(m_view.form.warn);
    runUntil(OnMay(1, 10h + 50s));
    EXPECT_EQ(m_warnings, std::vector<std::string>{"关闭显示器 10"});
    runUntil(OnMay(1, 10h + 1min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::DisplayOff));
}

TEST_F(MainPresenterTest, SaveNeitherArmsNorCancelsARepeatingTask) {
    start();
    clockTime("10", "1", "0", 1);
    m_presenter->saveClicked();
    EXPECT_FALSE(schedule().repeatRunning());
    start();
    EXPECT_FALSE(schedule().repeatRunning());
    EXPECT_TRUE(m_autostart.entries().empty());

    clockTime("10", "1", "0", 1);
    m_presenter->startClicked();
    clockTime("23", "0", "0", 0);
    m_presenter->saveClicked();
    EXPECT_EQ(slot(8), "23");
    start();
    EXPECT_TRUE(schedule().repeatRunning());
    runUntil(OnMay(1, 10h + 1min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
}

TEST_F(MainPresenterTest, RefusedRepeatingStartsLeaveNothingOnDisk) {
    const struct {
        const char* name;
        TimingMode mode;
        base::DateTime date;
        int repetition;
        FakeMainView::Box expected;
    } kCases[] = {
        {"daily countdown",
         TimingMode::Countdown,
         base::MakeDateTime(2024, 5, 1, 0, 0, 0),
         1,
         {"每日或每周执行只能用于定时关机", "警告框！", BoxStyle::Exclamation}},
        {"weekly after boot",
         TimingMode::AfterBoot,
         base::MakeDateTime(2024, 5, 1, 0, 0, 0),
         2,
         {"每日或每周执行只能用于定时关机", "警告框！", BoxStyle::Exclamation}},
        {"daily on a past date",
         TimingMode::ClockTime,
         base::MakeDateTime(2024, 4, 30, 0, 0, 0),
         1,
         {"日期不能小于当前日期", "错误提示！", BoxStyle::Exclamation}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        start();
        m_view.form.mode = c.mode;
        m_view.form.date = c.date;
        m_view.form.hour = "22";
        m_view.form.countdownMinutes = "10";
        m_view.form.bootHours = "3";
        m_view.form.repetition = c.repetition;
        m_presenter->startClicked();
        EXPECT_EQ(m_view.boxes, std::vector<FakeMainView::Box>{c.expected});
        EXPECT_FALSE(schedule().repeatRunning());
        EXPECT_FALSE(schedule().onceRunning());
        EXPECT_TRUE(m_autostart.entries().empty());
        EXPECT_FALSE(std::filesystem::exists(m_file.path()));
    }
}

// ------------------------------------------- 取消本次 and 推迟5分钟

TEST_F(MainPresenterTest, CancelThisOccurrenceEndsATaskThatRunsOnce) {
    start();
    countdown("60");
    m_view.form.warn = true;
    m_view.form.lead = "10";
    m_presenter->startClicked();
    runUntil(OnMay(1, 10h + 50s));
    ASSERT_EQ(m_warnings, std::vector<std::string>{"关机 10"});
    schedule().cancelThisOccurrence();
    EXPECT_EQ(m_warnings, (std::vector<std::string>{"关机 10", "closed"}));
    EXPECT_TRUE(m_view.boxes.empty());  // the button is the confirmation
    EXPECT_EQ(m_view.notices, std::vector<std::string>{"已取消本次任务"});
    EXPECT_FALSE(schedule().nextAction().has_value());
    runUntil(OnMay(1, 10h + 5min));
    EXPECT_TRUE(m_power.requests().empty());
}

TEST_F(MainPresenterTest, CancelThisOccurrenceSkipsOnlyThisOneOfARepeatingTask) {
    const struct {
        const char* name;
        int repetition;
        LocalMillis skipped;
        LocalMillis next;
        const char* notice;
    } kCases[] = {
        {"daily", 1, OnMay(1, 10h + 1min), OnMay(2, 10h + 1min),
         "已跳过本次，下次将于 5月2日 10:01:00 执行"},
        {"weekly", 2, OnMay(1, 10h + 1min), OnMay(8, 10h + 1min),
         "已跳过本次，下次将于 5月8日 10:01:00 执行"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_file.path());
        m_autostart = platform::FakeAutostart{};
        m_power = FakePower{};
        m_clock.setLocal(kStart);
        start();
        clockTime("10", "1", "0", c.repetition);
        m_presenter->startClicked();
        schedule().cancelThisOccurrence();
        EXPECT_EQ(m_view.notices, std::vector<std::string>{c.notice});
        EXPECT_EQ(m_warnings, std::vector<std::string>{"closed"});
        // The task stays: its markers and its logon entry too.
        EXPECT_TRUE(schedule().repeatRunning());
        EXPECT_TRUE(m_autostart.exists(kProgram));
        EXPECT_EQ(slot(c.repetition == 1 ? 20 : 21), c.repetition == 1 ? "1" : "2");
        runUntil(c.skipped + 1min);
        EXPECT_TRUE(m_power.requests().empty());
        runUntil(c.next);
        EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
        m_warnings.clear();
    }
}

TEST_F(MainPresenterTest, ARestartAfterASkipKeepsTheSkip) {
    start();
    clockTime("10", "1", "0", 1);
    m_presenter->startClicked();
    schedule().cancelThisOccurrence();
    start();  // the skip outlives this run of the program
    runUntil(OnMay(1, 10h + 1min));
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(2, 10h + 1min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
}

TEST_F(MainPresenterTest, PostponeMovesTheTargetAndWarnsAgain) {
    start();
    countdown("60");
    m_view.form.warn = true;
    m_view.form.lead = "10";
    m_presenter->startClicked();
    runUntil(OnMay(1, 10h + 50s));
    schedule().postpone();
    EXPECT_EQ(schedule().nextAction()->moment, base::MakeDateTime(2024, 5, 1, 10, 6, 0));
    runUntil(OnMay(1, 10h + 5min + 50s));  // the warning again, 10 s before the new target
    schedule().postpone();                 // and once more
    EXPECT_EQ(m_state->scheduleTarget.hourText + ":" + m_state->scheduleTarget.minuteText, "10:11");
    runUntil(OnMay(1, 10h + 10min + 59s));
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(1, 10h + 11min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
    EXPECT_EQ(m_warnings,
              (std::vector<std::string>{"关机 10", "closed", "关机 10", "closed", "关机 10"}));
    EXPECT_TRUE(m_view.notices.empty());
}

// The step is the program's to give: the tray's 推迟5分钟 and the window's use it.
TEST_F(MainPresenterTest, PostponeUsesTheStepItIsGiven) {
    m_postponeStep = std::chrono::seconds{20};
    start();
    countdown("60");
    m_presenter->startClicked();
    runUntil(OnMay(1, 10h + 50s));
    m_presenter->trayMenuChosen(TrayChoice::Postpone);
    EXPECT_EQ(schedule().nextAction()->moment, base::MakeDateTime(2024, 5, 1, 10, 1, 20));
    schedule().postpone();
    EXPECT_EQ(schedule().nextAction()->moment, base::MakeDateTime(2024, 5, 1, 10, 1, 40));
    runUntil(OnMay(1, 10h + 1min + 39s));
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(1, 10h + 1min + 40s));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
}

TEST_F(MainPresenterTest, PostponeARepeatingTaskAcrossMidnightKeepsItsLaterTimes) {
    m_clock.setLocal(OnMay(1, 23h + 50min));
    start();
    clockTime("23", "58", "0", 1);
    m_presenter->startClicked();
    runUntil(OnMay(1, 23h + 57min + 50s));
    schedule().postpone();
    const auto next = schedule().nextAction();
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(next->repeating);
    EXPECT_EQ(next->moment, base::MakeDateTime(2024, 5, 2, 0, 3, 0));
    runUntil(OnMay(2, 0h + 2min + 59s));
    EXPECT_TRUE(m_power.requests().empty());
    runUntil(OnMay(2, 0h + 3min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
    runUntil(OnMay(2, 23h + 58min));  // the next day's occurrence at its own time
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff, 2));
}

// Put off past the task's own next occurrence, this one would run right before
// the next or after it: it is skipped instead, and told.
TEST_F(MainPresenterTest, PostponingPastTheNextOccurrenceSkipsThisOne) {
    start();
    clockTime("10", "1", "0", 1);
    m_presenter->startClicked();
    schedule().postpone(std::chrono::hours{25});
    EXPECT_EQ(m_view.notices,
              std::vector<std::string>{"已跳过本次，下次将于 5月2日 10:01:00 执行"});
    runUntil(OnMay(2, 10h + 1min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
    runUntil(OnMay(2, 12h));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
}

TEST_F(MainPresenterTest, ALeadLongerThanThePostponementWarnsAtOnce) {
    start();
    countdown("600");
    m_view.form.warn = true;
    m_view.form.lead = "500";  // above the 300 s put off
    m_presenter->startClicked();
    runUntil(OnMay(1, 10h + 7min));  // the warning has counted for over 5 minutes
    ASSERT_EQ(m_warnings, std::vector<std::string>{"关机 500"});
    schedule().postpone();  // its new moment, 10:06:40, has passed already
    // It counts the 480 s left to 10:15:00, not the lead.
    EXPECT_EQ(m_warnings, (std::vector<std::string>{"关机 500", "closed", "关机 480"}));
    runUntil(OnMay(1, 10h + 15min));
    EXPECT_EQ(m_power.requests(), timed(PowerRequest::PowerOff));
    EXPECT_EQ(m_warnings.size(), 3u);
}

TEST_F(MainPresenterTest, TheTrayMenuAndTipShowTheNextAction) {
    start();
    m_presenter->trayMenuAboutToShow();
    EXPECT_EQ(m_view.trayMenu, TrayMenu{});  // nothing armed: no task entries
    EXPECT_EQ(m_view.trayIcon, std::optional<std::string>("Tarnvel"));

    countdown("3900");  // 11:05:00
    m_view.form.action = 1;
    m_presenter->startClicked();
    m_presenter->trayMenuAboutToShow();
    EXPECT_EQ(m_view.trayMenu.taskLine, "重启 于 5月1日 11:05:00");
    EXPECT_EQ(m_view.trayIcon,
              std::optional<std::string>("重启 于 5月1日 11:05:00，还有 1小时5分"));
    runUntil(OnMay(1, 10h + 30min));
    EXPECT_EQ(m_view.trayIcon, std::optional<std::string>("重启 于 5月1日 11:05:00，还有 35分"));

    m_presenter->trayMenuChosen(TrayChoice::Postpone);
    EXPECT_EQ(m_view.trayIcon, std::optional<std::string>("重启 于 5月1日 11:10:00，还有 40分"));
    m_presenter->trayMenuChosen(TrayChoice::CancelThis);
    EXPECT_EQ(m_view.notices, std::vector<std::string>{"已取消本次任务"});
    EXPECT_EQ(m_view.trayIcon, std::optional<std::string>("Tarnvel"));
    m_presenter->trayMenuAboutToShow();
    EXPECT_EQ(m_view.trayMenu, TrayMenu{});

    m_view.shown = false;  // hidden in the tray
    m_presenter->trayMenuChosen(TrayChoice::ShowWindow);
    EXPECT_TRUE(m_view.shown);
    m_presenter->trayMenuChosen(TrayChoice::Exit);
    EXPECT_EQ(m_view.exitCodes, std::vector<int>{0});
    runUntil(OnMay(1, 11h + 15min));
    EXPECT_TRUE(m_power.requests().empty());
}

TEST_F(MainPresenterTest, NothingArmedNothingToCancelOrPostpone) {
    start();
    schedule().cancelThisOccurrence();
    schedule().postpone();
    EXPECT_FALSE(schedule().nextAction().has_value());
    EXPECT_TRUE(m_view.notices.empty());
    EXPECT_TRUE(m_warnings.empty());
}

}  // namespace
}  // namespace velmora::presenter
