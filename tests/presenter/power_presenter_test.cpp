// PowerPresenter against a scripted power backend whose answers come late or
// never, on virtual time: what it asks, when, and what it tells.
#include "presenter/power_presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persist/profile_file.h"
#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_power.h"
#include "presenter/fake/fake_main_view.h"
#include "presenter/fake/fake_timers.h"

namespace velmora::presenter {
namespace {

using namespace std::chrono_literals;
using platform::FakePower;
using platform::PowerRequest;
using platform::PowerResult;
using Request = FakePower::Request;
using Texts = std::vector<std::string>;

class PowerPresenterTest : public ::testing::Test {
protected:
    PowerPresenterTest() {
        m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
        m_power.setSessionManager(true);
    }

    // The request the user or a watcher makes, with the action box at `action`.
    void make(bool timed, int action) {
        m_view.form.action = action;
        if (timed) {
            m_presenter->fireTimed(action);
        } else {
            m_presenter->executeNow();
        }
    }
    void advance(std::chrono::milliseconds span) { m_timers.advance(span); }
    std::string notice(std::size_t index) const {
        return index < m_view.notices.size() ? m_view.notices[index] : "(none)";
    }

    platform::FakeClock m_clock{platform::LocalMillis{std::chrono::hours{24 * 19844}}, 3'600'000};
    FakeTimers m_timers{m_clock};
    const persist::ProfileFile m_file{"/nonexistent/velmora/delp.ini"};
    platform::FakeAutostart m_autostart;
    FakePower m_power;
    Services m_services{m_clock, m_file, m_autostart, m_power, "/opt/velmora/velmora", m_timers};
    FakeMainView m_view;
    std::unique_ptr<PowerPresenter> m_presenter =
        std::make_unique<PowerPresenter>(m_view, m_services);
};

// The session manager takes the request but never answers: after 5 s the
// system is asked itself, with the same interactive flag, and the tray says so.
TEST_F(PowerPresenterTest, ASilentSessionManagerIsGoneRoundAfterFiveSeconds) {
    const struct {
        int action;
        PowerRequest asked;
        PowerRequest round;
        const char* text;
    } kActions[] = {
        {0, PowerRequest::PowerOff, PowerRequest::ForcedPowerOff, "关机"},
        {1, PowerRequest::Reboot, PowerRequest::ForcedReboot, "重启"},
        {2, PowerRequest::LogOff, PowerRequest::ForcedLogOff, "注销"},
    };
    for (const bool timed : {true, false}) {
        for (const auto& a : kActions) {
            SCOPED_TRACE(testing::Message() << a.text << (timed ? " timed" : " now"));
            m_power = FakePower{};
            m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
            m_power.setSessionManager(true);
            m_power.script({std::nullopt});
            m_view = FakeMainView{};
            make(timed, a.action);
            advance(4'999ms);
            EXPECT_EQ(m_power.requests(), (std::vector<Request>{{a.asked, !timed}}));
            EXPECT_TRUE(m_view.notices.empty());
            advance(1ms);
            EXPECT_EQ(m_power.requests(),
                      (std::vector<Request>{{a.asked, !timed}, {a.round, !timed}}));
            EXPECT_EQ(m_view.notices,
                      Texts{"桌面会话管理器没有响应，已改由系统执行 " + std::string(a.text)});
            advance(2min);  // the system took it: nothing more
            EXPECT_EQ(m_power.requests().size(), 2u);
            EXPECT_EQ(m_view.notices.size(), 1u);
            EXPECT_TRUE(m_view.boxes.empty());
            EXPECT_EQ(m_presenter->pending(), 0);
        }
    }
}

// Nothing answers at all: 30 s after the request left, the user is told that
// it got no answer, whether or not the session manager was gone round first.
TEST_F(PowerPresenterTest, ARequestNothingAnswersIsToldAfterThirtySeconds) {
    const struct {
        const char* name;
        bool timed;
        int action;
        std::size_t requests;
        Texts notices;
    } kCases[] = {
        {"timed, by way of the session manager",
         true,
         0,
         2,
         {PowerPresenter::fellBackText("关机"),
          "关机请求没有得到系统的回应，电脑可能不会执行 关机"}},
        {"now, by way of the session manager",
         false,
         1,
         2,
         {PowerPresenter::fellBackText("重启"),
          "重启请求没有得到系统的回应，电脑可能不会执行 重启"}},
        {"timed, straight to the system",
         true,
         3,
         1,
         {"强制关机请求没有得到系统的回应，电脑可能不会执行 强制关机"}},
        {"the display",
         true,
         4,
         1,
         {"关闭显示器请求没有得到系统的回应，电脑可能不会执行 关闭显示器"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_power = FakePower{};
        m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
        m_power.setSessionManager(true);
        m_power.setAnswer(std::nullopt);
        m_view = FakeMainView{};
        make(c.timed, c.action);
        advance(29'999ms);
        EXPECT_EQ(m_view.notices.size(), c.notices.size() - 1);
        advance(1ms);
        EXPECT_EQ(m_view.notices, c.notices);
        EXPECT_EQ(m_power.requests().size(), c.requests);
        // Answers that come after that change nothing.
        for (std::size_t i = 0; i < c.requests; ++i) {
            EXPECT_TRUE(m_power.answer(i, i == 0 ? PowerResult::Refused : PowerResult::Taken));
        }
        advance(2min);
        EXPECT_EQ(m_view.notices, c.notices);
        EXPECT_EQ(m_power.requests().size(), c.requests);
        EXPECT_TRUE(m_view.boxes.empty());
        EXPECT_EQ(m_presenter->pending(), 0);
    }
}

// Once the system has been asked instead, whatever the session manager says
// late is not heard: no third request, no notice that contradicts the first.
TEST_F(PowerPresenterTest, ALateAnswerAfterGoingRoundChangesNothing) {
    for (const PowerResult late : {PowerResult::Taken, PowerResult::Busy, PowerResult::Refused,
                                   PowerResult::Unsupported, PowerResult::NoAnswer}) {
        for (const bool lateFirst : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "late " << static_cast<int>(late) << (lateFirst ? " before" : " after")
                         << " the system's answer");
            m_power = FakePower{};
            m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
            m_power.setSessionManager(true);
            m_power.script({std::nullopt, std::nullopt});
            m_view = FakeMainView{};
            make(/*timed=*/true, 0);
            advance(5s);
            ASSERT_EQ(m_power.requests().size(), 2u);
            if (lateFirst) {
                m_power.answer(0, late);
                advance(1s);
                m_power.answer(1, PowerResult::Taken);
            } else {
                m_power.answer(1, PowerResult::Taken);
                advance(1s);
                m_power.answer(0, late);
            }
            advance(2min);
            EXPECT_EQ(m_power.requests().size(), 2u);
            EXPECT_EQ(m_view.notices, Texts{PowerPresenter::fellBackText("关机")});
            EXPECT_EQ(m_presenter->pending(), 0);
        }
    }
}

// A refusal is told as one: only an answer that says no is a refusal.
TEST_F(PowerPresenterTest, ARefusalIsToldAsARefusal) {
    const struct {
        const char* name;
        bool timed;
        std::vector<std::optional<PowerResult>> answers;
        Texts notices;
    } kCases[] = {
        {"timed, refused", true, {PowerResult::Refused}, {PowerPresenter::refusedText()}},
        {"timed, the system refuses after the session manager stayed silent",
         true,
         {std::nullopt, PowerResult::Refused},
         {PowerPresenter::fellBackText("关机"), PowerPresenter::refusedText()}},
        // The user has just seen the system's own prompt.
        {"now, refused", false, {PowerResult::Refused}, {}},
        // But not after the tray said the system was taking it over.
        {"now, the system refuses after the session manager stayed silent",
         false,
         {std::nullopt, PowerResult::Refused},
         {PowerPresenter::fellBackText("关机"), PowerPresenter::refusedText()}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_power = FakePower{};
        m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
        m_power.setSessionManager(true);
        for (const auto& answer : c.answers) {
            m_power.script({answer});
        }
        m_view = FakeMainView{};
        make(c.timed, 0);
        advance(2min);
        EXPECT_EQ(m_view.notices, c.notices);
        EXPECT_EQ(m_power.requests().size(), c.answers.size());
        EXPECT_TRUE(m_view.boxes.empty());
    }
}

// 立即执行 returns before the answer: what it shows comes on a later turn.
TEST_F(PowerPresenterTest, ExecuteNowReturnsBeforeTheAnswer) {
    m_power.setAnswer(PowerResult::Busy);
    m_presenter->executeNow();
    EXPECT_EQ(m_power.requests(), (std::vector<Request>{{PowerRequest::PowerOff, true}}));
    EXPECT_TRUE(m_view.boxes.empty());
    m_timers.settle();
    ASSERT_EQ(m_view.boxes.size(), 1u);
    EXPECT_EQ(m_view.boxes[0].text, PowerPresenter::busyText());
    advance(2min);  // 立即执行 is never retried
    EXPECT_EQ(m_power.requests().size(), 1u);
}

// A backend that gave up waiting before us: a session manager is gone round at
// once, the system's silence is told at once.
TEST_F(PowerPresenterTest, TheBackendsOwnNoAnswerIsHeard) {
    m_power.script({PowerResult::NoAnswer, PowerResult::NoAnswer});
    make(/*timed=*/true, 2);
    advance(1ms);
    EXPECT_EQ(m_power.requests(), (std::vector<Request>{{PowerRequest::LogOff, false},
                                                        {PowerRequest::ForcedLogOff, false}}));
    EXPECT_EQ(m_view.notices,
              (Texts{PowerPresenter::fellBackText("注销"), PowerPresenter::noAnswerText("注销")}));
    advance(2min);
    EXPECT_EQ(m_power.requests().size(), 2u);
    EXPECT_EQ(m_view.notices.size(), 2u);
}

// A busy session manager is asked every 5 s for a minute, then gone round, as
// ever; a retry that goes unanswered is gone round 5 s later.
TEST_F(PowerPresenterTest, ABusySessionManagerIsRetriedForAMinute) {
    m_power.setAnswer(PowerResult::Busy);
    make(/*timed=*/true, 0);
    advance(59s);
    EXPECT_EQ(m_power.requests().size(), 12u);  // one each 5 s
    m_power.setAnswer(PowerResult::Taken);
    m_power.script({PowerResult::Busy});
    advance(1s);
    ASSERT_EQ(m_power.requests().size(), 14u);
    EXPECT_EQ(m_power.requests().back(), (Request{PowerRequest::ForcedPowerOff, false}));
    EXPECT_EQ(m_view.notices,
              (Texts{PowerPresenter::retryingText(), PowerPresenter::bypassedText()}));

    m_power = FakePower{};
    m_power.deliverThrough([this](auto work) { m_timers.later(std::move(work)); });
    m_power.setSessionManager(true);
    m_power.script({PowerResult::Busy, std::nullopt});
    m_view = FakeMainView{};
    make(/*timed=*/true, 1);
    advance(5s);
    EXPECT_EQ(m_power.requests().size(), 2u);
    advance(5s);
    EXPECT_EQ(m_power.requests(), (std::vector<Request>{{PowerRequest::Reboot, false},
                                                        {PowerRequest::Reboot, false},
                                                        {PowerRequest::ForcedReboot, false}}));
    EXPECT_EQ(m_view.notices,
              (Texts{PowerPresenter::retryingText(), PowerPresenter::fellBackText("重启")}));
}

// Cancelled while the session manager is silent: nothing more is asked or told.
TEST_F(PowerPresenterTest, CancelledWhileWaitingNothingMoreHappens) {
    m_power.setAnswer(std::nullopt);
    make(/*timed=*/true, 0);
    advance(2s);
    EXPECT_EQ(m_presenter->pending(), 1);
    EXPECT_EQ(m_presenter->cancelPending(), 1);
    EXPECT_EQ(m_presenter->pending(), 0);
    m_power.answer(0, PowerResult::Refused);
    advance(2min);
    EXPECT_EQ(m_power.requests().size(), 1u);
    EXPECT_TRUE(m_view.notices.empty());
    EXPECT_EQ(m_timers.armed(), 0);
}

// Answers that come after the presenter has gone reach nothing.
TEST_F(PowerPresenterTest, AnswersAfterThePresenterIsGoneAreDropped) {
    m_power.setAnswer(std::nullopt);
    make(/*timed=*/true, 0);
    make(/*timed=*/false, 1);
    m_presenter.reset();
    EXPECT_TRUE(m_power.answer(0, PowerResult::Refused));
    EXPECT_TRUE(m_power.answer(1, PowerResult::Busy));
    advance(2min);
    EXPECT_EQ(m_power.requests().size(), 2u);
    EXPECT_TRUE(m_view.notices.empty());
    EXPECT_TRUE(m_view.boxes.empty());
    EXPECT_EQ(m_timers.armed(), 0);
}

}  // namespace
}  // namespace velmora::presenter
