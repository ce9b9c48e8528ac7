#pragma once

// The promises of platform::Power, kept by every backend: an accepted request is Taken and
// made once; a refused one is Refused and not repeated; either is told once, on a later turn
// of the event loop, never inside request(). Instantiate with a build's worlds:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Dbus, PowerContract, ::testing::Types<FakePowerWorld, ...>);
//
// A world W holds one backend and what stands behind it:
//   bool W::ready()                  whether what stands behind it could be set up
//   platform::Power& W::power()
//   void W::refuseEverything()       makes the system behind it refuse every request
//   int W::seen(PowerRequest)        how many times the system received that request
//   void W::turn(std::function<bool()> until)
//                                    runs the event loop that the backend tells its answers
//                                    on until `until` holds, or until it is plain that
//                                    nothing more will come

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/fake/fake_power.h"
#include "platform/power.h"

namespace velmora::platform {

inline constexpr PowerRequest kAllPowerRequests[] = {
    PowerRequest::PowerOff,       PowerRequest::Reboot,       PowerRequest::LogOff,
    PowerRequest::ForcedPowerOff, PowerRequest::ForcedReboot, PowerRequest::ForcedLogOff,
    PowerRequest::Suspend,        PowerRequest::Hibernate,    PowerRequest::DisplayOff,
};

class FakePowerWorld {
public:
    bool ready() const { return true; }
    void turn(const std::function<bool()>& until) {
        while (!until() && m_power.deliver() > 0) {
        }
    }
    Power& power() { return m_power; }
    void refuseEverything() { m_power.setRefusing(true); }
    int seen(PowerRequest request) const {
        int count = 0;
        for (const auto& made : m_power.requests()) {
            count += made.request == request ? 1 : 0;
        }
        return count;
    }

private:
    FakePower m_power;
};

template <typename World>
class PowerContract : public ::testing::Test {
protected:
    // Makes the request; every answer it is told, in order. Also fails the test when an
    // answer is told inside request().
    std::vector<PowerResult> ask(PowerRequest request, bool interactive) {
        auto told = std::make_shared<std::vector<PowerResult>>();
        auto inside = std::make_shared<bool>(true);
        world.power().request(
            request, interactive,
            {.askedSessionManager = {}, .done = [told, inside](PowerResult result) {
                 EXPECT_FALSE(*inside) << "told inside request()";
                 told->push_back(result);
             }});
        *inside = false;
        world.turn([told] { return !told->empty(); });
        return *told;
    }

    World world;
};

TYPED_TEST_SUITE_P(PowerContract);

TYPED_TEST_P(PowerContract, AnAcceptedRequestIsTakenOnceAndMadeOnce) {
    ASSERT_TRUE(this->world.ready());
    for (const PowerRequest request : kAllPowerRequests) {
        for (const bool interactive : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << PowerRequestName(request) << " interactive " << interactive);
            const int before = this->world.seen(request);
            EXPECT_EQ(this->ask(request, interactive),
                      std::vector<PowerResult>{PowerResult::Taken});
            EXPECT_EQ(this->world.seen(request), before + 1);
        }
    }
}

TYPED_TEST_P(PowerContract, ARefusedRequestIsRefusedOnceAndNotRepeated) {
    ASSERT_TRUE(this->world.ready());
    this->world.refuseEverything();
    for (const PowerRequest request : kAllPowerRequests) {
        for (const bool interactive : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << PowerRequestName(request) << " interactive " << interactive);
            const int before = this->world.seen(request);
            EXPECT_EQ(this->ask(request, interactive),
                      std::vector<PowerResult>{PowerResult::Refused});
            EXPECT_EQ(this->world.seen(request), before + 1);
        }
    }
}

REGISTER_TYPED_TEST_SUITE_P(PowerContract, AnAcceptedRequestIsTakenOnceAndMadeOnce,
                            ARefusedRequestIsRefusedOnceAndNotRepeated);

}  // namespace velmora::platform
