#pragma once

// Where the warning window slides in and comes to rest: plain arithmetic on
// the work area of the screen the window belongs to, shared by every view so
// that each rests the window the same way.
namespace velmora::schedule {

// A rectangle of the desktop in pixels: its top left corner and its size. On a
// desktop of several screens a screen's area may start anywhere, at negative
// coordinates too.
struct DesktopArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }   // just past the last column
    int bottom() const { return top + height; }  // just past the last row

    friend bool operator==(const DesktopArea&, const DesktopArea&) = default;
};

// The number of slide-in steps of a window `windowHeight` pixels high:
// TruncToInt((height + 40) / 4), 31 for 85 px, 42 for 128 px, none at -40 and
// below. Each step rises kWarningSlidePixels (warning_countdown.h).
int WarningSlideInSteps(int windowHeight);

// The window's track: its left edge throughout, its top edge as it is placed
// before it slides in, and its top edge once the slide-in has run.
struct WarningTrack {
    int left;
    int startTop;
    int restTop;

    friend bool operator==(const WarningTrack&, const WarningTrack&) = default;
};

// The window starts with its top edge on the work area's bottom edge and its
// right edge on the work area's right edge, and rises WarningSlideInSteps() x 4
// pixels: it rests inside the work area, its bottom edge 39 px (85 px high) or
// 40 px (128 px high) above the taskbar or panel along the bottom, whatever
// that is high, and left of one along the right edge. workArea is the screen
// less what the desktop keeps for its taskbars and panels (the whole screen
// where there are none).
//
// A work area narrower or lower than the window leaves it sticking out at the
// left or the top; an empty one (no screen) puts the window by its origin.
//
//   TrackWarningWindow({0, 0, 1920, 1040}, 239, 85)  ->  {1681, 1040, 916}
WarningTrack TrackWarningWindow(const DesktopArea& workArea, int windowWidth, int windowHeight);

}  // namespace velmora::schedule
