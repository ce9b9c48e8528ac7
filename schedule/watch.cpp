#include "schedule/watch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/texts.h"
#include "schedule/target_moment.h"

namespace velmora::schedule {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// What to do about one target moment in this tick; warnedFor keeps a warning
// from opening twice for the same occurrence.
WatchResult Decide(const Crossing& crossing, std::int64_t target, base::DateTime targetMoment,
                   std::int64_t now, const WatchInput& input,
                   std::optional<std::int64_t>& warnedFor) {
    if (crossing.crossed(target, now)) {
        return {now - target <= kFireGraceSeconds ? WatchAction::Fire : WatchAction::Missed,
                targetMoment};
    }
    if (input.warn && target > now && warnedFor != target) {
        const std::int64_t warning = SecondsOf(WarningMoment(targetMoment, input.leadText));
        if (warning < target && crossing.crossed(warning, now) &&
            now - warning <= kFireGraceSeconds) {
            warnedFor = target;
            return {WatchAction::OpenWarning, targetMoment};
        }
    }
    return {};
}

}  // namespace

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

void OnceWatch::start(bool wasRunning) {
    if (!wasRunning) {
        m_crossing.reset();
    }
    m_warnedFor.reset();
    m_doneFor.reset();
}

WatchResult OnceWatch::tick(ScheduleTarget& target, int repetitionIndex, const WatchInput& input) {
    m_crossing.begin(SecondsOf(input.now));
    if (repetitionIndex != 0) {
        // Idle. The previous check stays where it was: switching back then sees
        // a target passed meanwhile, and fires it or reports it missed, rather
        // than leaving it armed for a second that will never come.
        return {};
    }
    target.joinedText =
        base::JoinTexts(target.dateText, target.hourText, target.minuteText, target.secondText);
    const base::DateTime moment =
        TargetMoment(target.dateText, target.hourText, target.minuteText, target.secondText);
    const std::int64_t now = SecondsOf(input.now);
    const std::int64_t at = SecondsOf(moment);
    WatchResult result;
    if (m_doneFor != at) {
        result = Decide(m_crossing, at, moment, now, input, m_warnedFor);
        if (result.action == WatchAction::Fire || result.action == WatchAction::Missed) {
            m_doneFor = at;
        }
    }
    m_crossing.advance(now);
    return result;
}

void RepeatWatch::start(bool wasRunning) {
    if (!wasRunning) {
        m_crossing.reset();
    }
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
        // Never the saved date itself: the first occurrence is a week after it.
        const std::int64_t first = std::max<std::int64_t>(1, weeks - 1);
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
        result = Decide(m_crossing, at, *latest, now, input, m_warnedFor);
        if (result.action == WatchAction::Fire) {
            m_firedFor = at;
        } else if (std::exchange(m_missedFor, at) == at) {
            result = {};  // told once already (the clock was set back over it)
        }
    } else if (upcoming) {
        result = Decide(m_crossing, SecondsOf(*upcoming), *upcoming, now, input, m_warnedFor);
    }
    m_crossing.advance(now);
    return result;
}

}  // namespace velmora::schedule
