// How a repeating task comes back after a restart, on virtual time with fake logon entries:
// the entry 启动 leaves behind, the window of a start by that entry, and a start that took
// over an older installation's settings file.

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
#include "tests/support/test_support.h"

namespace velmora::presenter {
namespace {

using namespace std::chrono;
using platform::AutostartState;
using platform::FakeAutostart;
using platform::FakePower;
using platform::LocalMillis;
using platform::PowerRequest;
using schedule::RepeatKind;
using schedule::TimingMode;

LocalMillis OnMay(unsigned day, milliseconds timeOfDay) {
    return LocalMillis{local_days{2024y / May / std::chrono::day{day}}.time_since_epoch()} +
           timeOfDay;
}

// 2024-05-01 10:00:00.250; the machine has run for an hour.
const LocalMillis kStart = OnMay(1, 10h + 250ms);
const char* const kProgram = "/opt/velmora/velmora";

// How a start of the program came about.
struct StartedBy {
    bool logonEntry = false;   // by the logon entry, with its argument
    bool carriedOver = false;  // taking over an older installation's settings file
};

class LogonStartTest : public ::testing::Test {
protected:
    // A start of the program: a fresh window and state, the same file, clock and entries.
    MainPresenter& start(StartedBy how = {}) {
        m_timers.settle();
        m_presenter.reset();
        m_state = std::make_unique<ProgramState>();
        m_state->startInTray = how.logonEntry;
        m_state->settingsCarriedOver = how.carriedOver;
        m_view = FakeMainView{};
        m_view.form.hour = "12";
        m_view.form.minute = "12";
        m_view.form.second = "12";
        m_view.tray = m_trayShows;
        m_presenter = std::make_unique<MainPresenter>(m_view, m_services, *m_state,
                                                      SchedulePresenter::Warning{});
        m_presenter->start();
        m_timers.settle();
        return *m_presenter;
    }
    SchedulePresenter& schedule() { return m_presenter->schedule(); }
    void daily(const char* hour, const char* minute) {
        m_view.form.mode = TimingMode::ClockTime;
        m_view.form.hour = hour;
        m_view.form.minute = minute;
        m_view.form.second = "0";
        m_view.form.repetition = 1;
    }
    void runUntil(LocalMillis until) {
        m_timers.advance(duration_cast<milliseconds>(until + 250ms - m_clock.localNow()));
    }
    std::string slot(int number) const {
        return m_file.readValue("配置" + std::to_string(number), "配置");
    }
    // delp.ini as an older installation left it: skin 8, the repetition box (1 daily, 2
    // weekly), 关机, and the repeat record in slots 16 to 21.
    void writeSettings(const std::vector<std::string>& repeatRecord, int repetition = 1) {
        m_file.writeValue("配置1", "配置", "8");
        m_file.writeValue("配置2", "配置", std::to_string(repetition));
        m_file.writeValue("配置3", "配置", "0");
        m_file.writeValue("配置4", "配置", "假");
        m_file.writeValue("配置5", "配置", "30");
        m_file.writeValue("配置7", "配置", "2024年5月1日");
        for (std::size_t i = 0; i < repeatRecord.size(); ++i) {
            m_file.writeValue("配置" + std::to_string(16 + i), "配置", repeatRecord[i]);
        }
    }
    std::vector<FakePower::Request> powerOffs(int count) const {
        return std::vector<FakePower::Request>(count, {PowerRequest::PowerOff, false});
    }

    velmora::testing::TempDir m_dir;
    const persist::ProfileFile m_file{m_dir / "delp.ini"};
    platform::FakeClock m_clock{kStart, 3'600'000};
    FakeTimers m_timers{m_clock};
    FakeAutostart m_autostart;
    FakePower m_power;
    Services m_services{m_clock, m_file, m_autostart, m_power, kProgram, m_timers};
    bool m_trayShows = true;
    FakeMainView m_view;
    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<MainPresenter> m_presenter;
};

// ------------------------------------------------------------ the logon entry

TEST_F(LogonStartTest, AnEntryThatStartsAnotherProgramFileIsPointedHere) {
    // A copy moved or installed elsewhere, and this file as an older version wrote its entry
    // (no argument: the window would pop up at every logon).
    for (const char* planted : {"/old/place/velmora", kProgram}) {
        SCOPED_TRACE(planted);
        m_autostart.plant("velmora", planted);
        start();
        daily("10", "1");
        m_presenter->startClicked();
        EXPECT_TRUE(m_view.notices.empty()) << m_view.notices.front();
        EXPECT_EQ(m_autostart.entries().at("velmora").command,
                  (std::vector<std::string>{kProgram, "--tray"}));
        EXPECT_EQ(m_autostart.state(kProgram), AutostartState::Current);
    }
}

TEST_F(LogonStartTest, AnEntryTheUserSwitchedOffStaysOffAndTheTraySaysSo) {
    m_autostart.plant("velmora", kProgram, {"--tray"});
    m_autostart.switchOff("velmora");
    const FakeAutostart::Entry before = m_autostart.entries().at("velmora");
    start();
    daily("10", "1");
    m_presenter->startClicked();
    EXPECT_TRUE(m_view.boxes.empty());
    EXPECT_EQ(m_view.notices,
              std::vector<std::string>{SchedulePresenter::switchedOffText(RepeatKind::Daily)});
    EXPECT_EQ(m_autostart.entries().at("velmora"), before);
    EXPECT_EQ(m_autostart.changes(), 0);
    // It runs in this session all the same, and is saved.
    EXPECT_EQ(slot(20), "1");
    runUntil(OnMay(1, 10h + 1min));
    EXPECT_EQ(m_power.requests(), powerOffs(1));
}

TEST_F(LogonStartTest, AnEntryThatCannotBeWrittenIsTold) {
    m_autostart.setFailing(true);
    start();
    daily("10", "1");
    m_presenter->startClicked();
    EXPECT_EQ(m_view.notices, std::vector<std::string>{SchedulePresenter::notKeptText(
                                  RepeatKind::Daily, /*saved=*/true)});
}

// At a start that re-arms a task, an older version's entry for this program file gains the
// argument; nothing else is touched without 启动.
TEST_F(LogonStartTest, AStartThatRearmsGivesAnOlderEntryTheArgumentOnly) {
    const std::vector<std::string> kOurs{kProgram, "--tray"};
    const struct {
        const char* name;
        const char* planted;
        bool switchedOff;
        const char* markers;  // slot 20: 1 records a daily task
        bool rewritten;
    } kCases[] = {
        {"older entry of this file", kProgram, false, "1", true},
        {"another program file", "/old/place/velmora", false, "1", false},
        {"switched off", kProgram, true, "1", false},
        {"no task recorded", kProgram, false, "0", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_autostart = FakeAutostart{};
        m_autostart.plant("velmora", c.planted);
        if (c.switchedOff) {
            m_autostart.switchOff("velmora");
        }
        writeSettings({"2024年4月30日", "22", "1", "0", c.markers, "0"});
        start();
        EXPECT_EQ(m_autostart.entries().at("velmora").command,
                  c.rewritten ? kOurs : std::vector<std::string>{c.planted});
        EXPECT_EQ(m_autostart.entries().at("velmora").switchedOff, c.switchedOff);
        EXPECT_TRUE(m_view.notices.empty());
    }
}

// ------------------------------------------------------------ start at logon

TEST_F(LogonStartTest, StartedByTheLogonEntryTheWindowWaitsInTheTray) {
    start();
    daily("10", "1");
    m_presenter->startClicked();

    start({.logonEntry = true});
    EXPECT_FALSE(m_view.shown);
    EXPECT_FALSE(m_view.centred);
    EXPECT_TRUE(m_view.trayIcon.has_value());
    EXPECT_TRUE(schedule().repeatRunning());
    // The clock sleeps while nothing shows it.
    const std::size_t ticks = std::count(m_view.calls.begin(), m_view.calls.end(), "clock");
    runUntil(OnMay(1, 10h + 30s));
    EXPECT_EQ(std::count(m_view.calls.begin(), m_view.calls.end(), "clock"),
              static_cast<std::ptrdiff_t>(ticks));
    runUntil(OnMay(1, 10h + 1min));
    EXPECT_EQ(m_power.requests(), powerOffs(1));

    // The tray brings the window, as after any hiding.
    m_presenter->trayClicked(TrayClick::Double, false);
    EXPECT_TRUE(m_view.shown);
}

TEST_F(LogonStartTest, WithoutATrayTheWindowWaitsMinimised) {
    m_trayShows = false;
    start({.logonEntry = true});
    EXPECT_TRUE(m_view.shown);
    EXPECT_TRUE(m_view.minimised);
    EXPECT_FALSE(m_view.centred);
    // Still minimised when the event loop has turned: nothing hides it.
    m_presenter->windowStateChanged();
    m_timers.settle();
    EXPECT_TRUE(m_view.shown);
}

TEST_F(LogonStartTest, StartedByTheUserTheWindowShows) {
    start();
    EXPECT_TRUE(m_view.shown);
    EXPECT_TRUE(m_view.centred);
    EXPECT_FALSE(m_view.minimised);
}

// ------------------------------------------------------------ older settings taken over

TEST_F(LogonStartTest, ACarriedOverFileArmsNothingAndSaysSoOnce) {
    const struct {
        const char* name;
        std::vector<std::string> record;
        RepeatKind kind;
    } kCases[] = {
        {"daily", {"2024年4月30日", "10", "1", "0", "1", "0"}, RepeatKind::Daily},
        {"weekly", {"2024年4月24日", "10", "1", "0", "0", "2"}, RepeatKind::Weekly},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_file.path());
        m_power = FakePower{};
        m_clock.setLocal(kStart);
        writeSettings(c.record, c.kind == RepeatKind::Daily ? 1 : 2);

        start({.carriedOver = true});
        EXPECT_FALSE(schedule().repeatRunning());
        EXPECT_EQ(m_view.notices, std::vector<std::string>{
                                      SchedulePresenter::formerTaskText(c.kind, /*cleared=*/true)});
        // The values are taken over; the task waits for 启动.
        EXPECT_EQ(m_view.form.action, 0);
        EXPECT_EQ(m_view.form.repetition, c.kind == RepeatKind::Daily ? 1 : 2);
        EXPECT_EQ(slot(16), c.record[0]);
        EXPECT_EQ(slot(17), "10");
        EXPECT_EQ(slot(20), "0");
        EXPECT_EQ(slot(21), "0");
        runUntil(OnMay(1, 10h + 2min));
        EXPECT_TRUE(m_power.requests().empty());

        // The next start finds nothing to re-arm, and tells nothing.
        start();
        EXPECT_FALSE(schedule().repeatRunning());
        EXPECT_TRUE(m_view.notices.empty());
        runUntil(OnMay(8, 10h + 2min));
        EXPECT_TRUE(m_power.requests().empty());
    }
}

TEST_F(LogonStartTest, ACarriedOverFileWithoutATaskIsTakenOverQuietly) {
    writeSettings({"2024年4月30日", "10", "1", "0", "0", "0"});
    const std::string bytes = velmora::testing::ReadBytes(m_file.path());
    start({.carriedOver = true});
    EXPECT_TRUE(m_state->settingsFoundAtStart);
    EXPECT_TRUE(m_view.notices.empty());
    EXPECT_EQ(velmora::testing::ReadBytes(m_file.path()), bytes);
}

TEST_F(LogonStartTest, ATaskOfACarriedOverFileStartedAgainComesBack) {
    writeSettings({"2024年4月30日", "10", "1", "0", "1", "0"});
    start({.carriedOver = true});
    daily("10", "1");
    m_presenter->startClicked();
    EXPECT_TRUE(schedule().repeatRunning());
    EXPECT_EQ(slot(20), "1");
    start({.logonEntry = true});
    EXPECT_TRUE(schedule().repeatRunning());
    runUntil(OnMay(1, 10h + 1min));
    EXPECT_EQ(m_power.requests(), powerOffs(1));
}

}  // namespace
}  // namespace velmora::presenter
