#include "schedule/power_action.h"

#include <gtest/gtest.h>

#include <climits>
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

TEST(ShutDownSystem, EachModeMakesItsOneRequest) {
    const struct {
        int mode;
        bool force;
        PowerRequest expected;
    } kCases[] = {
        {1, false, PowerRequest::PowerOff},  {1, true, PowerRequest::ForcedPowerOff},
        {2, false, PowerRequest::Reboot},    {2, true, PowerRequest::ForcedReboot},
        {3, false, PowerRequest::LogOff},    {3, true, PowerRequest::ForcedLogOff},
        {4, false, PowerRequest::Suspend},   {4, true, PowerRequest::Suspend},
        {5, false, PowerRequest::Hibernate}, {5, true, PowerRequest::Hibernate},
    };
    for (const auto& c : kCases) {
        for (const bool interactive : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " force " << c.force
                                            << " interactive " << interactive);
            FakePower power;
            EXPECT_TRUE(ShutDownSystem(power, c.mode, c.force, interactive));
            EXPECT_EQ(power.requests(), (std::vector<Request>{{c.expected, interactive}}));
        }
    }
}

TEST(ShutDownSystem, ForceAndInteractiveAreOffWhenLeftOut) {
    FakePower power;
    EXPECT_TRUE(ShutDownSystem(power, kShutDownPowerOff));
    EXPECT_EQ(power.requests(), (std::vector<Request>{{PowerRequest::PowerOff, false}}));
}

TEST(ShutDownSystem, ModesOutsideOneToFiveAskNothing) {
    for (const int mode : {0, 6, -1, 7, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(mode);
        FakePower power;
        EXPECT_FALSE(ShutDownSystem(power, mode));
        EXPECT_FALSE(ShutDownSystem(power, mode, true, true));
        EXPECT_TRUE(power.requests().empty());
    }
}

TEST(ShutDownSystem, ReportsARefusal) {
    FakePower power;
    power.setRefusing(true);
    EXPECT_FALSE(ShutDownSystem(power, kShutDownReboot));
    EXPECT_EQ(power.requests().size(), 1u);
}

TEST(DispatchPowerAction, GoesByTheExactItemText) {
    const struct {
        std::string text;
        std::optional<PowerRequest> expected;  // nullopt: no action named
    } kCases[] = {
        {"关机", PowerRequest::PowerOff},
        {"重启", PowerRequest::Reboot},
        {"注销", PowerRequest::LogOff},
        {"强制关机", PowerRequest::ForcedPowerOff},  // ends with "关机", still its own
        {"关闭显示器", PowerRequest::DisplayOff},
        {std::string("关机\0后面", 13), PowerRequest::PowerOff},  // a text ends at its zero byte
        {"", std::nullopt},                                       // no selection
        {"关机 ", std::nullopt},
        {" 关机", std::nullopt},
        {"关", std::nullopt},
        {"关机了", std::nullopt},  // an item whose text was changed
        {"关闭显示", std::nullopt},
        {"强制", std::nullopt},
        {"0", std::nullopt},  // the index is not a name
        {std::string("\0关机", 7), std::nullopt},
    };
    for (const auto& c : kCases) {
        for (const bool interactive : {false, true}) {
            SCOPED_TRACE(testing::Message() << '"' << c.text << "\" interactive " << interactive);
            FakePower power;
            const PowerActionOutcome outcome = DispatchPowerAction(power, c.text, interactive);
            if (c.expected) {
                EXPECT_EQ(outcome, PowerActionOutcome::Accepted);
                EXPECT_EQ(power.requests(), (std::vector<Request>{{*c.expected, interactive}}));
            } else {
                EXPECT_EQ(outcome, PowerActionOutcome::NoSuchAction);
                EXPECT_TRUE(power.requests().empty());
            }
        }
    }
}

TEST(DispatchPowerAction, ARefusedRequestIsReportedNotRepeated) {
    for (const std::string_view text : kPowerActionTexts) {
        SCOPED_TRACE(std::string(text));
        FakePower power;
        power.setRefusing(true);
        EXPECT_EQ(DispatchPowerAction(power, text, false), PowerActionOutcome::Refused);
        EXPECT_EQ(power.requests().size(), 1u);
    }
}

// A busy session manager and a desktop without the means are not refusals:
// the callers tell the user differently, and retry the one.
TEST(DispatchPowerAction, TellsEveryWayARequestEnds) {
    const struct {
        PowerResult result;
        PowerActionOutcome outcome;
    } kCases[] = {
        {PowerResult::Taken, PowerActionOutcome::Accepted},
        {PowerResult::Busy, PowerActionOutcome::Busy},
        {PowerResult::Refused, PowerActionOutcome::Refused},
        {PowerResult::Unsupported, PowerActionOutcome::Unsupported},
    };
    for (const auto& c : kCases) {
        for (const std::string_view text : kPowerActionTexts) {
            SCOPED_TRACE(testing::Message()
                         << std::string(text) << " answered " << static_cast<int>(c.result));
            FakePower power;
            power.setAnswer(c.result);
            EXPECT_EQ(DispatchPowerAction(power, text, false), c.outcome);
            EXPECT_EQ(power.requests().size(), 1u);
        }
    }
}

// ShutDownSystem keeps its yes or no: only a taken request is true.
TEST(ShutDownSystem, OnlyATakenRequestIsTrue) {
    for (const PowerResult result :
         {PowerResult::Busy, PowerResult::Refused, PowerResult::Unsupported}) {
        SCOPED_TRACE(static_cast<int>(result));
        FakePower power;
        power.setAnswer(result);
        EXPECT_FALSE(ShutDownSystem(power, kShutDownPowerOff));
        EXPECT_EQ(power.requests().size(), 1u);
    }
}

TEST(PowerActionRequest, NamesTheRequestDispatchMakes) {
    for (const std::string_view text : kPowerActionTexts) {
        SCOPED_TRACE(std::string(text));
        FakePower power;
        ASSERT_EQ(DispatchPowerAction(power, text, true), PowerActionOutcome::Accepted);
        const std::optional<PowerRequest> request = PowerActionRequest(text);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(power.requests(), (std::vector<Request>{{*request, true}}));
    }
    EXPECT_EQ(PowerActionRequest("关机了"), std::nullopt);
    EXPECT_EQ(PowerActionRequest(""), std::nullopt);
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

TEST(FakePower, AnswersAsScriptedThenAsItStands) {
    FakePower power;
    power.script({PowerResult::Busy, PowerResult::Unsupported});
    EXPECT_EQ(power.request(PowerRequest::PowerOff, false), PowerResult::Busy);
    EXPECT_EQ(power.request(PowerRequest::PowerOff, false), PowerResult::Unsupported);
    EXPECT_EQ(power.request(PowerRequest::PowerOff, false), PowerResult::Taken);
    power.setRefusing(true);
    power.script({PowerResult::Taken});
    EXPECT_EQ(power.request(PowerRequest::Reboot, true), PowerResult::Taken);
    EXPECT_EQ(power.request(PowerRequest::Reboot, true), PowerResult::Refused);
    EXPECT_EQ(power.requests().size(), 5u);
}

}  // namespace
}  // namespace velmora::schedule
