#include "schedule/power_action.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_power.h"

namespace velmora::schedule {
namespace {

using platform::FakePower;
using platform::PowerRequest;
using platform::PowerResult;
using Request = FakePower::Request;

// The action box's index picks the action; the caption is only shown. The
// settings file keeps the index, so the order is fixed.
TEST(PowerAction, TheIndexPicksTheActionItsRequestAndItsCaption) {
    const struct {
        std::int32_t index;
        PowerAction action;
        PowerRequest request;
        std::string caption;
    } kCases[] = {
        {0, PowerAction::PowerOff, PowerRequest::PowerOff, "关机"},
        {1, PowerAction::Reboot, PowerRequest::Reboot, "重启"},
        {2, PowerAction::LogOff, PowerRequest::LogOff, "注销"},
        {3, PowerAction::ForcedPowerOff, PowerRequest::ForcedPowerOff, "强制关机"},
        {4, PowerAction::DisplayOff, PowerRequest::DisplayOff, "关闭显示器"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.index);
        const std::optional<PowerAction> action = PowerActionAt(c.index);
        ASSERT_EQ(action, c.action);
        EXPECT_EQ(RequestOf(*action), c.request);
        EXPECT_EQ(CaptionOf(*action), c.caption);
    }
    EXPECT_EQ(std::size(kPowerActions), std::size(kCases));
}

TEST(PowerAction, AnIndexOutsideTheBoxNamesNone) {
    for (const std::int32_t index : {-1, 5, 6, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(PowerActionAt(index), std::nullopt);
    }
}

TEST(BypassingSessionManager, TheForcedFormGoesStraightToTheSystem) {
    const struct {
        PowerRequest request;
        std::optional<PowerRequest> bypass;
    } kCases[] = {
        {PowerRequest::PowerOff, PowerRequest::ForcedPowerOff},
        {PowerRequest::Reboot, PowerRequest::ForcedReboot},
        {PowerRequest::LogOff, PowerRequest::ForcedLogOff},
        // These never go to a session manager.
        {PowerRequest::ForcedPowerOff, std::nullopt},
        {PowerRequest::ForcedReboot, std::nullopt},
        {PowerRequest::ForcedLogOff, std::nullopt},
        {PowerRequest::Suspend, std::nullopt},
        {PowerRequest::Hibernate, std::nullopt},
        {PowerRequest::DisplayOff, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.request));
        EXPECT_EQ(BypassingSessionManager(c.request), c.bypass);
    }
}

// The answers each request gets, in the order they come.
std::vector<std::optional<PowerResult>> Answers(FakePower& power,
                                                std::initializer_list<PowerRequest> requests) {
    std::vector<std::optional<PowerResult>> told(requests.size());
    std::size_t index = 0;
    for (const PowerRequest request : requests) {
        power.request(request, false,
                      {.askedSessionManager = {},
                       .done = [&told, index](PowerResult result) { told[index] = result; }});
        ++index;
    }
    power.deliver();
    return told;
}

TEST(FakePower, AnswersAsScriptedThenAsItStands) {
    FakePower power;
    power.script({PowerResult::Busy, PowerResult::Unsupported});
    EXPECT_EQ(
        Answers(power, {PowerRequest::PowerOff, PowerRequest::PowerOff, PowerRequest::PowerOff}),
        (std::vector<std::optional<PowerResult>>{PowerResult::Busy, PowerResult::Unsupported,
                                                 PowerResult::Taken}));
    power.setRefusing(true);
    power.script({PowerResult::Taken});
    EXPECT_EQ(Answers(power, {PowerRequest::Reboot, PowerRequest::Reboot}),
              (std::vector<std::optional<PowerResult>>{PowerResult::Taken, PowerResult::Refused}));
    EXPECT_EQ(power.requests().size(), 5u);
}

TEST(FakePower, TellsNothingInsideTheRequestAndAnswersASilentOneLate) {
    FakePower power;
    power.setSessionManager(true);
    power.script({std::nullopt});
    std::vector<std::string> told;
    for (const PowerRequest request : {PowerRequest::PowerOff, PowerRequest::ForcedPowerOff}) {
        power.request(request, false,
                      {.askedSessionManager = [&told] { told.push_back("asked session manager"); },
                       .done =
                           [&told](PowerResult result) {
                               told.push_back("done " + std::to_string(static_cast<int>(result)));
                           }});
    }
    EXPECT_TRUE(told.empty());
    power.deliver();
    // The first went to the session manager, which stays silent; the forced one never does.
    EXPECT_EQ(told, (std::vector<std::string>{"asked session manager", "done 0"}));
    EXPECT_TRUE(power.answer(0, PowerResult::Refused));
    EXPECT_FALSE(power.answer(0, PowerResult::Taken));  // one answer each
    EXPECT_FALSE(power.answer(1, PowerResult::Taken));
    power.deliver();
    EXPECT_EQ(told.back(), "done 2");
    EXPECT_EQ(told.size(), 3u);
}

}  // namespace
}  // namespace velmora::schedule
