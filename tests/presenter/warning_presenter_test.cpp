// The warning window's life as the presenter runs it: on fake views that record
// every call with the virtual moment it came at, and on fake timers, so a whole
// life of half a minute runs at once. What is asserted is what the user would
// see and when: where the window goes, how opaque it is, what it counts, when it
// goes, and that only one is ever open.

#include "presenter/warning_presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "presenter/fake/fake_timers.h"
#include "schedule/warning_countdown.h"

namespace velmora::presenter {
namespace {

using namespace std::chrono_literals;

constexpr ViewSize kScreen{1920, 1080};
constexpr schedule::DesktopArea kWholeScreen{0, 0, kScreen.width, kScreen.height};
constexpr ViewSize kDesign{239, 85};
constexpr int kRestTop = 956;  // 31 steps of 4 px above the screen's bottom edge

// A window that shows nothing: it keeps its top edge, as the presenter reads it
// back, and logs each call as "<ms> <call>", the virtual moment first. Whether
// the active window is the program's own is the desktop's: `ours`, shared by
// every view, as the test sets it.
class FakeView final : public WarningView {
public:
    FakeView(WarningViewListener& listener, const FakeTimers& timers,
             schedule::DesktopArea workArea, ViewSize size, const bool& ours)
        : m_listener(listener),
          m_timers(timers),
          m_workArea(workArea),
          m_size(size),
          m_ours(ours) {}

    schedule::DesktopArea workArea() const override { return m_workArea; }
    ViewSize outerSize() const override { return m_size; }
    int top() const override { return m_top; }
    void place(int left, int top) override {
        m_top = top;
        record("place " + std::to_string(left) + "," + std::to_string(top));
    }
    void moveTop(int top) override {
        m_top = top;
        record("top " + std::to_string(top));
    }
    void setAlpha(int alpha) override { record("alpha " + std::to_string(alpha)); }
    void setFirstLine(const std::string& text) override { record("first " + text); }
    void setSecondsText(const std::string& text) override { record("seconds " + text); }
    bool activeWindowIsOurs() const override { return m_ours; }
    void showWindow(bool activate) override { record(activate ? "show" : "show inactive"); }
    void bringForward(bool activate) override { record(activate ? "forward" : "forward inactive"); }
    void closeWindow() override {
        record("close");
        m_closed = true;
    }

    // What the window reports, as its toolkit would.
    void clickClose() {
        ASSERT_FALSE(m_closed) << "a closed window has no button to click";
        m_listener.closeClicked();
    }
    void closeBySystem() {
        ASSERT_FALSE(m_closed);
        m_closed = true;
        m_listener.closedBySystem();
    }
    // The desktop moving the window itself, as a compositor that places its
    // windows where it likes does.
    void movedBySystem(int top) { m_top = top; }

    const std::vector<std::string>& calls() const { return m_calls; }
    bool closed() const { return m_closed; }

private:
    void record(const std::string& call) {
        ASSERT_FALSE(m_closed) << "called after it closed: " << call;
        m_calls.push_back(std::to_string(m_timers.now().count()) + " " + call);
    }

    WarningViewListener& m_listener;
    const FakeTimers& m_timers;
    schedule::DesktopArea m_workArea;
    ViewSize m_size;
    const bool& m_ours;
    int m_top = 0;
    bool m_closed = false;
    std::vector<std::string> m_calls;
};

// Makes FakeViews and keeps every one, closed ones too, for the test to read.
class FakeViews final : public WarningViewFactory {
public:
    explicit FakeViews(const FakeTimers& timers) : m_timers(timers) {}

    WarningView& makeView(WarningViewListener& listener) override {
        made.push_back(
            std::make_unique<FakeView>(listener, m_timers, workArea, size, activeIsOurs));
        return *made.back();
    }

    schedule::DesktopArea workArea = kWholeScreen;
    ViewSize size = kDesign;
    bool activeIsOurs = true;  // the main window active, or none
    std::vector<std::unique_ptr<FakeView>> made;

private:
    const FakeTimers& m_timers;
};

// The calls of a window's life that come at `ms`, or after it.
std::vector<std::string> From(const FakeView& view, long long ms) {
    std::vector<std::string> later;
    for (const std::string& call : view.calls()) {
        if (std::stoll(call) >= ms) {
            later.push_back(call);
        }
    }
    return later;
}

std::string At(long long ms, const std::string& call) {
    return std::to_string(ms) + " " + call;
}

// What open() shows before the first step: texts, place, then the window.
std::vector<std::string> Opening(const std::string& firstLine, const std::string& lead) {
    return {At(0, "first " + firstLine), At(0, "seconds " + lead), At(0, "place 1681,1080"),
            At(0, "show")};
}

// Slide-in steps `from` to `to` (1-based), the first at `startMs` and one every
// 50 ms, from the top edge `top` the window stood at before step `from`.
void AddSlideIn(std::vector<std::string>& calls, int from, int to, long long startMs, int top) {
    for (int i = from; i <= to; ++i) {
        const long long ms = startMs + 50LL * (i - from);
        top -= 4;
        calls.push_back(At(ms, "top " + std::to_string(top)));
        calls.push_back(At(ms, "alpha " + std::to_string(160 + 3 * i)));
    }
}

// The 85 steps of a slide-out of the design's height, the first at `startMs`:
// 4 px down a step, the alpha 255 - 6 i until it would go below 0, then 255.
void AddSlideOut(std::vector<std::string>& calls, long long startMs, int top) {
    for (int i = 1; i <= kDesign.height; ++i) {
        const long long ms = startMs + 50LL * (i - 1);
        calls.push_back(At(ms, "top " + std::to_string(top + 4 * i)));
        calls.push_back(At(ms, "alpha " + std::to_string(i <= 42 ? 255 - 6 * i : 255)));
    }
}

// A presenter with its fake views and timers; virtual time starts at 0.
struct Scene {
    platform::FakeClock clock;
    FakeTimers timers{clock};
    FakeViews views{timers};
    std::unique_ptr<WarningPresenter> presenter = std::make_unique<WarningPresenter>(views, timers);

    FakeView& view(std::size_t index = 0) { return *views.made.at(index); }
    // Moves virtual time on to `ms` since the start.
    void runTo(long long ms) { timers.advance(std::chrono::milliseconds{ms} - timers.now()); }
};

struct WarningPresenterTest : ::testing::Test, Scene {};

TEST(WarningFirstLine, PutsTheActionBetweenItsWords) {
    const struct {
        const char* action;
        const char* line;
    } kCases[] = {
        {"关机", "距离 关机 还有"},
        {"关闭显示器", "距离 关闭显示器 还有"},
        {"", "距离  还有"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(WarningFirstLine(c.action), c.line) << c.action;
    }
}

TEST_F(WarningPresenterTest, OpenShowsTheFirstStepAndReturnsWithTheRestOnTheTimer) {
    EXPECT_FALSE(presenter->isOpen());
    EXPECT_EQ(timers.armed(), 0);  // nothing runs before a window opens

    presenter->open("关机", 30s);
    ASSERT_EQ(views.made.size(), 1u);
    std::vector<std::string> expected = Opening("距离 关机 还有", "30");
    AddSlideIn(expected, 1, 1, 0, kScreen.height);
    EXPECT_EQ(view().calls(), expected);
    EXPECT_TRUE(presenter->isOpen());
    EXPECT_EQ(timers.armed(), 1);
    EXPECT_EQ(timers.now(), 0ms);  // nothing waited
}

TEST_F(WarningPresenterTest, AWholeLifeSlidesInCountsDownAndCloses) {
    presenter->open("关机", 30s);
    runTo(60'000);

    // The label drops a second after the opening, during the slide-in, and
    // then every second, to 0 when the action is due.
    std::vector<std::string> expected = Opening("距离 关机 还有", "30");
    AddSlideIn(expected, 1, 21, 0, kScreen.height);
    expected.push_back(At(1000, "seconds 29"));
    AddSlideIn(expected, 22, 31, 1050, kScreen.height - 4 * 21);
    for (int n = 28; n >= 0; --n) {
        expected.push_back(At(1000LL * (30 - n), "seconds " + std::to_string(n)));
    }
    expected.push_back(At(31'000, "close"));
    EXPECT_EQ(view().calls(), expected);

    // The moments that matter, spelled out: 29 at 1 s, at rest 124 px up and
    // 253 opaque after 1.5 s, 0 at 30 s (the action), gone at 31 s.
    EXPECT_EQ(view().calls()[4 + 2 * 21], "1000 seconds 29");
    EXPECT_EQ(view().calls()[4 + 2 * 30 + 1], "1500 top 956");
    EXPECT_EQ(view().calls()[4 + 2 * 30 + 2], "1500 alpha 253");
    EXPECT_EQ(view().calls()[view().calls().size() - 2], "30000 seconds 0");
    EXPECT_EQ(view().calls().back(), "31000 close");
    EXPECT_EQ(view().top(), kRestTop);
    EXPECT_FALSE(presenter->isOpen());
    EXPECT_EQ(timers.armed(), 0);
}

// The label counts the time left to the action, however much that was when
// the window opened (a warning that came late counts only what is left).
TEST_F(WarningPresenterTest, CountsTheSecondsLeftToTheAction) {
    const struct {
        std::chrono::milliseconds untilAction;
        std::vector<std::string> labels;  // at the opening, then at each change
        std::vector<long long> at;        // when each was written
        long long closedAt;
    } kCases[] = {
        {2500ms, {"3", "2", "1", "0"}, {0, 500, 1500, 2500}, 3500},
        {1s, {"1", "0"}, {0, 1000}, 2000},
        {3s - 10ms, {"3", "2", "1", "0"}, {0, 990, 1990, 2990}, 3990},
        {0ms, {"0"}, {0}, 1000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.untilAction.count());
        Scene scene;
        scene.presenter->open("关机", c.untilAction);
        scene.runTo(60'000);

        ASSERT_EQ(scene.views.made.size(), 1u);
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            expected.push_back(At(c.at[i], "seconds " + c.labels[i]));
        }
        expected.push_back(At(c.closedAt, "close"));
        std::vector<std::string> seen;
        for (const std::string& call : scene.view().calls()) {
            if (call.find(" seconds ") != std::string::npos ||
                call.find(" close") != std::string::npos) {
                seen.push_back(call);
            }
        }
        EXPECT_EQ(seen, expected);
        EXPECT_FALSE(scene.presenter->isOpen());
    }
}

TEST_F(WarningPresenterTest, CloseButtonAtRestSlidesOutAndTheCountHolds) {
    presenter->open("关机", 3s);
    runTo(1800);  // "2" since 1000, "1" due at 2000
    view().clickClose();
    runTo(20'000);

    // The slide-out's first step at the click, the round's wait dropped; the
    // count goes on 50 ms after the last step, every round of it.
    std::vector<std::string> expected;
    AddSlideOut(expected, 1800, kRestTop);
    expected.push_back(At(6050, "seconds 1"));
    expected.push_back(At(7050, "seconds 0"));
    expected.push_back(At(8050, "close"));
    EXPECT_EQ(From(view(), 1551), expected);
    EXPECT_EQ(From(view(), 1000).at(2), "1000 seconds 2");
}

TEST_F(WarningPresenterTest, CloseButtonDuringTheSlideInRunsFirstThenTheSlideInGoesOn) {
    presenter->open("关机", 1s);
    runTo(470);  // 10 steps made, at 1040; the 11th due at 500
    ASSERT_EQ(view().top(), kScreen.height - 40);
    view().clickClose();
    runTo(20'000);

    std::vector<std::string> expected;
    AddSlideOut(expected, 470, kScreen.height - 40);
    // From 340 px further down the slide-in rises on and ends out of sight.
    // The count held with it: 0 comes with the 21st step, 500 ms of the count
    // later, and the window goes a second after that.
    AddSlideIn(expected, 11, 21, 4720, kScreen.height - 40 + 340);
    expected.push_back(At(5220, "seconds 0"));
    AddSlideIn(expected, 22, 31, 5270, kScreen.height - 40 + 340 - 44);
    expected.push_back(At(6220, "close"));
    EXPECT_EQ(From(view(), 470), expected);
    EXPECT_EQ(view().top(), kScreen.height + 216);
}

TEST_F(WarningPresenterTest, EachStepMovesOnFromWhereTheWindowStands) {
    presenter->open("关机", 0s);
    runTo(100);  // three steps: at 1068
    view().movedBySystem(500);
    runTo(150);
    EXPECT_EQ(From(view(), 150), (std::vector<std::string>{"150 top 496", "150 alpha 172"}));
}

TEST_F(WarningPresenterTest, PlacesAndSlidesByTheSizesTheViewReports) {
    const struct {
        const char* name;
        schedule::DesktopArea workArea;
        ViewSize window;
        const char* place;
        int slideInSteps;   // (height + 40) / 4
        int slideOutSteps;  // the height
        int restTop;
    } kCases[] = {
        {"design", kWholeScreen, kDesign, "place 1681,1080", 31, 85, 956},
        {"smaller screen", {0, 0, 1280, 720}, kDesign, "place 1041,720", 31, 85, 596},
        {"taller window", kWholeScreen, {239, 100}, "place 1681,1080", 35, 100, 940},
        {"wider window", kWholeScreen, {300, 85}, "place 1620,1080", 31, 85, 956},
        {"no screen", {0, 0, 0, 0}, kDesign, "place -239,0", 31, 85, -124},
        // Above a taskbar of 72 px along the bottom, at 96 and at 144 dpi.
        {"taskbar below", {0, 0, 1920, 1008}, kDesign, "place 1681,1008", 31, 85, 884},
        {"taskbar below, 144 dpi", {0, 0, 1920, 1008}, {359, 128}, "place 1561,1008", 42, 128, 840},
        {"taskbar at the right", {0, 0, 1858, 1080}, kDesign, "place 1619,1080", 31, 85, 956},
        {"screen right of the primary",
         {1920, 0, 1280, 984},
         kDesign,
         "place 2961,984",
         31,
         85,
         860},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.views.workArea = c.workArea;
        scene.views.size = c.window;
        scene.presenter->open("关机", 10s);
        FakeView& view = scene.view();
        EXPECT_EQ(view.calls().at(2), "0 " + std::string(c.place));

        const auto moves = [&] {
            int count = 0;
            for (const std::string& call : view.calls()) {
                count += call.find(" top ") != std::string::npos ? 1 : 0;
            }
            return count;
        };
        scene.runTo(50LL * c.slideInSteps);
        EXPECT_EQ(moves(), c.slideInSteps);
        EXPECT_EQ(view.top(), c.restTop);
        EXPECT_EQ(view.calls().back(),
                  At(50LL * (c.slideInSteps - 1),
                     "alpha " + std::to_string(schedule::WindowAlpha(160 + 3 * c.slideInSteps))));

        view.clickClose();
        scene.runTo(60'000);
        EXPECT_EQ(moves(), c.slideInSteps + c.slideOutSteps);
        EXPECT_TRUE(view.closed());
    }
}

TEST_F(WarningPresenterTest, OneWindowAtATimeTheOpenOneBroughtForward) {
    presenter->open("关机", 30s);
    runTo(200);
    const std::vector<std::string> before = view().calls();

    presenter->open("重启", 10s);
    ASSERT_EQ(views.made.size(), 1u);
    std::vector<std::string> expected = before;
    expected.push_back("200 forward");
    EXPECT_EQ(view().calls(), expected);

    // Left as it was: its life goes on as if nothing had happened.
    runTo(60'000);
    EXPECT_EQ(view().calls().back(), "31000 close");
    EXPECT_EQ(From(view(), 1000).at(2), "1000 seconds 29");

    // Once it has gone, the next warning opens a new window.
    presenter->open("重启", 10s);
    ASSERT_EQ(views.made.size(), 2u);
    EXPECT_EQ(view(1).calls().at(0), "60000 first 距离 重启 还有");
    EXPECT_EQ(view(1).calls().at(1), "60000 seconds 10");
    EXPECT_TRUE(presenter->isOpen());
}

// Typing in another program, the user keeps the keyboard: the window shows, or
// comes forward, without becoming the active window. Asked each time, as the
// active window changes while one counts.
TEST_F(WarningPresenterTest, TakesTheKeyboardOnlyFromTheProgramsOwnWindows) {
    const struct {
        const char* name;
        bool oursAtOpen;
        bool oursLater;
        const char* show;
        const char* forward;
    } kCases[] = {
        {"ours throughout", true, true, "0 show", "200 forward"},
        {"another program's throughout", false, false, "0 show inactive", "200 forward inactive"},
        {"another's, then ours", false, true, "0 show inactive", "200 forward"},
        {"ours, then another's", true, false, "0 show", "200 forward inactive"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.views.activeIsOurs = c.oursAtOpen;
        scene.presenter->open("关机", 30s);
        EXPECT_EQ(scene.view().calls().at(3), c.show);
        scene.runTo(200);
        scene.views.activeIsOurs = c.oursLater;
        scene.presenter->open("关机", 30s);
        EXPECT_EQ(scene.view().calls().back(), c.forward);
        ASSERT_EQ(scene.views.made.size(), 1u);
    }
}

TEST_F(WarningPresenterTest, ClosedByTheSystemTheCountEndsQuietly) {
    presenter->open("关机", 30s);
    runTo(2600);  // "28" since 2000
    ASSERT_EQ(view().calls().back(), "2000 seconds 28");
    const std::size_t calls = view().calls().size();

    view().closeBySystem();
    EXPECT_FALSE(presenter->isOpen());
    EXPECT_EQ(timers.armed(), 0);
    runTo(60'000);
    // Nothing more, not even a close: the window went by itself.
    EXPECT_EQ(view().calls().size(), calls);

    presenter->open("关机", 30s);
    EXPECT_EQ(views.made.size(), 2u);
    EXPECT_TRUE(presenter->isOpen());
}

TEST_F(WarningPresenterTest, DestroyedWhileOpenClosesTheWindowAndStops) {
    presenter->open("关机", 30s);
    runTo(5000);
    presenter.reset();
    EXPECT_EQ(view().calls().back(), "5000 close");
    EXPECT_TRUE(view().closed());
    EXPECT_EQ(timers.armed(), 0);
    const std::size_t calls = view().calls().size();
    runTo(60'000);
    EXPECT_EQ(view().calls().size(), calls);
}

TEST_F(WarningPresenterTest, DestroyedAfterTheWindowWentLeavesItAlone) {
    presenter->open("关机", 0s);
    runTo(5000);
    ASSERT_TRUE(view().closed());
    const std::size_t calls = view().calls().size();
    presenter.reset();  // a second close would fail the view's own check
    EXPECT_EQ(view().calls().size(), calls);
}

}  // namespace
}  // namespace velmora::presenter
