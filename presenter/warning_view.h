#pragma once

#include <string>

#include "schedule/warning_place.h"

namespace velmora::presenter {

// What a warning window reports to the one driving it. Both calls come from
// the window's own event handling, on the event loop's thread.
class WarningViewListener {
public:
    // The close button ("X") was clicked.
    virtual void closeClicked() = 0;
    // "取消本次" or "推迟5分钟" was clicked. Esc in the window is "取消本次"
    // too, never the end of the window or of the program.
    virtual void cancelClicked() = 0;
    virtual void postponeClicked() = 0;
    // The window went without being asked to (Alt+F4, the window manager, the
    // window destroyed from outside). It reports nothing after this.
    virtual void closedBySystem() = 0;

protected:
    virtual ~WarningViewListener() = default;
};

// Sizes in pixels.
struct ViewSize {
    int width;
    int height;

    friend bool operator==(const ViewSize&, const ViewSize&) = default;
};

// The small window that slides up before the power action and counts the last
// seconds down, as the presenter sees it: a passive window that shows what it
// is told and reports its close button. It decides nothing; where to put it,
// how opaque it is and what its labels say all come from the presenter.
//
// Coordinates are the desktop's, across all its screens: the primary screen's
// top left corner at (0, 0), another screen's wherever the desktop puts it.
// Texts are UTF-8.
//
// Lifetime: a view lives until it is closed, by closeWindow() or by the system
// (then it reports closedBySystem()); either way it then disposes of itself, and
// whoever drove it never calls it again.
//
//   view.setFirstLine("距离 关机 还有");
//   view.setSecondsText("30");
//   view.place(1681, 1040);
//   view.showWindow(view.activeWindowIsOurs());
//   view.moveTop(1036);
//   view.setAlpha(163);
class WarningView {
public:
    // The work area of the screen the window belongs to: that screen less what
    // the desktop keeps for its taskbars, panels and docks, on whichever edge;
    // empty when there is no screen.
    virtual schedule::DesktopArea workArea() const = 0;
    // The window's outer size as the window system reports it (239 x 85 at
    // design).
    virtual ViewSize outerSize() const = 0;
    // The window's top edge as it stands now, read back from the window: where
    // the desktop keeps windows where it likes (Wayland), that is where it is.
    virtual int top() const = 0;

    // Puts the window's top left corner at (left, top); before showWindow(), so
    // that it never shows up anywhere else.
    virtual void place(int left, int top) = 0;
    // Moves the window's top edge to `top`, leaving its left edge.
    virtual void moveTop(int top) = 0;
    // The whole window's alpha, 0 (invisible) to 255 (opaque). A window is
    // opaque until the first call. Where the desktop does not let a window fade
    // itself it stays opaque.
    virtual void setAlpha(int alpha) = 0;
    // The first line ("距离 关机 还有") and the seconds label.
    virtual void setFirstLine(const std::string& text) = 0;
    virtual void setSecondsText(const std::string& text) = 0;

    // Whether the active window is one of this program's own, or there is
    // none: where the desktop cannot tell "none" apart, another program's.
    virtual bool activeWindowIsOurs() const = 0;
    // Shows the window above every other window, full-screen ones too, and
    // keeps it there while it is open. With `activate` it becomes the active
    // window; without, the active window stays active and keeps the keyboard.
    virtual void showWindow(bool activate) = 0;
    // Brings the shown window above the rest again; with `activate` it becomes
    // the active window too.
    virtual void bringForward(bool activate) = 0;
    // Takes the window off the screen for good, at once; it reports nothing
    // after this and disposes of itself.
    virtual void closeWindow() = 0;

protected:
    // A view goes by closing; nobody deletes one through this interface.
    virtual ~WarningView() = default;
};

// Makes the view of a new warning window, not shown yet, reporting to
// `listener`. The toolkit's side gives the window its look here (the warning
// skin in the Qt program).
class WarningViewFactory {
public:
    virtual WarningView& makeView(WarningViewListener& listener) = 0;

protected:
    virtual ~WarningViewFactory() = default;
};

}  // namespace velmora::presenter
