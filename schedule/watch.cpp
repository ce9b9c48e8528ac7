#include "schedule/watch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/texts.h"
#include "schedule/clock_tick.h"
#include "schedule/target_moment.h"

namespace velmora::schedule {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// One target on one clock, all in the same unit (seconds of the wall clock or
// milliseconds of the boot clock): the target, its warning moment, now, and
// how late the target may be seen and still fire.
struct Moments {
    std::int64_t target = 0;
    std::int64_t warning = 0;
    std::int64_t now = 0;
    std::int64_t grace = 0;
};

// What to do about one target in this tick; warnedFor keeps a warning from
// opening twice for the same occurrence. A warning reached late still opens
// while its target is ahead: the user is to see every action coming, for the
// seconds that are left.
WatchResult Decide(const Crossing& crossing, const Moments& m, base::DateTime occurrence, bool warn,
                   std::optional<std::int64_t>& warnedFor) {
    if (crossing.crossed(m.target, m.now)) {
        return {m.now - m.target <= m.grace ? WatchAction::Fire : WatchAction::Missed, occurrence};
    }
    if (warn && m.target > m.now && warnedFor != m.target && m.warning < m.target &&
        m.warning <= m.now) {
        warnedFor = m.target;
        return {WatchAction::OpenWarning, occurrence};
    }
    return {};
}

// The time left to the target of a wall-clock warning, to the start of its
// second.
std::chrono::milliseconds WallTimeLeft(const Moments& m, const WatchInput& input) {
    return std::chrono::milliseconds{(m.target - m.now) * 1000} - input.intoSecond;
}

// The lead as a signed offset in whole seconds: -30 for "30".
std::int64_t LeadOffset(std::string_view leadText) {
    return base::TruncToInt(-base::TextToNumber(leadText));
}

// The wall-clock moments of a target moment, in seconds. zoneShift is how far
// the zone moved the wall clock forward since the previous check: a target it
// stepped over is that much less late than the wall clock says (one in the gap
// of a spring-forward night runs at the first check after it).
Moments WallMoments(base::DateTime moment, const WatchInput& input,
                    std::chrono::seconds zoneShift = std::chrono::seconds{0}) {
    return {SecondsOf(moment), SecondsOf(WarningMoment(moment, input.leadText)),
            SecondsOf(input.now), kFireGraceSeconds + zoneShift.count()};
}

// How far the zone moved the wall clock forward since the check that read
// `previous`; nothing when it moved back or not at all.
std::chrono::seconds ForwardZoneShift(const std::optional<std::chrono::seconds>& previous,
                                      const WatchInput& input) {
    return std::max(input.utcOffset - previous.value_or(input.utcOffset), std::chrono::seconds{0});
}

// The boot-clock moments of a target reading, in milliseconds.
Moments BootMoments(std::uint64_t due, const WatchInput& input) {
    const auto target = static_cast<std::int64_t>(due);
    return {target, target + LeadOffset(input.leadText) * 1000,
            static_cast<std::int64_t>(input.bootMs), kFireGraceMs};
}

// Where a target stands for the sleep after a check.
enum class Pending {
    Ahead,    // not reached yet
    Overdue,  // reached and not yet checked: right after a start in its second
    Done,     // fired, told as missed, or stepped over: no more checks for it
};

// The sleep after a check, given the time left (ms, from now) to the target and
// to its warning moment. A warning that is due and not given yet (reached before
// the watcher started) is checked for at once.
std::chrono::milliseconds SleepTowards(std::int64_t targetLeft, std::int64_t warningLeft, bool warn,
                                       bool warned, Pending pending) {
    using std::chrono::milliseconds;
    if (pending == Pending::Done) {
        return SleepBefore(std::nullopt, std::nullopt);
    }
    std::optional<milliseconds> next;
    if (targetLeft > 0) {
        next = milliseconds{targetLeft};
    } else if (pending == Pending::Overdue) {
        next = milliseconds{0};
    }
    if (!warned && warningLeft < targetLeft && targetLeft > 0 &&
        (warningLeft > 0 || (warn && pending == Pending::Ahead))) {
        next = milliseconds{std::max<std::int64_t>(warningLeft, 0)};
    }
    return SleepBefore(next, milliseconds{targetLeft});
}

}  // namespace

std::chrono::milliseconds SleepBefore(std::optional<std::chrono::milliseconds> untilNext,
                                      std::optional<std::chrono::milliseconds> untilTarget) {
    using std::chrono::milliseconds;
    if (untilNext && *untilNext <= kSafetyCheck) {
        return std::max(*untilNext, milliseconds{0}) + kTickSlack;
    }
    if (!untilTarget) {
        return kSafetyCheck;
    }
    // The whole seconds left drop to 60 k - 1 one second after a whole minute
    // before the target's second: land there, within (0, kSafetyCheck].
    milliseconds grid = (*untilTarget - milliseconds{59'000}) % kSafetyCheck;
    if (grid <= milliseconds{0}) {
        grid += kSafetyCheck;
    }
    return grid + kTickSlack;
}

bool Crossing::crossed(std::int64_t momentSeconds, std::int64_t nowSeconds) const {
    return momentSeconds > previous(nowSeconds) && momentSeconds <= nowSeconds;
}

void Crossing::begin(std::int64_t nowSeconds) {
    if (!m_previous) {
        m_previous = nowSeconds - 1;
    }
}

std::int64_t Crossing::previous(std::int64_t nowSeconds) const {
    // Before the first check only the current second counts.
    return m_previous.value_or(nowSeconds - 1);
}

base::DateTime WarningMoment(base::DateTime target, std::string_view leadText) {
    return base::AddToDateTime(target, base::DateTimeUnit::Seconds,
                               base::TruncToInt(-base::TextToNumber(leadText)));
}

void OnceWatch::start(bool wasRunning, const WatchInput& at,
                      std::optional<std::uint64_t> dueBootMs) {
    if (!wasRunning) {
        m_crossing.reset();
        m_bootCrossing.reset();
    }
    m_crossing.begin(SecondsOf(at.now));
    m_bootCrossing.begin(static_cast<std::int64_t>(at.bootMs));
    if (!wasRunning || !m_offset) {
        m_offset = at.utcOffset;
    }
    m_dueBootMs = dueBootMs;
    m_warnedFor.reset();
    m_doneFor.reset();
}

WatchResult OnceWatch::tick(ScheduleTarget& target, const WatchInput& input) {
    m_crossing.begin(SecondsOf(input.now));
    m_bootCrossing.begin(static_cast<std::int64_t>(input.bootMs));
    target.joinedText =
        base::JoinTexts(target.dateText, target.hourText, target.minuteText, target.secondText);
    const base::DateTime moment =
        TargetMoment(target.dateText, target.hourText, target.minuteText, target.secondText);
    const Moments moments = m_dueBootMs
                                ? BootMoments(*m_dueBootMs, input)
                                : WallMoments(moment, input, ForwardZoneShift(m_offset, input));
    WatchResult result;
    if (m_doneFor != moments.target) {
        result = Decide(m_dueBootMs ? m_bootCrossing : m_crossing, moments, moment, input.warn,
                        m_warnedFor);
        if (result.action == WatchAction::Fire || result.action == WatchAction::Missed) {
            m_doneFor = moments.target;
        } else if (result.action == WatchAction::OpenWarning) {
            result.untilTarget = m_dueBootMs
                                     ? std::chrono::milliseconds{moments.target - moments.now}
                                     : WallTimeLeft(moments, input);
        }
    }
    m_crossing.advance(SecondsOf(input.now));
    m_bootCrossing.advance(static_cast<std::int64_t>(input.bootMs));
    m_offset = input.utcOffset;
    return result;
}

void OnceWatch::seenUntil(const WatchInput& at) {
    m_crossing.advance(SecondsOf(at.now));
    m_bootCrossing.advance(static_cast<std::int64_t>(at.bootMs));
    m_offset = at.utcOffset;
}

std::chrono::milliseconds OnceWatch::sleep(const ScheduleTarget& target,
                                           const WatchInput& input) const {
    const base::DateTime moment =
        TargetMoment(target.dateText, target.hourText, target.minuteText, target.secondText);
    const Moments m = m_dueBootMs ? BootMoments(*m_dueBootMs, input) : WallMoments(moment, input);
    const Crossing& crossing = m_dueBootMs ? m_bootCrossing : m_crossing;
    Pending pending = Pending::Ahead;
    if (m_doneFor == m.target || m.target <= crossing.previous(m.now)) {
        pending = Pending::Done;  // a target stepped over before it was armed never fires
    } else if (m.target <= m.now) {
        pending = Pending::Overdue;
    }
    // Wall seconds are counted to the start of their second.
    const std::int64_t scale = m_dueBootMs ? 1 : 1000;
    const std::int64_t offset = m_dueBootMs ? 0 : input.intoSecond.count();
    return SleepTowards((m.target - m.now) * scale - offset, (m.warning - m.now) * scale - offset,
                        input.warn, m_warnedFor == m.target, pending);
}

void RepeatWatch::start(bool wasRunning, const WatchInput& at) {
    if (!wasRunning) {
        m_crossing.reset();
        m_offset.reset();
    }
    if (!m_offset) {
        m_offset = at.utcOffset;
    }
    m_crossing.begin(SecondsOf(at.now));
    m_warnedFor.reset();
    m_changed.clear();
}

std::vector<RepeatWatch::Occurrence> RepeatWatch::occurrencesAround(const RepeatTask& task,
                                                                    base::DateTime now) const {
    // Neighbouring days and weeks are tried because an hour of 24 moves an
    // occurrence onto the next day.
    std::vector<base::DateTime> regular;
    const base::DateTime today = base::DateOnly(now);
    if (task.kind == RepeatKind::Weekly) {
        const base::DateTime armedDay = base::DateOnly(task.date);
        const std::int64_t weeks = (SecondsOf(today) - SecondsOf(armedDay)) / kSecondsPerDay / 7;
        // The saved date itself is the first occurrence; one armed after its
        // time that day never crosses it, and so first runs a week later.
        const std::int64_t first = std::max<std::int64_t>(0, weeks - 1);
        // One week more than a tick needs: the one after a skipped occurrence.
        for (std::int64_t week = first; week <= std::max(first, weeks + 2); ++week) {
            regular.push_back(
                OccurrenceOn(task, base::AddToDateTime(armedDay, base::DateTimeUnit::Weeks,
                                                       static_cast<std::int32_t>(week))));
        }
    } else {
        for (int day = -2; day <= 2; ++day) {
            regular.push_back(OccurrenceOn(
                task, base::AddToDateTime(today, base::DateTimeUnit::Minutes, day * 1440)));
        }
    }
    std::vector<Occurrence> around;
    for (const base::DateTime moment : regular) {
        const std::int64_t at = SecondsOf(moment);
        const auto changed = m_changed.find(at);
        if (changed == m_changed.end()) {
            around.push_back({at, moment});
        } else if (changed->second) {
            around.push_back({at, *changed->second});
        }
    }
    return around;
}

std::optional<RepeatWatch::Occurrence> RepeatWatch::upcoming(const RepeatTask& task,
                                                             base::DateTime now) const {
    std::optional<Occurrence> next;
    const std::int64_t nowSeconds = SecondsOf(now);
    for (const Occurrence& occurrence : occurrencesAround(task, now)) {
        const std::int64_t at = SecondsOf(occurrence.moment);
        if (at > nowSeconds && (!next || at < SecondsOf(next->moment))) {
            next = occurrence;
        }
    }
    return next;
}

void RepeatWatch::skip(std::int64_t regular) {
    m_changed[regular] = std::nullopt;
}

void RepeatWatch::move(std::int64_t regular, base::DateTime moment) {
    m_changed[regular] = moment;
}

WatchResult RepeatWatch::tick(const RepeatTask& task, const WatchInput& input) {
    const std::int64_t now = SecondsOf(input.now);

    // The occurrences around now: the latest at or before now (the one a tick
    // can have crossed; after a long jump the ones before it are missed, not
    // owed) and the first after now (the one to warn of). A skipped occurrence
    // is not among them; a moved one stands at its new moment.
    std::optional<base::DateTime> latest;
    std::optional<base::DateTime> upcoming;
    for (const Occurrence& occurrence : occurrencesAround(task, input.now)) {
        const base::DateTime moment = occurrence.moment;
        const std::int64_t at = SecondsOf(moment);
        if (at <= now && (!latest || at > SecondsOf(*latest))) {
            latest = moment;
        } else if (at > now && (!upcoming || at < SecondsOf(*upcoming))) {
            upcoming = moment;
        }
    }

    WatchResult result;
    const bool latestCrossed = latest && m_crossing.crossed(SecondsOf(*latest), now);
    if (latestCrossed && !(m_firedFor && SecondsOf(*latest) <= *m_firedFor)) {
        const std::int64_t at = SecondsOf(*latest);
        result = Decide(m_crossing, WallMoments(*latest, input, ForwardZoneShift(m_offset, input)),
                        *latest, input.warn, m_warnedFor);
        if (result.action == WatchAction::Fire) {
            m_firedFor = at;
        } else if (std::exchange(m_missedFor, at) == at) {
            result = {};  // told once already (the clock was set back over it)
        }
    } else if (upcoming) {
        const Moments moments = WallMoments(*upcoming, input);
        result = Decide(m_crossing, moments, *upcoming, input.warn, m_warnedFor);
        if (result.action == WatchAction::OpenWarning) {
            result.untilTarget = WallTimeLeft(moments, input);
        }
    }
    m_crossing.advance(now);
    m_offset = input.utcOffset;
    return result;
}

void RepeatWatch::seenUntil(const WatchInput& at) {
    m_crossing.advance(SecondsOf(at.now));
    m_offset = at.utcOffset;
}

std::chrono::milliseconds RepeatWatch::sleep(const RepeatTask& task,
                                             const WatchInput& input) const {
    const auto next = upcoming(task, input.now);
    if (!next) {
        return SleepBefore(std::nullopt, std::nullopt);
    }
    const Moments m = WallMoments(next->moment, input);
    const std::int64_t offset = input.intoSecond.count();
    return SleepTowards((m.target - m.now) * 1000 - offset, (m.warning - m.now) * 1000 - offset,
                        input.warn, m_warnedFor == m.target, Pending::Ahead);
}

}  // namespace velmora::schedule
