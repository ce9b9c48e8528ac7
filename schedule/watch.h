#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "schedule/repeat_task.h"
#include "schedule/schedule_target.h"

namespace velmora::schedule {

// How far past its second a target may be seen and still fire: a late timer, a
// busy machine or a clock set forward a little still act. A target seen later
// than this (the machine slept through it, the clock jumped far ahead) is
// missed rather than fired at a moment the user did not choose.
inline constexpr std::int64_t kFireGraceSeconds = 60;

// What one tick of a watcher decided.
enum class WatchAction {
    Nothing,
    OpenWarning,  // the warning moment was crossed and the target is still ahead
    Fire,         // the target second was crossed: run the power action
    Missed,       // the target was passed by more than the grace: do not act, tell the user
};

struct WatchResult {
    WatchAction action = WatchAction::Nothing;
    base::DateTime occurrence = 0.0;  // the target moment the action is about
    // For OpenWarning: the time left from now to the action, what the warning
    // counts down (less than the lead when the warning comes late).
    std::chrono::milliseconds untilTarget{0};
};

// The same grace on the boot clock, for targets that count elapsed time.
inline constexpr std::int64_t kFireGraceMs = kFireGraceSeconds * 1000;

// The longest a watcher sleeps between two checks. A change of the wall clock
// that nothing reports (a time-zone change, daylight saving, a clock set where
// no notification reaches the program) is seen within this.
inline constexpr std::chrono::milliseconds kSafetyCheck{60'000};

// What a tick reads besides the target: the current moment (read once for the
// tick) and the warning settings the task was armed with.
struct WatchInput {
    base::DateTime now = 0.0;
    bool warn = false;          // warning check box ticked
    std::string_view leadText;  // warning lead in seconds, as typed
    // How far into its wall-clock second `now` was read (0 to 999 ms), and the
    // boot clock (platform::Clock::msSinceBoot()) at the same time.
    std::chrono::milliseconds intoSecond{0};
    std::uint64_t bootMs = 0;
    // The local time's offset from UTC at the same time (platform::Clock::
    // utcOffset()). A wall clock that jumped forward together with it jumped
    // for daylight saving: a time of day in the gap it left never came, and
    // runs at the first check after the gap rather than being told as missed.
    std::chrono::seconds utcOffset{0};
};

// How long a watcher may sleep after a check: until just after the next
// moment that matters (untilNext, measured to the start of its second), and
// never longer than kSafetyCheck. Safety checks fall just after the time left to
// the target (untilTarget) has dropped below a whole minute, so what shows the
// time left in whole minutes is right when it is refreshed after each check.
// Empty durations: nothing ahead, a safety check only.
//
//   SleepBefore(30s, 30s)      == 30s + kTickSlack
//   SleepBefore(3h, 3h)        == 1s + kTickSlack   (then 60 s apart)
std::chrono::milliseconds SleepBefore(std::optional<std::chrono::milliseconds> untilNext,
                                      std::optional<std::chrono::milliseconds> untilTarget);

// Remembers the previous check and decides by crossing, not landing: a moment
// counts when it lies after the previous check and at or before now. So a late
// tick still sees a second it stepped over, and a clock set back sees nothing
// twice. A warning is the exception: it opens at the first check that finds
// its moment reached and the target still ahead, however late (armed with a
// lead longer than the time left, woken from a sleep), once per target. The unit is the caller's:
// seconds of the wall clock, or milliseconds of the boot clock.
class Crossing {
public:
    // Forgets the previous check; the next check counts the second it lands in.
    void reset() { m_previous.reset(); }

    // Starts counting from now: the first check counts the second it lands in.
    // Does nothing once a check was made.
    void begin(std::int64_t nowSeconds);

    // Whether the moment was crossed since the previous check. Call
    // advance() once per tick after all questions of that tick.
    bool crossed(std::int64_t momentSeconds, std::int64_t nowSeconds) const;
    std::int64_t previous(std::int64_t nowSeconds) const;
    void advance(std::int64_t nowSeconds) { m_previous = nowSeconds; }

private:
    std::optional<std::int64_t> m_previous;
};

// The watcher of a task that runs once: its target is the armed ScheduleTarget,
// a moment of the wall clock, unless it counts elapsed time (a countdown): then
// the target is a reading of the boot clock, which counts suspend too and is
// never set, and the ScheduleTarget's texts are only the wall-clock estimate.
class OnceWatch {
public:
    // A watcher (re)started by arming at `at` (read as a tick reads the clock):
    // the checks count from there, so a first check that comes late (the
    // machine slept) still sees the target it stepped over. A running watcher
    // that is armed again keeps its previous check. dueBootMs is a countdown's
    // target on the boot clock; empty for a target of the wall clock.
    void start(bool wasRunning, const WatchInput& at,
               std::optional<std::uint64_t> dueBootMs = std::nullopt);

    // One tick. Refreshes the target's joined text, which the settings file
    // keeps. A target that was fired, or told as missed, is done with until the
    // next start(): the clock set back over it does not fire it, or tell it,
    // again.
    WatchResult tick(ScheduleTarget& target, const WatchInput& input);

    // How long to sleep after a check at `input`: until the warning moment or
    // the target, whichever comes next; see SleepBefore.
    std::chrono::milliseconds sleep(const ScheduleTarget& target, const WatchInput& input) const;

    // Moments up to `at` count as seen: the next check crosses only what lies
    // after it. For a target put off by the user, whose warning was given again
    // as it was put off.
    void seenUntil(const WatchInput& at);

    // A countdown's target on the boot clock; empty for a wall-clock target.
    std::optional<std::uint64_t> dueBootMs() const { return m_dueBootMs; }

private:
    Crossing m_crossing;                           // seconds of the wall clock
    Crossing m_bootCrossing;                       // milliseconds of the boot clock
    std::optional<std::chrono::seconds> m_offset;  // the UTC offset at the previous check
    std::optional<std::uint64_t> m_dueBootMs;
    std::optional<std::int64_t> m_warnedFor;
    std::optional<std::int64_t> m_doneFor;  // the target fired or told as missed
};

// The watcher of a daily or weekly task: it watches the task that arming (or
// the start-up re-arm) computed, whatever the settings file or the repetition
// box say afterwards.
// An occurrence fires at most once, even when the clock is set back over it.
class RepeatWatch {
public:
    // An occurrence: the second the task's own time gives it (its name), and
    // the moment it stands at (later, when the user put it off).
    struct Occurrence {
        std::int64_t regular = 0;
        base::DateTime moment = 0.0;
        bool operator==(const Occurrence&) const = default;
    };

    // A watcher (re)started by arming at `at` forgets what the user did to
    // single occurrences; its checks count from `at`, as OnceWatch's do.
    void start(bool wasRunning, const WatchInput& at);
    WatchResult tick(const RepeatTask& task, const WatchInput& input);

    // As OnceWatch::seenUntil.
    void seenUntil(const WatchInput& at);

    // How long to sleep after a check at `input`: until the next occurrence or
    // its warning moment; see OnceWatch::sleep.
    std::chrono::milliseconds sleep(const RepeatTask& task, const WatchInput& input) const;

    // The first occurrence after now, skipped ones left out, moved ones at
    // their new moment.
    std::optional<Occurrence> upcoming(const RepeatTask& task, base::DateTime now) const;
    // This occurrence only: the later ones keep their times.
    void skip(std::int64_t regular);
    void move(std::int64_t regular, base::DateTime moment);
    // What skip() and move() did since start(), by regular second: empty for a
    // skipped occurrence, the new moment for a moved one.
    const std::map<std::int64_t, std::optional<base::DateTime>>& changes() const {
        return m_changed;
    }

private:
    std::vector<Occurrence> occurrencesAround(const RepeatTask& task, base::DateTime now) const;

    Crossing m_crossing;
    std::optional<std::chrono::seconds> m_offset;  // the UTC offset at the previous check
    std::map<std::int64_t, std::optional<base::DateTime>> m_changed;  // by regular second
    std::optional<std::int64_t> m_firedFor;
    std::optional<std::int64_t> m_warnedFor;
    std::optional<std::int64_t> m_missedFor;
};

// The warning moment of a target moment: lead seconds (the lead text read as a
// number, cut to a whole number) before it.
base::DateTime WarningMoment(base::DateTime target, std::string_view leadText);

}  // namespace velmora::schedule
