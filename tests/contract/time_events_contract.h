#pragma once

// The promises of platform::TimeEvents, one suite for every implementation that a test can
// make report: instantiate it with the worlds of a build's,
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Fake, TimeEventsContract,
//   ::testing::Types<FakeTimeEventsWorld>);
//
// A world W holds one TimeEvents and what makes it report:
//   platform::TimeEvents& W::events();
//   void W::setClock();   // the wall clock is set, as the system reports it
//   void W::resume();     // the machine resumes from sleep, as the system reports it
//   void W::settle();     // lets the platform deliver what it has to deliver
//
// Nothing here touches the machine's own clock or power state.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/fake/fake_clock.h"
#include "platform/time_events.h"

namespace velmora::platform {

// The fake clock, which announces what a test does to it.
class FakeTimeEventsWorld {
public:
    TimeEvents& events() { return m_clock; }
    void setClock() { m_clock.setLocalAnnounced(m_clock.localNow() + std::chrono::hours{2}); }
    void resume() { m_clock.suspend(std::chrono::minutes{30}); }
    void settle() {}

private:
    FakeClock m_clock;
};

template <typename World>
class TimeEventsContract : public ::testing::Test {
protected:
    // A listener that records what it is told.
    TimeEvents::Listener recorder(std::vector<TimeChange>& into) {
        return [&into](TimeChange change) { into.push_back(change); };
    }

    World world;
};

TYPED_TEST_SUITE_P(TimeEventsContract);

TYPED_TEST_P(TimeEventsContract, NothingIsToldWhenNothingHappened) {
    std::vector<TimeChange> told;
    this->world.events().setListener(this->recorder(told));
    this->world.settle();
    this->world.settle();
    EXPECT_TRUE(told.empty());
}

TYPED_TEST_P(TimeEventsContract, EachChangeIsToldAsWhatItIs) {
    std::vector<TimeChange> told;
    this->world.events().setListener(this->recorder(told));
    this->world.setClock();
    this->world.settle();
    EXPECT_EQ(told, std::vector<TimeChange>{TimeChange::ClockSet});
    told.clear();
    this->world.resume();
    this->world.settle();
    ASSERT_FALSE(told.empty());
    for (const TimeChange change : told) {
        EXPECT_EQ(change, TimeChange::Resumed);
    }
}

TYPED_TEST_P(TimeEventsContract, OnlyTheListenerSetLastHearsAndAnEmptyOneStopsTheReports) {
    std::vector<TimeChange> first;
    std::vector<TimeChange> second;
    this->world.events().setListener(this->recorder(first));
    this->world.events().setListener(this->recorder(second));
    this->world.setClock();
    this->world.settle();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<TimeChange>{TimeChange::ClockSet});

    this->world.events().setListener({});
    this->world.setClock();
    this->world.resume();
    this->world.settle();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 1u);
}

REGISTER_TYPED_TEST_SUITE_P(TimeEventsContract, NothingIsToldWhenNothingHappened,
                            EachChangeIsToldAsWhatItIs,
                            OnlyTheListenerSetLastHearsAndAnEmptyOneStopsTheReports);

}  // namespace velmora::platform
