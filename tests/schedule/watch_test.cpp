#include "schedule/watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/texts.h"
#include "schedule/clock_tick.h"
#include "schedule/target_moment.h"

namespace velmora::schedule {
namespace {

base::DateTime At(int y, int mo, int d, int h, int mi, int s) {
    return base::MakeDateTime(y, mo, d, h, mi, s);
}

base::DateTime Plus(base::DateTime v, int seconds) {
    return base::AddToDateTime(v, base::DateTimeUnit::Seconds, seconds);
}

// Drives a watcher with a clock that the test moves, recording every action
// other than Nothing with the second it happened in.
struct Event {
    WatchAction action;
    std::string at;          // DateTimeToText of the tick's now
    std::string occurrence;  // DateTimeToText of the occurrence
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << static_cast<int>(e.action) << " at " << e.at << " for " << e.occurrence;
}

Event Fired(const char* at) {
    return {WatchAction::Fire, at, at};
}

class OnceScenario {
public:
    OnceScenario(ScheduleTarget target, base::DateTime start)
        : m_target(std::move(target)), m_now(start) {
        m_watch.start(false, {.now = start, .leadText = {}});
    }

    void warnWith(const char* lead) {
        m_warn = true;
        m_lead = lead;
    }
    // One tick at now, then now moves on by step seconds.
    void tick() {
        const WatchResult result =
            m_watch.tick(m_target, {.now = m_now, .warn = m_warn, .leadText = m_lead});
        if (result.action != WatchAction::Nothing) {
            m_events.push_back({result.action, base::DateTimeToText(m_now),
                                base::DateTimeToText(result.occurrence)});
        }
        if (result.action == WatchAction::OpenWarning) {
            m_untilTarget.push_back(result.untilTarget);
        }
    }
    void run(int ticks, int step = 1) {
        for (int i = 0; i < ticks; ++i) {
            SCOPED_TRACE(base::DateTimeToText(m_now));
            tick();
            m_now = Plus(m_now, step);
        }
    }
    void jump(int seconds) { m_now = Plus(m_now, seconds); }

    const std::vector<Event>& events() const { return m_events; }
    const std::vector<std::chrono::milliseconds>& untilTarget() const { return m_untilTarget; }
    const ScheduleTarget& target() const { return m_target; }
    const OnceWatch& watch() const { return m_watch; }
    WatchInput input() const { return {.now = m_now, .warn = m_warn, .leadText = m_lead}; }

private:
    OnceWatch m_watch;
    ScheduleTarget m_target;
    base::DateTime m_now;
    std::vector<std::chrono::milliseconds> m_untilTarget;
    bool m_warn = false;
    std::string m_lead;
    std::vector<Event> m_events;
};

ScheduleTarget Target(const char* date, const char* h, const char* m, const char* s) {
    return {date, h, m, s, {}};
}

TEST(OnceWatch, FiresExactlyOnceAtItsSecond) {
    OnceScenario scenario(Target("2024年1月5日", "22", "0", "0"), At(2024, 1, 5, 21, 59, 50));
    scenario.run(30);
    EXPECT_EQ(scenario.events(), std::vector<Event>{Fired("2024年1月5日22时")});
    EXPECT_EQ(scenario.target().joinedText, "2024年1月5日2200");
}

TEST(OnceWatch, MatchesMomentsNotJoinedTexts) {
    const struct {
        const char* name;
        ScheduleTarget target;
        base::DateTime start;
        std::vector<Event> expected;
    } kCases[] = {
        // 1:15:00 and 11:05:00 join to the same text; only 1:15 is the target.
        {"11:05 is not 1:15",
         Target("2024年1月5日", "1", "15", "0"),
         At(2024, 1, 5, 11, 4, 50),
         {}},
        {"1:15 itself",
         Target("2024年1月5日", "1", "15", "0"),
         At(2024, 1, 5, 1, 14, 50),
         {Fired("2024年1月5日1时15分")}},
        {"a minute typed as 05",
         Target("2024年1月5日", "9", "05", "0"),
         At(2024, 1, 5, 9, 4, 50),
         {Fired("2024年1月5日9时5分")}},
        {"hour 24 is midnight",
         Target("2024年1月5日", "24", "0", "0"),
         At(2024, 1, 5, 23, 59, 50),
         {Fired("2024年1月6日")}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        OnceScenario scenario(c.target, c.start);
        scenario.run(30);
        EXPECT_EQ(scenario.events(), c.expected);
    }
}

TEST(OnceWatch, LateTicksAndClockJumps) {
    const struct {
        const char* name;
        int jumpBeforeTarget;  // seconds added to the clock 5 s before the target
        std::vector<Event> expected;
    } kCases[] = {
        {"a tick 3 s late still fires",
         8,
         {{WatchAction::Fire, "2024年1月5日22时0分3秒", "2024年1月5日22时"}}},
        {"the clock set forward 60 s over it still fires",
         65,
         {{WatchAction::Fire, "2024年1月5日22时1分", "2024年1月5日22时"}}},
        {"a 2-hour jump misses it",
         7205,
         {{WatchAction::Missed, "2024年1月6日", "2024年1月5日22时"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        OnceScenario scenario(Target("2024年1月5日", "22", "0", "0"), At(2024, 1, 5, 21, 59, 50));
        scenario.run(5);
        scenario.jump(c.jumpBeforeTarget);
        scenario.run(1);
        EXPECT_EQ(scenario.events(), c.expected);
    }
}

TEST(OnceWatch, ClockSetBackAfterFiringDoesNotFireAgain) {
    // The watcher itself remembers: it does not rely on its timer being stopped
    // after the action.
    const struct {
        const char* name;
        int back;  // seconds the clock is set back after the action
    } kCases[] = {{"over the target", 30}, {"to just before it", 6}, {"by an hour", 3600}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        OnceScenario scenario(Target("2024年1月5日", "22", "0", "0"), At(2024, 1, 5, 21, 59, 55));
        scenario.run(10);
        scenario.jump(-c.back);
        scenario.run(c.back + 20);
        EXPECT_EQ(scenario.events(), std::vector<Event>{Fired("2024年1月5日22时")});
    }
    // A target told as missed is not told again either, nor fired.
    OnceScenario missed(Target("2024年1月5日", "22", "0", "0"), At(2024, 1, 5, 21, 59, 58));
    missed.run(1);
    missed.jump(3600);
    missed.run(1);
    missed.jump(-3610);
    missed.run(30);
    ASSERT_EQ(missed.events().size(), 1u);
    EXPECT_EQ(missed.events().front().action, WatchAction::Missed);
}

TEST(OnceWatch, WarningOpensWhenItsMomentIsCrossed) {
    const struct {
        const char* name;
        const char* lead;
        int lateBy;  // seconds the tick around the warning moment is late
        std::vector<Event> expected;
    } kCases[] = {
        {"30 s before",
         "30",
         0,
         {{WatchAction::OpenWarning, "2024年1月5日21时59分30秒", "2024年1月5日22时"},
          Fired("2024年1月5日22时")}},
        {"crossed late, still ahead of the target",
         "30",
         4,
         {{WatchAction::OpenWarning, "2024年1月5日21时59分32秒", "2024年1月5日22时"},
          Fired("2024年1月5日22时")}},
        {"fractional lead is cut",
         "2.9",
         0,
         {{WatchAction::OpenWarning, "2024年1月5日21时59分58秒", "2024年1月5日22时"},
          Fired("2024年1月5日22时")}},
        {"lead 0 gives no warning", "0", 0, {Fired("2024年1月5日22时")}},
        {"negative lead gives no warning", "-5", 0, {Fired("2024年1月5日22时")}},
        {"lead without a number gives no warning", "abc", 0, {Fired("2024年1月5日22时")}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        OnceScenario scenario(Target("2024年1月5日", "22", "0", "0"), At(2024, 1, 5, 21, 59, 0));
        scenario.warnWith(c.lead);
        scenario.run(28);  // up to 21:59:27
        scenario.jump(c.lateBy);
        scenario.run(40);
        EXPECT_EQ(scenario.events(), c.expected);
    }
}

// A warning is never skipped: reached before the watcher started (a lead
// longer than the time left) or during a sleep, it opens at the first check
// with the time that is left, once.
TEST(OnceWatch, AWarningReachedLateOpensAtOnceWithTheTimeLeft) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        int startBefore;  // seconds before the target the watcher starts
        const char* lead;
        int asleep;  // seconds without a check after the first one
        std::vector<Event> expected;
        std::vector<std::chrono::milliseconds> untilTarget;
    } kCases[] = {
        {"armed 20 s ahead, lead 30",
         20,
         "30",
         0,
         {{WatchAction::OpenWarning, "2024年1月5日21时59分40秒", "2024年1月5日22时"},
          Fired("2024年1月5日22时")},
         {20s}},
        {"woken 10 s before the target, lead 300",
         400,
         "300",
         390,
         {{WatchAction::OpenWarning, "2024年1月5日21时59分50秒", "2024年1月5日22时"},
          Fired("2024年1月5日22时")},
         {10s}},
        {"armed 1 s ahead, lead 5",
         1,
         "5",
         0,
         {{WatchAction::OpenWarning, "2024年1月5日21时59分59秒", "2024年1月5日22时"},
          Fired("2024年1月5日22时")},
         {1s}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        OnceScenario scenario(Target("2024年1月5日", "22", "0", "0"),
                              Plus(At(2024, 1, 5, 22, 0, 0), -c.startBefore));
        scenario.warnWith(c.lead);
        if (c.asleep > 0) {
            scenario.run(1);
            scenario.jump(c.asleep - 1);
        }
        // The watcher asks for a check at once while the warning is due.
        EXPECT_EQ(scenario.watch().sleep(scenario.target(), scenario.input()), kTickSlack);
        scenario.run(30);
        EXPECT_EQ(scenario.events(), c.expected);
        EXPECT_EQ(scenario.untilTarget(), c.untilTarget);
    }
}

// ---------------------------------------------------------------- repeating

RepeatTask Daily(int hour, int minute = 0, int second = 0) {
    return {RepeatKind::Daily, At(2024, 1, 5, 0, 0, 0), hour, minute, second};
}

RepeatTask Weekly(base::DateTime date, int hour, int minute = 0, int second = 0) {
    return {RepeatKind::Weekly, date, hour, minute, second};
}

class RepeatScenario {
public:
    RepeatScenario(RepeatTask task, base::DateTime start) : m_task(task), m_now(start) {
        m_watch.start(false, {.now = start, .leadText = {}});
    }
    void warnWith(const char* lead) {
        m_warn = true;
        m_lead = lead;
    }
    // Ticks every step seconds for the given number of seconds.
    void run(int seconds, int step = 1) {
        for (int i = 0; i < seconds; i += step) {
            const WatchResult result =
                m_watch.tick(m_task, {.now = m_now, .warn = m_warn, .leadText = m_lead});
            if (result.action != WatchAction::Nothing) {
                m_events.push_back({result.action, base::DateTimeToText(m_now),
                                    base::DateTimeToText(result.occurrence)});
            }
            m_now = Plus(m_now, step);
        }
    }
    void jump(int seconds) { m_now = Plus(m_now, seconds); }
    RepeatWatch& watch() { return m_watch; }
    const RepeatTask& task() const { return m_task; }
    base::DateTime now() const { return m_now; }
    std::vector<WatchAction> actions() const {
        std::vector<WatchAction> out;
        for (const auto& e : m_events) {
            out.push_back(e.action);
        }
        return out;
    }
    const std::vector<Event>& events() const { return m_events; }

private:
    RepeatWatch m_watch;
    RepeatTask m_task;
    base::DateTime m_now;
    bool m_warn = false;
    std::string m_lead;
    std::vector<Event> m_events;
};

constexpr int kDay = 86400;

TEST(RepeatWatch, DailyTaskFiresEveryDayIncludingAcrossMidnight) {
    // Armed at 23:00 for 22:00: today's time has passed, so it first fires
    // tomorrow. Ticks 30 s apart keep the test fast; crossing makes that safe.
    RepeatScenario scenario(Daily(22), At(2024, 1, 5, 23, 0, 0));
    scenario.run(3 * kDay, 30);
    EXPECT_EQ(scenario.events(),
              (std::vector<Event>{Fired("2024年1月6日22时"), Fired("2024年1月7日22时"),
                                  Fired("2024年1月8日22时")}));
}

TEST(RepeatWatch, DailyAtMidnightWithHour24) {
    RepeatScenario scenario(Daily(24), At(2024, 1, 5, 12, 0, 0));
    scenario.run(2 * kDay, 30);
    EXPECT_EQ(scenario.events(),
              (std::vector<Event>{Fired("2024年1月6日"), Fired("2024年1月7日")}));
}

TEST(RepeatWatch, WeeklyTaskStartsOnTheSavedDateAndRepeatsEveryWeek) {
    // Saved on Monday 2024-02-05 for 22:00 at 08:00: fires on the 5th itself,
    // then on the 12th, 19th and 26th.
    RepeatScenario scenario(Weekly(At(2024, 2, 5, 0, 0, 0), 22), At(2024, 2, 5, 8, 0, 0));
    scenario.run(22 * kDay, 60);
    EXPECT_EQ(scenario.events(),
              (std::vector<Event>{Fired("2024年2月5日22时"), Fired("2024年2月12日22时"),
                                  Fired("2024年2月19日22时"), Fired("2024年2月26日22时")}));

    // Saved at 23:00, after that day's time: first a week later.
    RepeatScenario late(Weekly(At(2024, 2, 5, 0, 0, 0), 22), At(2024, 2, 5, 23, 0, 0));
    late.run(8 * kDay, 60);
    EXPECT_EQ(late.events(), std::vector<Event>{Fired("2024年2月12日22时")});
}

TEST(RepeatWatch, MissedOccurrenceIsToldOnceAndTheNextOneFires) {
    RepeatScenario scenario(Daily(22), At(2024, 1, 5, 21, 59, 0));
    scenario.run(10);
    scenario.jump(3 * 3600);  // slept through 22:00
    scenario.run(kDay, 10);
    EXPECT_EQ(
        scenario.events(),
        (std::vector<Event>{{WatchAction::Missed, "2024年1月6日0时59分10秒", "2024年1月5日22时"},
                            Fired("2024年1月6日22时")}));
}

TEST(RepeatWatch, ClockSetBackOverAFiredOccurrenceDoesNotFireItAgain) {
    RepeatScenario scenario(Daily(22), At(2024, 1, 5, 21, 59, 55));
    scenario.run(35);
    scenario.jump(-60);
    scenario.run(120);
    EXPECT_EQ(scenario.events(), std::vector<Event>{Fired("2024年1月5日22时")});
}

// What the user did to one occurrence touches that one only.
TEST(RepeatWatch, ASkippedOrMovedOccurrenceLeavesTheOthersAtTheirTimes) {
    RepeatScenario skipped(Daily(22), At(2024, 1, 5, 21, 0, 0));
    const auto today = skipped.watch().upcoming(skipped.task(), skipped.now());
    ASSERT_TRUE(today.has_value());
    EXPECT_EQ(today->moment, At(2024, 1, 5, 22, 0, 0));
    skipped.watch().skip(today->regular);
    EXPECT_EQ(skipped.watch().upcoming(skipped.task(), skipped.now())->moment,
              At(2024, 1, 6, 22, 0, 0));
    skipped.run(2 * kDay, 10);
    EXPECT_EQ(skipped.events(), (std::vector<Event>{Fired("2024年1月6日22时")}));

    RepeatScenario moved(Daily(22), At(2024, 1, 5, 21, 0, 0));
    moved.warnWith("30");
    moved.watch().move(SecondsOf(At(2024, 1, 5, 22, 0, 0)), At(2024, 1, 5, 22, 5, 0));
    moved.run(kDay + 3700, 10);
    EXPECT_EQ(moved.events(),
              (std::vector<Event>{
                  {WatchAction::OpenWarning, "2024年1月5日22时4分30秒", "2024年1月5日22时5分"},
                  Fired("2024年1月5日22时5分"),
                  {WatchAction::OpenWarning, "2024年1月6日21时59分30秒", "2024年1月6日22时"},
                  Fired("2024年1月6日22时")}));
}

TEST(RepeatWatch, WarnsBeforeEachOccurrence) {
    RepeatScenario scenario(Daily(22), At(2024, 1, 5, 21, 0, 0));
    scenario.warnWith("30");
    scenario.run(kDay + 3700, 10);
    EXPECT_EQ(scenario.events(),
              (std::vector<Event>{
                  {WatchAction::OpenWarning, "2024年1月5日21时59分30秒", "2024年1月5日22时"},
                  Fired("2024年1月5日22时"),
                  {WatchAction::OpenWarning, "2024年1月6日21时59分30秒", "2024年1月6日22时"},
                  Fired("2024年1月6日22时")}));
}

// ------------------------------------------------------------------ sleeping

TEST(SleepBefore, WakesJustAfterTheNextMomentOrAtTheNextSafetyCheck) {
    using namespace std::chrono_literals;
    using std::chrono::milliseconds;
    const struct {
        const char* name;
        std::optional<milliseconds> untilNext;
        std::optional<milliseconds> untilTarget;
        milliseconds sleep;
    } kCases[] = {
        {"the target within a minute", 30s, 30s, 30s + kTickSlack},
        {"the target a minute away", 60s, 60s, 60s + kTickSlack},
        {"the warning first", 20s, 50s, 20s + kTickSlack},
        {"due now", 0ms, 0ms, kTickSlack},
        // Further off: where the whole seconds left drop below a whole minute.
        {"3 h away, on the second", 3h, 3h, 1s + kTickSlack},
        {"3 h away, 250 ms into a second", 3h - 250ms, 3h - 250ms, 750ms + kTickSlack},
        {"61 s away", 61s, 61s, 2s + kTickSlack},
        {"119 s away", 119s, 119s, 60s + kTickSlack},
        {"a warning 90 s away, its target 120 s", 90s, 120s, 1s + kTickSlack},
        {"nothing ahead", std::nullopt, std::nullopt, kSafetyCheck},
        {"only a target passed while idle", std::nullopt, -5s, 56s + kTickSlack},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SleepBefore(c.untilNext, c.untilTarget), c.sleep);
        EXPECT_LE(SleepBefore(c.untilNext, c.untilTarget), kSafetyCheck + kTickSlack);
    }
}

// A countdown's target on the boot clock: steps of the wall clock do not move it,
// a sleep through it beyond the grace is told, not fired.
TEST(OnceWatch, ACountdownDecidesOnTheBootClock) {
    const struct {
        const char* name;
        int wallStep;        // seconds the wall clock jumps halfway
        std::uint64_t late;  // ms the check after the target comes late (a sleep)
        WatchAction action;
    } kCases[] = {
        {"on time", 0, 5, WatchAction::Fire},
        {"wall clock 2 h forward", 7200, 5, WatchAction::Fire},
        {"wall clock 60 s back", -60, 5, WatchAction::Fire},
        {"slept 30 s past it", 0, 30'000, WatchAction::Fire},
        {"slept 2 min past it", 0, 120'000, WatchAction::Missed},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ScheduleTarget target = Target("2024年1月5日", "22", "10", "0");
        base::DateTime wall = At(2024, 1, 5, 22, 0, 0);
        std::uint64_t boot = 1'000'000;
        const std::uint64_t due = boot + 600'000;
        OnceWatch watch;
        watch.start(false, {.now = wall, .leadText = {}, .bootMs = boot}, due);
        const auto check = [&] {
            return watch.tick(target, {.now = wall, .leadText = {}, .bootMs = boot}).action;
        };
        boot += 300'000;
        wall = Plus(wall, 300 + c.wallStep);
        EXPECT_EQ(check(), WatchAction::Nothing);
        boot = due - 1;
        wall = Plus(wall, 299);
        EXPECT_EQ(check(), WatchAction::Nothing);
        boot = due + c.late;
        wall = Plus(wall, static_cast<int>(c.late / 1000) + 1);
        EXPECT_EQ(check(), c.action);
        boot += 1000;
        EXPECT_EQ(check(), WatchAction::Nothing);  // once only
    }
}

}  // namespace
}  // namespace velmora::schedule
