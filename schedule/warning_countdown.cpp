#include "schedule/warning_countdown.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/date_time.h"
#include "base/texts.h"
#include "schedule/warning_place.h"

namespace velmora::schedule {

int WindowAlpha(std::int64_t value) {
    return value >= 0 && value <= 255 ? static_cast<int>(value) : 255;
}

WarningCountdown::WarningCountdown(std::chrono::milliseconds untilAction, int windowHeight)
    : m_untilAction(std::max<std::int64_t>(untilAction.count(), 0)),
      // Rounded up: 29.99 s left shows 30, as the label then drops to 29 at
      // 29 s left and to 0 at the action.
      m_shown((m_untilAction + kWarningRoundMs - 1) / kWarningRoundMs),
      m_secondsText(base::IntToText(static_cast<std::int32_t>(
          std::min<std::int64_t>(m_shown, std::numeric_limits<std::int32_t>::max())))),
      m_slideInSteps(WarningSlideInSteps(windowHeight)) {
}

std::int64_t WarningCountdown::labelDue() const {
    // Showing n, the label drops to n - 1 when n - 1 whole seconds are left.
    return m_untilAction - (m_shown - 1) * kWarningRoundMs;
}

WarningStep WarningCountdown::next(int currentTop,
                                   std::optional<std::chrono::milliseconds> sinceOpened) {
    if (m_ended) {
        return {.end = true};
    }
    while (!m_slideOuts.empty()) {
        SlideOut& out = m_slideOuts.back();
        if (out.done < out.steps) {
            ++out.done;
            m_heldMs += kWarningSlideStepMs;
            const double alpha = 255.0 - kWarningFadeOutPerStep * static_cast<double>(out.done);
            return {.top = currentTop + kWarningSlidePixels,
                    .alpha = WindowAlpha(base::TruncToInt(alpha)),
                    .waitMs = kWarningSlideStepMs};
        }
        // Done: whatever it interrupted goes on now.
        m_slideOuts.pop_back();
    }
    if (sinceOpened) {
        m_elapsed = std::max(m_elapsed, sinceOpened->count() - m_heldMs);
    }
    WarningStep step;
    if (labelDue() <= m_elapsed) {
        if (m_shown == 0) {
            m_ended = true;
            return {.end = true};
        }
        --m_shown;
        m_secondsText = base::IntToText(static_cast<std::int32_t>(m_shown));
        step.secondsText = m_secondsText;
    }
    const bool sliding = m_slideInDone < m_slideInSteps;
    if (sliding && m_slideDue <= m_elapsed) {
        ++m_slideInDone;
        const double alpha =
            kWarningFadeInBase + kWarningFadeInPerStep * static_cast<double>(m_slideInDone);
        step.top = currentTop - kWarningSlidePixels;
        step.alpha = WindowAlpha(base::TruncToInt(alpha));
        m_slideDue = m_elapsed + kWarningSlideStepMs;
    }
    std::int64_t due = labelDue();
    if (m_slideInDone < m_slideInSteps) {
        due = std::min(due, m_slideDue);
    }
    const std::int64_t wait = std::max<std::int64_t>(due - m_elapsed, 0);
    m_elapsed += wait;
    step.waitMs = static_cast<int>(wait);
    return step;
}

std::optional<WarningStep> WarningCountdown::closeClicked(int currentTop, int currentHeight) {
    if (m_ended || currentHeight <= 0) {
        return std::nullopt;
    }
    m_slideOuts.push_back({currentHeight});
    return next(currentTop);
}

}  // namespace velmora::schedule
