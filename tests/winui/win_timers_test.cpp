// The Win32 message-loop timers behind the presenters (winui::WinTimers), on
// the real message loop: a message-only window, which needs no display.

#include "winui/win_timers.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::winui {
namespace {

using std::chrono::milliseconds;

// Dispatches the thread's messages until `done` or `limit` has passed.
void PumpUntil(const std::function<bool()>& done, milliseconds limit = milliseconds{2000}) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    MSG message;
    while (!done() && GetTickCount64() < end) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
}

void PumpFor(milliseconds time) {
    PumpUntil([] { return false; }, time);
}

TEST(WinTimers, ATimerRunsOnceAfterItsDelayAndNeverInsideStart) {
    WinTimers timers;
    int runs = 0;
    auto timer = timers.make([&] { ++runs; });
    const ULONGLONG started = GetTickCount64();
    timer->start(milliseconds{60});
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(timer->active());
    PumpUntil([&] { return runs > 0; });
    const ULONGLONG waited = GetTickCount64() - started;
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(timer->active());
    // GetTickCount64 steps by up to 16 ms.
    EXPECT_GE(waited + 16, 60U);
    PumpFor(milliseconds{150});
    EXPECT_EQ(runs, 1) << "a one-shot timer ran again";
    EXPECT_EQ(timers.armedCount(), 0U);
}

TEST(WinTimers, StoppedReArmedAndDestroyedTimersDoNotRunStale) {
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<presenter::Timer>&)> act;
        int expectedRuns;
    } kCases[] = {
        {"stopped", [](auto& timer) { timer->stop(); }, 0},
        {"destroyed while armed", [](auto& timer) { timer.reset(); }, 0},
        // Re-armed: runs once, for the second start only.
        {"re-armed", [](auto& timer) { timer->start(milliseconds{30}); }, 1},
    };
    for (const auto& testCase : kCases) {
        SCOPED_TRACE(testCase.name);
        WinTimers timers;
        int runs = 0;
        auto timer = timers.make([&] { ++runs; });
        timer->start(milliseconds{30});
        testCase.act(timer);
        PumpFor(milliseconds{200});
        EXPECT_EQ(runs, testCase.expectedRuns);
        EXPECT_EQ(timers.armedCount(), 0U);
    }
}

TEST(WinTimers, ATimerMayReArmOrDestroyItselfWhileItRuns) {
    WinTimers timers;
    int runs = 0;
    std::unique_ptr<presenter::Timer> timer;
    timer = timers.make([&] {
        if (++runs < 3) {
            timer->start(milliseconds{10});  // a clock that arms its next tick
        } else {
            timer.reset();  // and one that goes in its own tick
        }
    });
    timer->start(milliseconds{10});
    PumpUntil([&] { return timer == nullptr; });
    EXPECT_EQ(runs, 3);
}

TEST(WinTimers, LaterRunsOnTheNextTurnInTheOrderAsked) {
    WinTimers timers;
    std::vector<std::string> done;
    timers.later([&] {
        done.push_back("first");
        // Asked from inside later work: after what was asked before it.
        timers.later([&] { done.push_back("third"); });
    });
    timers.later([&] { done.push_back("second"); });
    EXPECT_TRUE(done.empty()) << "later() ran its work inside itself";
    PumpUntil([&] { return done.size() == 3; });
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second", "third"}));
}

}  // namespace
}  // namespace velmora::winui
