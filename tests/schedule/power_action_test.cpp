#include "schedule/power_action.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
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

// The outcome DispatchPowerAction tells once its answer has come.
std::optional<PowerActionOutcome> Dispatched(FakePower& power, std::string_view text,
                                             bool interactive) {
    std::optional<PowerActionOutcome> told;
    DispatchPowerAction(power, text, interactive, [&told](auto outcome) { told = outcome; });
    power.deliver();
    return told;
}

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
            std::vector<bool> told;
            EXPECT_TRUE(ShutDownSystem(power, c.mode, c.force, interactive,
                                       [&told](bool taken) { told.push_back(taken); }));
            EXPECT_EQ(power.requests(), (std::vector<Request>{{c.expected, interactive}}));
            EXPECT_TRUE(told.empty());  // the answer comes on a later turn
            power.deliver();
            EXPECT_EQ(told, std::vector<bool>{true});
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
        bool told = false;
        EXPECT_FALSE(ShutDownSystem(power, mode));
        EXPECT_FALSE(ShutDownSystem(power, mode, true, true, [&told](bool) { told = true; }));
        power.deliver();
        EXPECT_TRUE(power.requests().empty());
        EXPECT_FALSE(told);
    }
}

TEST(ShutDownSystem, ReportsARefusal) {
    FakePower power;
    power.setRefusing(true);
    std::vector<bool> told;
    EXPECT_TRUE(ShutDownSystem(power, kShutDownReboot, false, false,
                               [&told](bool taken) { told.push_back(taken); }));
    power.deliver();
    EXPECT_EQ(told, std::vector<bool>{false});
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
            std::vector<PowerActionOutcome> told;
            const bool asked = DispatchPowerAction(
                power, c.text, interactive, [&told](auto outcome) { told.push_back(outcome); });
            power.deliver();
            if (c.expected) {
                EXPECT_TRUE(asked);
                EXPECT_EQ(told, std::vector<PowerActionOutcome>{PowerActionOutcome::Accepted});
                EXPECT_EQ(power.requests(), (std::vector<Request>{{*c.expected, interactive}}));
            } else {
                EXPECT_FALSE(asked);
                EXPECT_TRUE(told.empty());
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
        EXPECT_EQ(Dispatched(power, text, false), PowerActionOutcome::Refused);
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
        {PowerResult::NoAnswer, PowerActionOutcome::NoAnswer},
    };
    for (const auto& c : kCases) {
        for (const std::string_view text : kPowerActionTexts) {
            SCOPED_TRACE(testing::Message()
                         << std::string(text) << " answered " << static_cast<int>(c.result));
            FakePower power;
            power.setAnswer(c.result);
            EXPECT_EQ(Dispatched(power, text, false), c.outcome);
            EXPECT_EQ(power.requests().size(), 1u);
        }
    }
}

// ShutDownSystem keeps its yes or no: only a taken request is true.
TEST(ShutDownSystem, OnlyATakenRequestIsTrue) {
    for (const PowerResult result : {PowerResult::Busy, PowerResult::Refused,
                                     PowerResult::Unsupported, PowerResult::NoAnswer}) {
        SCOPED_TRACE(static_cast<int>(result));
        FakePower power;
        power.setAnswer(result);
        std::vector<bool> told;
        ShutDownSystem(power, kShutDownPowerOff, false, false,
                       [&told](bool taken) { told.push_back(taken); });
        power.deliver();
        EXPECT_EQ(told, std::vector<bool>{false});
        EXPECT_EQ(power.requests().size(), 1u);
    }
}

TEST(PowerActionRequest, NamesTheRequestDispatchMakes) {
    for (const std::string_view text : kPowerActionTexts) {
        SCOPED_TRACE(std::string(text));
        FakePower power;
        ASSERT_EQ(Dispatched(power, text, true), PowerActionOutcome::Accepted);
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
