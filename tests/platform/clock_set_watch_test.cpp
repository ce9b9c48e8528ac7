// The kernel's report of a setting of the wall clock. The test cannot set the machine's
// clock (and must not): it checks what holds when nothing is set, which is what the program
// sees nearly always. The fake's reports run through the contract every implementation
// shares.
#include "platform/linux/clock_set_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/contract/time_events_contract.h"

namespace velmora::platform {
namespace {

bool Readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN) != 0;
}

TEST(ClockSetWatch, GivesADescriptorTheEventLoopCanWatch) {
    const ClockSetWatch watch;
    ASSERT_GE(watch.fd(), 0);
    // Never inherited by a program started from here, and never blocking the loop.
    EXPECT_NE(::fcntl(watch.fd(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_NE(::fcntl(watch.fd(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(ClockSetWatch, TellsNothingWhileTheClockOnlyRuns) {
    ClockSetWatch watch;
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
        EXPECT_FALSE(Readable(watch.fd())) << "check " << i;
        EXPECT_FALSE(watch.check()) << "check " << i;  // returns at once, never waits
    }
}

TEST(ClockSetWatch, EachWatchHasItsOwnDescriptorAndGivesItBack) {
    int first = -1;
    {
        const ClockSetWatch a;
        const ClockSetWatch b;
        ASSERT_GE(a.fd(), 0);
        ASSERT_GE(b.fd(), 0);
        EXPECT_NE(a.fd(), b.fd());
        first = a.fd();
    }
    struct stat status {};
    EXPECT_NE(::fstat(first, &status), 0);  // closed with its watch
}

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, TimeEventsContract, ::testing::Types<FakeTimeEventsWorld>);

}  // namespace
}  // namespace velmora::platform
