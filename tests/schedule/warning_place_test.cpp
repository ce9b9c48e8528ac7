#include "schedule/warning_place.h"

#include <gtest/gtest.h>

#include <chrono>

#include "schedule/warning_countdown.h"

namespace velmora::schedule {
namespace {

// The window at 96 dpi and at 144 dpi (150 %): 239 x 85 and 359 x 128.
constexpr int kWidth96 = 239;
constexpr int kHeight96 = 85;
constexpr int kWidth144 = 359;
constexpr int kHeight144 = 128;

TEST(WarningSlideInSteps, AStepForEveryFourPixelsOfHeightPlusForty) {
    const struct {
        int height;
        int steps;
    } kCases[] = {
        {85, 31},                       // 125 / 4 = 31.25
        {84, 31},                       // 31
        {83, 30},                       // 30.75
        {128, 42},                      // 168 / 4
        {0, 10},   {-40, 0}, {-45, 0},  // -1.25: none at all
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(WarningSlideInSteps(c.height), c.steps);
        EXPECT_EQ(WarningCountdown(std::chrono::seconds{30}, c.height).slideInSteps(), c.steps);
    }
}

TEST(TrackWarningWindow, RestsInsideTheWorkAreaWhateverTheTaskbar) {
    const struct {
        const char* name;
        DesktopArea workArea;
        int width, height;
        WarningTrack track;
    } kCases[] = {
        // No taskbar: just below the screen's bottom right corner, resting
        // 124 px up (168 px for the taller window).
        {"1920 x 1080, no taskbar", {0, 0, 1920, 1080}, kWidth96, kHeight96, {1681, 1080, 956}},
        {"1366 x 768, no taskbar", {0, 0, 1366, 768}, kWidth96, kHeight96, {1127, 768, 644}},
        {"800 x 600, no taskbar", {0, 0, 800, 600}, kWidth96, kHeight96, {561, 600, 476}},
        {"no taskbar, 144 dpi", {0, 0, 1920, 1080}, kWidth144, kHeight144, {1561, 1080, 912}},
        // Along the bottom: the window starts on the taskbar's top edge and
        // rests above it, however high it is.
        {"bottom 40 px, 96 dpi", {0, 0, 1920, 1040}, kWidth96, kHeight96, {1681, 1040, 916}},
        {"bottom 48 px, 96 dpi", {0, 0, 1920, 1032}, kWidth96, kHeight96, {1681, 1032, 908}},
        {"bottom 72 px, 96 dpi", {0, 0, 1920, 1008}, kWidth96, kHeight96, {1681, 1008, 884}},
        {"bottom 72 px, 144 dpi", {0, 0, 1920, 1008}, kWidth144, kHeight144, {1561, 1008, 840}},
        {"bottom 32 px panel", {0, 0, 1920, 1048}, kWidth96, kHeight96, {1681, 1048, 924}},
        // Along the top or the left: nothing changes at the bottom right.
        {"top 40 px", {0, 40, 1920, 1040}, kWidth96, kHeight96, {1681, 1080, 956}},
        {"top 72 px, 144 dpi", {0, 72, 1920, 1008}, kWidth144, kHeight144, {1561, 1080, 912}},
        {"left 62 px", {62, 0, 1858, 1080}, kWidth96, kHeight96, {1681, 1080, 956}},
        // Along the right: left of it.
        {"right 62 px", {0, 0, 1858, 1080}, kWidth96, kHeight96, {1619, 1080, 956}},
        {"right 93 px, 144 dpi", {0, 0, 1827, 1080}, kWidth144, kHeight144, {1468, 1080, 912}},
        // A screen other than the primary: its own work area, wherever it lies
        // on the desktop.
        {"right of the primary", {1920, 0, 2560, 1400}, kWidth96, kHeight96, {4241, 1400, 1276}},
        {"left of the primary", {-1280, 0, 1280, 984}, kWidth96, kHeight96, {-239, 984, 860}},
        {"above the primary", {0, -1080, 1920, 1040}, kWidth96, kHeight96, {1681, -40, -164}},
        {"below, 144 dpi", {0, 1080, 2880, 1548}, kWidth144, kHeight144, {2521, 2628, 2460}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const WarningTrack track = TrackWarningWindow(c.workArea, c.width, c.height);
        EXPECT_EQ(track, c.track);
        // It starts just out of the work area, below it, and rests wholly inside.
        EXPECT_EQ(track.startTop, c.workArea.bottom());
        EXPECT_GE(track.left, c.workArea.left);
        EXPECT_EQ(track.left + c.width, c.workArea.right());
        EXPECT_GE(track.restTop, c.workArea.top);
        EXPECT_LE(track.restTop + c.height, c.workArea.bottom());
        // Where the slide-in takes it.
        EXPECT_EQ(track.startTop - track.restTop,
                  kWarningSlidePixels * WarningSlideInSteps(c.height));
    }
}

TEST(TrackWarningWindow, AWorkAreaSmallerThanTheWindowLeavesItStickingOut) {
    const struct {
        const char* name;
        DesktopArea workArea;
        WarningTrack track;
    } kCases[] = {
        {"narrower and lower", {0, 0, 200, 100}, {-39, 100, -24}},
        {"no screen", {0, 0, 0, 0}, {-239, 0, -124}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrackWarningWindow(c.workArea, kWidth96, kHeight96), c.track);
    }
}

}  // namespace
}  // namespace velmora::schedule
