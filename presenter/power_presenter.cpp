#include "presenter/power_presenter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace velmora::presenter {

namespace {

using platform::PowerRequest;
using platform::PowerResult;

constexpr const char* kWarningTitle = "警告框！";

}  // namespace

// One request of the user or of a watcher, from the moment it leaves until its
// story is told. Each ask() is an attempt of its own; only the answer to the
// latest counts.
struct PowerPresenter::Job : std::enable_shared_from_this<Job> {
    PowerRequest request;  // as the action asks it
    std::string action;    // the action's item text, for the notices
    bool interactive = false;
    bool timed = false;

    int attempt = 0;
    PowerRequest asked = PowerRequest::PowerOff;  // the latest attempt's request
    bool sessionManagerAsked = false;             // ... went to the session manager
    bool wentRound = false;  // asked the system after the session manager stayed silent
    bool bypassing = false;  // asked the system after the session manager stayed busy
    int retriesLeft = kRetries;
    bool finished = false;

    std::unique_ptr<Timer> sessionManagerWait;
    std::unique_ptr<Timer> answerWait;
    std::unique_ptr<Timer> retry;
};

PowerPresenter::PowerPresenter(MainView& view, const Services& services)
    : m_view(view), m_services(services) {
}

PowerPresenter::~PowerPresenter() = default;

std::string PowerPresenter::busyText() {
    return "会话管理器暂时不接受请求（桌面可能仍在启动），请稍后再试";
}

std::string PowerPresenter::displayOffUnsupportedText() {
    return "无法关闭显示器：当前桌面不支持此操作";
}

std::string PowerPresenter::retryingText() {
    return "会话管理器暂时不接受请求，将每5秒重试一次，最长60秒";
}

std::string PowerPresenter::bypassedText() {
    return "会话管理器60秒内一直未接受请求，已改由系统直接执行，应用程序未被询问保存";
}

std::string PowerPresenter::bypassRefusedText() {
    return "会话管理器60秒内一直未接受请求，系统也拒绝了本次执行请求，电脑未执行预定操作";
}

std::string PowerPresenter::refusedText() {
    return "系统拒绝了本次执行请求，电脑未执行预定操作";
}

std::string PowerPresenter::fellBackText(const std::string& action) {
    return "桌面会话管理器没有响应，已改由系统执行 " + action;
}

std::string PowerPresenter::noAnswerText(const std::string& action) {
    return action + "请求没有得到系统的回应，电脑可能不会执行 " + action;
}

std::string PowerPresenter::noticeTitle() {
    return "信息提示!";
}

std::optional<std::size_t> PowerPresenter::namedAction(std::int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < schedule::kPowerActionTexts.size() &&
        schedule::PowerActionRequest(schedule::kPowerActionTexts[index])) {
        return static_cast<std::size_t>(index);
    }
    m_services.timers.later(m_alive.guard([this] {
        m_view.ask("请选择电脑执行方式！", kWarningTitle, BoxStyle::Exclamation);
        m_view.focus(FocusTarget::ActionBox);
    }));
    return std::nullopt;
}

void PowerPresenter::executeNow() {
    if (const auto action = namedAction(m_view.readForm().action)) {
        start(*action, /*timed=*/false);
    }
}

void PowerPresenter::fireTimed(std::int32_t action) {
    if (const auto named = namedAction(action)) {
        start(*named, /*timed=*/true);
    }
}

void PowerPresenter::notify(const std::string& text) {
    m_view.notify(text, noticeTitle());
}

void PowerPresenter::start(std::size_t action, bool timed) {
    auto job = std::make_shared<Job>();
    job->action = std::string(schedule::kPowerActionTexts[action]);
    job->request = *schedule::PowerActionRequest(job->action);
    job->interactive = !timed;
    job->timed = timed;
    // The timers belong to the job and go with it, so they may name it.
    Job* raw = job.get();
    job->sessionManagerWait = m_services.timers.make([this, raw] { goRoundSessionManager(*raw); });
    job->answerWait = m_services.timers.make([this, raw] {
        notify(noAnswerText(raw->action));
        finish(*raw);
    });
    job->retry =
        m_services.timers.make([this, raw] { ask(*raw, raw->request, /*keepAnswerWait=*/false); });
    m_jobs.push_back(job);
    ask(*raw, raw->request, /*keepAnswerWait=*/false);
}

void PowerPresenter::ask(Job& job, PowerRequest request, bool keepAnswerWait) {
    const int attempt = ++job.attempt;
    job.asked = request;
    job.sessionManagerAsked = false;
    if (!keepAnswerWait) {
        job.answerWait->start(kAnswerWait);
    }
    // The answer of an earlier attempt, or of a job that is over, is not heard.
    const auto current = [weak = job.weak_from_this(), attempt]() -> std::shared_ptr<Job> {
        auto live = weak.lock();
        return live && !live->finished && live->attempt == attempt ? live : nullptr;
    };
    m_services.power.request(request, job.interactive,
                             {.askedSessionManager =
                                  [current] {
                                      if (const auto live = current()) {
                                          live->sessionManagerAsked = true;
                                          live->sessionManagerWait->start(kSessionManagerWait);
                                      }
                                  },
                              .done =
                                  [this, current](PowerResult result) {
                                      if (const auto live = current()) {
                                          answered(*live, result);
                                      }
                                  }});
}

void PowerPresenter::goRoundSessionManager(Job& job) {
    const std::optional<PowerRequest> round = schedule::BypassingSessionManager(job.asked);
    if (!round || job.wentRound) {
        return;  // the wait for an answer decides
    }
    job.wentRound = true;
    notify(fellBackText(job.action));
    ask(job, *round, /*keepAnswerWait=*/true);
}

void PowerPresenter::answered(Job& job, PowerResult result) {
    job.sessionManagerWait->stop();
    switch (result) {
        case PowerResult::Taken:
            if (job.bypassing) {
                notify(bypassedText());
            }
            finish(job);
            return;
        case PowerResult::Busy:
            busy(job);
            return;
        case PowerResult::Refused:
        case PowerResult::Unsupported:
            failed(job, result);
            return;
        case PowerResult::NoAnswer:
            // The backend gave up waiting before we did: the session manager is
            // gone round now rather than later; the system's silence is told.
            if (job.sessionManagerAsked && !job.wentRound &&
                schedule::BypassingSessionManager(job.asked)) {
                goRoundSessionManager(job);
                return;
            }
            notify(noAnswerText(job.action));
            finish(job);
            return;
    }
}

void PowerPresenter::busy(Job& job) {
    job.answerWait->stop();
    if (!job.timed) {
        m_view.ask(busyText(), kWarningTitle, BoxStyle::Exclamation);
        finish(job);
        return;
    }
    if (job.retriesLeft > 0) {
        if (job.retriesLeft == kRetries) {
            notify(retryingText());
        }
        --job.retriesLeft;
        job.retry->start(kRetryInterval);
        return;
    }
    const std::optional<PowerRequest> bypass = schedule::BypassingSessionManager(job.request);
    if (!bypass || job.bypassing) {
        notify(bypassRefusedText());
        finish(job);
        return;
    }
    job.bypassing = true;
    ask(job, *bypass, /*keepAnswerWait=*/false);
}

void PowerPresenter::failed(Job& job, PowerResult result) {
    const bool noDisplayOff =
        result == PowerResult::Unsupported && job.request == PowerRequest::DisplayOff;
    if (job.bypassing) {
        notify(bypassRefusedText());
    } else if (noDisplayOff) {
        if (job.timed) {
            notify(displayOffUnsupportedText());
        } else {
            m_view.ask(displayOffUnsupportedText(), kWarningTitle, BoxStyle::Exclamation);
        }
    } else if (job.timed || job.wentRound) {
        notify(refusedText());
    }
    finish(job);
}

void PowerPresenter::finish(Job& job) {
    job.finished = true;
    job.sessionManagerWait->stop();
    job.answerWait->stop();
    job.retry->stop();
    // Dropped on the next turn: this may run inside one of the job's own timers.
    m_services.timers.later(m_alive.guard([this, done = &job] {
        std::erase_if(m_jobs, [done](const auto& j) { return j.get() == done; });
    }));
}

int PowerPresenter::pending() const {
    return static_cast<int>(std::count_if(m_jobs.begin(), m_jobs.end(), [](const auto& job) {
        return job->timed && !job->finished;
    }));
}

int PowerPresenter::cancelPending() {
    int dropped = 0;
    // A copy: finish() only queues the erasure, but keep the loop plain.
    for (const auto& job : std::vector<std::shared_ptr<Job>>(m_jobs)) {
        if (job->timed && !job->finished) {
            finish(*job);
            ++dropped;
        }
    }
    return dropped;
}

}  // namespace velmora::presenter
