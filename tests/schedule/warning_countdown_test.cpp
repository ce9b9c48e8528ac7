#include "schedule/warning_countdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::schedule {
namespace {

using namespace std::chrono_literals;

constexpr int kHeight = 85;
constexpr int kScreenBottom = 1080;
constexpr int kRestTop = 956;  // 124 px above the bottom: 31 steps of 4

// A window as the timeline sees it: its top edge, its alpha and its seconds
// label, changed by every step the timeline hands out. Time is the sum of the
// waits; nothing here waits for real.
struct Window {
    explicit Window(std::chrono::milliseconds untilAction, int height = kHeight)
        : countdown(untilAction, height), seconds(countdown.secondsText()) {}

    WarningStep apply(const WarningStep& step) {
        if (step.top) {
            top = *step.top;
        }
        if (step.alpha) {
            alpha = *step.alpha;
        }
        if (step.secondsText) {
            seconds = *step.secondsText;
            labels.push_back(seconds);
            labelsAt.push_back(elapsedMs);
        }
        ended = ended || step.end;
        elapsedMs += step.waitMs;
        return step;
    }
    WarningStep next() {
        const bool slidingOut = countdown.slidingOut();
        const WarningStep step = countdown.next(top);
        if (step.top && !slidingOut && *step.top < top) {
            ++slideIns;
        }
        return apply(step);
    }
    std::optional<WarningStep> click(int height = kHeight) {
        const auto step = countdown.closeClicked(top, height);
        if (step) {
            apply(*step);
        }
        return step;
    }
    // Runs the steps up to the last one of the slide-in.
    void slideIn() {
        while (slideIns < countdown.slideInSteps() && !ended) {
            next();
        }
    }
    // Runs every remaining step up to and including the end.
    void runToEnd() {
        for (int guard = 0; !ended; ++guard) {
            ASSERT_LT(guard, 100'000) << "the timeline never ends";
            next();
        }
    }

    WarningCountdown countdown;
    int top = kScreenBottom;
    std::optional<int> alpha;  // opaque until first set
    std::string seconds;
    std::vector<std::string> labels;  // every text written into the seconds label
    std::vector<long> labelsAt;       // ... and when, in ms from the opening
    int slideIns = 0;                 // slide-in steps made
    bool ended = false;
    long elapsedMs = 0;
};

std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> texts;
    for (int n = from; n >= to; --n) {
        texts.push_back(std::to_string(n));
    }
    return texts;
}

TEST(WindowAlpha, ValuesOutsideTheRangeCountAsOpaque) {
    const struct {
        std::int64_t value;
        int alpha;
    } kCases[] = {
        {0, 0},
        {3, 3},
        {163, 163},
        {254, 254},
        {255, 255},
        {256, 255},
        {-1, 255},
        {-255, 255},
        {std::numeric_limits<std::int64_t>::min(), 255},
        {std::numeric_limits<std::int64_t>::max(), 255},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(WindowAlpha(c.value), c.alpha);
    }
}

TEST(WarningSlideIn, RisesFourPixelsAStepWhileFadingIn) {
    Window window(30s);
    ASSERT_EQ(window.countdown.slideInSteps(), 31);
    for (int i = 1; i <= 31; ++i) {
        SCOPED_TRACE(i);
        const long at = window.elapsedMs;
        const WarningStep step = window.next();
        EXPECT_EQ(at, 50L * (i - 1));  // from the opening, 50 ms apart
        EXPECT_EQ(step.top, kScreenBottom - 4 * i);
        EXPECT_EQ(step.alpha, 160 + 3 * i);
        // After the last, the wait is for the label's next change, at 2 s.
        EXPECT_EQ(step.waitMs, i < 31 ? 50 : 500);
        EXPECT_FALSE(step.end);
    }
    // At rest 39 px above the bottom edge (an 85 px window), never fully opaque.
    EXPECT_EQ(window.top, kRestTop);
    EXPECT_EQ(window.alpha, 253);
    // The label dropped once meanwhile, a second after the opening.
    EXPECT_EQ(window.labels, std::vector<std::string>{"29"});
    EXPECT_EQ(window.labelsAt, std::vector<long>{1000});
}

TEST(WarningSlideIn, MovesOnFromWhereTheWindowStands) {
    // Something else (a window manager keeping it on the screen) moved the
    // window between two steps: the next step starts from there.
    Window window(30s);
    window.next();
    window.top = 700;
    EXPECT_EQ(window.next().top, 696);
}

TEST(WarningSlideIn, TakesAStepForEveryFourPixelsOfHeightPlusForty) {
    const struct {
        int height;
        int steps;
    } kCases[] = {
        {85, 31},                      // 125 / 4 = 31.25
        {84, 31},                      // 31
        {83, 30},                      // 30.75
        {0, 10},  {-40, 0}, {-45, 0},  // -1.25: no steps at all
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.height);
        Window window(10s, c.height);
        EXPECT_EQ(window.countdown.slideInSteps(), c.steps);
        window.runToEnd();
        EXPECT_EQ(window.slideIns, c.steps);
        EXPECT_EQ(window.elapsedMs, 11'000);  // the count does not wait for it
    }
}

// The label shows the whole seconds left to the action, rounded up: it drops a
// second at a time and reaches 0 when the action is due, however much was left
// when the window opened, then ends a second later.
TEST(WarningCountdown, ShowsTheWholeSecondsLeftAndReachesZeroAtTheAction) {
    const struct {
        std::chrono::milliseconds untilAction;
        const char* first;  // shown as the window opens
    } kCases[] = {
        {30s, "30"},  {30s - 10ms, "30"}, {20s, "20"}, {2500ms, "3"}, {1s, "1"},
        {999ms, "1"}, {1ms, "1"},         {0ms, "0"},  {-5s, "0"},    {90s + 1ms, "91"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.untilAction.count());
        Window window(c.untilAction);
        EXPECT_EQ(window.seconds, c.first);
        window.runToEnd();
        const long until = std::max<long>(c.untilAction.count(), 0);
        const int shown = std::stoi(c.first);
        EXPECT_EQ(window.labels, shown > 0 ? Numbers(shown - 1, 0) : std::vector<std::string>{});
        for (std::size_t i = 0; i < window.labels.size(); ++i) {
            SCOPED_TRACE(window.labels[i]);
            // n whole seconds left: written as the time left drops to n seconds.
            EXPECT_EQ(window.labelsAt[i], until - 1000L * std::stol(window.labels[i]));
        }
        EXPECT_EQ(window.elapsedMs, until + 1000);  // 0 shows for a second
        if (window.elapsedMs > 1500) {
            EXPECT_EQ(window.top, kRestTop);  // the slide-in completed on the way
        }
    }
}

// A busy event loop runs every step late; told the real time since the
// opening, the count catches up instead of falling further behind at each
// step, and still shows 0 when the action is due.
TEST(WarningCountdown, CatchesUpWithStepsThatCameLate) {
    constexpr long kLate = 30;  // ms each timer comes late
    WarningCountdown countdown(10s, kHeight);
    int top = kScreenBottom;
    long real = 0;
    std::vector<std::pair<std::string, long>> labels;  // text, real time written
    for (int guard = 0; guard < 1000; ++guard) {
        const WarningStep step = countdown.next(top, std::chrono::milliseconds{real});
        if (step.end) {
            break;
        }
        top = step.top.value_or(top);
        if (step.secondsText) {
            labels.emplace_back(*step.secondsText, real);
        }
        real += step.waitMs + kLate;
    }
    ASSERT_EQ(labels.size(), 10u);
    for (const auto& [text, at] : labels) {
        SCOPED_TRACE(text);
        const long due = 10'000 - 1000L * std::stol(text);
        EXPECT_GE(at, due);
        EXPECT_LE(at, due + kLate);  // one step's lateness, never more
    }
    EXPECT_EQ(labels.back().first, "0");
}

TEST(WarningCountdown, StaysEndedOnceEnded) {
    Window window(1s);
    window.runToEnd();
    EXPECT_TRUE(window.countdown.ended());
    EXPECT_EQ(window.countdown.next(kRestTop), WarningStep{.end = true});
    EXPECT_EQ(window.countdown.closeClicked(kRestTop, kHeight), std::nullopt);
    EXPECT_EQ(window.labels, std::vector<std::string>{"0"});
}

TEST(WarningSlideOut, SinksFourPixelsAStepAndTurnsOpaquePastZero) {
    Window window(30s);
    window.slideIn();
    ASSERT_EQ(window.seconds, "29");

    const struct {
        int step;
        int alpha;
    } kAlphas[] = {{1, 249}, {2, 243}, {41, 9}, {42, 3}, {43, 255}, {44, 255}, {85, 255}};

    std::vector<int> alphas;
    const auto first = window.click();
    ASSERT_TRUE(first);
    alphas.push_back(*first->alpha);
    EXPECT_EQ(first->top, kRestTop + 4);
    EXPECT_EQ(first->waitMs, 50);
    EXPECT_TRUE(window.countdown.slidingOut());
    for (int i = 2; i <= kHeight; ++i) {
        SCOPED_TRACE(i);
        const WarningStep step = window.next();
        EXPECT_EQ(step.top, kRestTop + 4 * i);
        EXPECT_EQ(step.waitMs, 50);
        EXPECT_FALSE(step.secondsText);  // the count holds while it slides
        EXPECT_FALSE(step.end);
        alphas.push_back(*step.alpha);
    }
    for (const auto& a : kAlphas) {
        SCOPED_TRACE(a.step);
        EXPECT_EQ(alphas[a.step - 1], a.alpha);
    }
    // 340 px down in 85 steps: far below the screen's bottom edge.
    EXPECT_EQ(window.top, kRestTop + 340);
    EXPECT_EQ(window.seconds, "29");

    // The change it held back is due by now: the count goes on at once from
    // where it stood and still runs every second before it ends.
    EXPECT_EQ(window.next(), (WarningStep{.secondsText = "28", .waitMs = 1000}));
    EXPECT_FALSE(window.countdown.slidingOut());
    window.runToEnd();
    EXPECT_EQ(window.labels, Numbers(29, 0));
    EXPECT_EQ(window.top, kRestTop + 340);  // it stays out of sight
}

TEST(WarningSlideOut, DuringTheSlideInRunsFirstThenTheSlideInGoesOn) {
    Window window(2s);
    for (int i = 0; i < 10; ++i) {
        window.next();
    }
    ASSERT_EQ(window.top, kScreenBottom - 40);
    ASSERT_EQ(window.alpha, 190);

    ASSERT_TRUE(window.click());
    for (int i = 2; i <= kHeight; ++i) {
        window.next();
    }
    ASSERT_EQ(window.top, kScreenBottom - 40 + 340);

    // Step 11 of the slide-in, from far below the screen.
    EXPECT_EQ(window.next(), (WarningStep{.top = kScreenBottom + 296, .alpha = 193, .waitMs = 50}));
    for (int i = 12; i <= 31; ++i) {
        window.next();
    }
    // 21 steps up from 1380: it comes to rest out of sight and counts unseen.
    EXPECT_EQ(window.top, kScreenBottom + 216);
    EXPECT_EQ(window.alpha, 253);
    window.runToEnd();
    EXPECT_EQ(window.labels, (std::vector<std::string>{"1", "0"}));
}

TEST(WarningSlideOut, AClickWhileSlidingOutStartsAnotherThatRunsFirst) {
    Window window(5s);
    window.slideIn();
    ASSERT_TRUE(window.click());
    for (int i = 2; i <= 5; ++i) {
        window.next();
    }
    ASSERT_EQ(window.alpha, 225);

    // The second slide-out fades from 249 again and runs all its steps.
    const auto inner = window.click();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->alpha, 249);
    for (int i = 2; i <= kHeight; ++i) {
        window.next();
    }
    // Then the first goes on with its sixth step.
    EXPECT_EQ(window.next().alpha, 255 - 6 * 6);
    EXPECT_EQ(window.top, kRestTop + 4 * (5 + kHeight + 1));
    for (int i = 7; i <= kHeight; ++i) {
        window.next();
    }
    EXPECT_EQ(window.next().secondsText, "3");
}

TEST(WarningSlideOut, AWindowWithoutHeightDoesNotSlide) {
    // The click changes nothing and the wait in progress goes on as it was.
    Window window(3s);
    window.slideIn();
    window.next();
    EXPECT_EQ(window.click(0), std::nullopt);
    EXPECT_EQ(window.click(-5), std::nullopt);
    EXPECT_FALSE(window.countdown.slidingOut());
    EXPECT_EQ(window.next().secondsText, "0");
}

}  // namespace
}  // namespace velmora::schedule
