// The fake timers every presenter test runs on: if they ran a timer at the
// wrong moment, or in the wrong order, every scenario built on them would lie.

#include "presenter/fake/fake_timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace velmora::presenter {
namespace {

using namespace std::chrono_literals;

struct FakeTimersTest : ::testing::Test {
    platform::FakeClock clock{platform::LocalMillis{}, 0};
    FakeTimers timers{clock};
    std::vector<std::string> ran;

    // When each timer ran, on the fake clock's boot count.
    auto recorder(std::string name) {
        return [this, name] { ran.push_back(name + "@" + std::to_string(clock.msSinceBoot())); };
    }
};

TEST_F(FakeTimersTest, RunsEachTimerAtItsMomentInOrder) {
    auto late = timers.make(recorder("late"));
    auto early = timers.make(recorder("early"));
    auto same = timers.make(recorder("same"));
    late->start(900ms);
    early->start(100ms);
    same->start(900ms);  // armed after `late` for the same moment: runs after it
    timers.advance(1s);
    EXPECT_EQ(ran, (std::vector<std::string>{"early@100", "late@900", "same@900"}));
    EXPECT_EQ(clock.msSinceBoot(), 1000u);
    EXPECT_FALSE(late->active());
}

TEST_F(FakeTimersTest, RearmedStoppedAndDestroyedTimers) {
    auto rearmed = timers.make(recorder("rearmed"));
    auto stopped = timers.make(recorder("stopped"));
    auto destroyed = timers.make(recorder("destroyed"));
    rearmed->start(100ms);
    rearmed->start(300ms);  // re-armed, not armed twice
    stopped->start(200ms);
    stopped->stop();
    destroyed->start(200ms);
    destroyed.reset();
    timers.advance(1s);
    EXPECT_EQ(ran, std::vector<std::string>{"rearmed@300"});
}

TEST_F(FakeTimersTest, ATimerThatRearmsItselfTicksAcrossTheSpan) {
    std::unique_ptr<Timer> tick;
    tick = timers.make([&] {
        ran.push_back(std::to_string(clock.msSinceBoot()));
        tick->start(1000ms);
    });
    tick->start(5ms);
    timers.advance(3s);
    EXPECT_EQ(ran, (std::vector<std::string>{"5", "1005", "2005"}));
}

TEST_F(FakeTimersTest, LaterWorkRunsInOrderOnTheNextTurn) {
    timers.later([&] {
        ran.push_back("first");
        timers.later([&] { ran.push_back("queued by first"); });
    });
    timers.later([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty());  // never inside the call that queued it
    timers.settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first"}));
}

}  // namespace
}  // namespace velmora::presenter
