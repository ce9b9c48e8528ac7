#pragma once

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
};

// What a tick reads besides the target: the current moment (read once for the
// tick) and the warning settings.
struct WatchInput {
    base::DateTime now = 0.0;
    bool warn = false;          // warning check box ticked
    std::string_view leadText;  // warning lead in seconds, as typed
};

// Remembers the previous check and decides by crossing, not landing: a moment
// counts when it lies after the previous check and at or before now. So a late
// tick still sees a second it stepped over, and a clock set back sees nothing
// twice.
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

// The watcher of a task that runs once: its target is the armed ScheduleTarget.
class OnceWatch {
public:
    // A watcher (re)started by arming: the first tick counts from the second it
    // lands in. A running watcher that is armed again keeps its previous check.
    void start(bool wasRunning);

    // One tick. repetitionIndex is the repetition's current choice: while it is
    // not "once" the watcher idles (and keeps running). Refreshes the target's
    // joined text, which the settings file keeps. A target that was fired, or
    // told as missed, is done with until the next start(): the clock set back
    // over it does not fire it, or tell it, again.
    WatchResult tick(ScheduleTarget& target, int repetitionIndex, const WatchInput& input);

private:
    Crossing m_crossing;
    std::optional<std::int64_t> m_warnedFor;
    std::optional<std::int64_t> m_doneFor;  // the target second fired or told as missed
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

    // A watcher (re)started by arming forgets what the user did to single
    // occurrences.
    void start(bool wasRunning);
    WatchResult tick(const RepeatTask& task, const WatchInput& input);

    // The first occurrence after now, skipped ones left out, moved ones at
    // their new moment.
    std::optional<Occurrence> upcoming(const RepeatTask& task, base::DateTime now) const;
    // This occurrence only: the later ones keep their times.
    void skip(std::int64_t regular);
    void move(std::int64_t regular, base::DateTime moment);

private:
    std::vector<Occurrence> occurrencesAround(const RepeatTask& task, base::DateTime now) const;

    Crossing m_crossing;
    std::map<std::int64_t, std::optional<base::DateTime>> m_changed;  // by regular second
    std::optional<std::int64_t> m_firedFor;
    std::optional<std::int64_t> m_warnedFor;
    std::optional<std::int64_t> m_missedFor;
};

// The warning moment of a target moment: lead seconds (the lead text read as a
// number, cut to a whole number) before it.
base::DateTime WarningMoment(base::DateTime target, std::string_view leadText);

}  // namespace velmora::schedule
