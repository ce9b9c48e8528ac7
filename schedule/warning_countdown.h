#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The life of the warning window as plain steps: how it slides in (from where
// warning_place.h puts it), how its seconds label counts down, how the close
// button slides it out, and when it goes. The window applies each step and
// waits as the step says before asking for the next one, so nothing here waits
// or knows about widgets and a test runs a whole life by calling next() in a
// loop, without waiting.
namespace velmora::schedule {

inline constexpr int kWarningSlidePixels = 4;   // per slide step, up or down
inline constexpr int kWarningSlideStepMs = 50;  // between slide steps
inline constexpr int kWarningRoundMs = 1000;    // between countdown rounds
inline constexpr int kWarningFadeInBase = 160;  // slide-in alpha: base + 3 x step
inline constexpr int kWarningFadeInPerStep = 3;
inline constexpr int kWarningFadeOutPerStep = 6;  // slide-out alpha: 255 - 6 x step

// A window alpha as the opacity call takes it: 0 (invisible) to 255 (opaque)
// as given; any value outside that range counts as 255, so a fade that runs
// past 0 turns the window fully opaque again.
int WindowAlpha(std::int64_t value);

// One step of the window's life: what changes now (each part only when set),
// then how long to wait before the next step.
struct WarningStep {
    std::optional<int> top = {};                  // the window's new top edge
    std::optional<int> alpha = {};                // its new alpha, 0 to 255
    std::optional<std::string> secondsText = {};  // the seconds label's new text
    bool end = false;                             // the count is over: the window goes now
    int waitMs = 0;

    friend bool operator==(const WarningStep&, const WarningStep&) = default;
};

// One window's timeline. It counts down the time left to the action, so that
// its label shows the whole seconds left, rounded up, and reaches 0 when the
// action is due: opened 29.99 s before it, it shows 30, then 29 at 29 s before,
// ... 0 at the action, which it shows for kWarningRoundMs before it ends. A
// warning that comes late (a lead longer than the time that was left) counts
// only what is left. Meanwhile, from the first step:
//  - slide in: WarningSlideInSteps(height) steps (31 for 85 px), step i moving
//    the top 4 px up from where it stands and setting the alpha to
//    TruncToInt(160 + 3 x i) (163 ... 253), 50 ms apart. A step that falls on
//    the same moment as a change of the label makes both.
//
// The close button slides the window out: as many steps as the window is high
// (85), step i moving it 4 px down and setting the alpha to
// WindowAlpha(TruncToInt(255 - 6 x i)) (249 ... 3, then 255 from step 43), each
// followed by 50 ms. The slide-in and the count hold meanwhile (the window is
// out of sight then) and go on as soon as the slide-out has run. A click during
// a slide-out starts another one, which runs first.
class WarningCountdown {
public:
    // untilAction: the time left to the action as the window opens;
    // windowHeight: the window's height as the slide-in starts.
    WarningCountdown(std::chrono::milliseconds untilAction, int windowHeight);

    // The seconds label's text as it stands.
    const std::string& secondsText() const { return m_secondsText; }

    int slideInSteps() const { return m_slideInSteps; }
    bool slidingOut() const { return !m_slideOuts.empty(); }
    bool ended() const { return m_ended; }

    // The step due now. currentTop is the window's top edge as it stands, read
    // back from the window each time, so a step moves on from wherever something
    // else put the window. sinceOpened, when known, is the real time since the
    // window opened: steps that came late (a busy event loop) are caught up, so
    // the count keeps pace with the action. Once ended, every call returns the
    // end again.
    WarningStep next(int currentTop,
                     std::optional<std::chrono::milliseconds> sinceOpened = std::nullopt);

    // The close button was clicked: starts a slide-out of currentHeight steps and
    // returns its first step, due at once. Nothing (the pending wait goes on as
    // it was) when the window is no higher than 0 or the count has ended.
    std::optional<WarningStep> closeClicked(int currentTop, int currentHeight);

private:
    struct SlideOut {
        int steps;
        int done = 0;
    };

    // When the label next changes (or, showing 0, the window ends), in ms
    // since the window opened.
    std::int64_t labelDue() const;

    std::int64_t m_untilAction;  // ms from the opening to the action
    std::int64_t m_elapsed = 0;  // ms from the opening to the step due next
    std::int64_t m_shown;        // the whole seconds the label shows
    std::string m_secondsText;
    int m_slideInSteps;
    int m_slideInDone = 0;
    std::int64_t m_slideDue = 0;  // when the next slide-in step is due
    std::int64_t m_heldMs = 0;    // spent in slide-outs, while the count held
    bool m_ended = false;
    std::vector<SlideOut> m_slideOuts;  // the innermost last
};

}  // namespace velmora::schedule
