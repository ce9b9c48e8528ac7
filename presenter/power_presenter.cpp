#include "presenter/power_presenter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "texts/catalogue.h"

namespace velmora::presenter {

namespace {

using platform::PowerRequest;
using platform::PowerResult;
using texts::Text;
using texts::TextId;

std::string WarningTitle() {
    return Text(TextId::WarningTitle);
}

}  // namespace

// One request of the user or of a watcher, from the moment it leaves until its
// story is told. Each ask() is an attempt of its own; only the answer to the
// latest counts.
struct PowerPresenter::Job : std::enable_shared_from_this<Job> {
    PowerRequest request;  // as the action asks it
    std::string action;    // the action's caption, for the notices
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
    return Text(TextId::SessionManagerBusy);
}

std::string PowerPresenter::displayOffUnsupportedText() {
    return Text(TextId::DisplayOffUnsupported);
}

std::string PowerPresenter::retryingText() {
    return Text(TextId::Retrying);
}

std::string PowerPresenter::bypassedText() {
    return Text(TextId::Bypassed);
}

std::string PowerPresenter::bypassRefusedText() {
    return Text(TextId::BypassRefused);
}

std::string PowerPresenter::refusedText() {
    return Text(TextId::Refused);
}

std::string PowerPresenter::fellBackText(const std::string& action) {
    return Text(TextId::FellBack, {action});
}

std::string PowerPresenter::noAnswerText(const std::string& action) {
    return Text(TextId::NoAnswer, {action});
}

std::string PowerPresenter::noticeTitle() {
    return Text(TextId::NoticeTitle);
}

std::optional<schedule::PowerAction> PowerPresenter::namedAction(std::int32_t index) {
    if (const auto action = schedule::PowerActionAt(index)) {
        return action;
    }
    m_services.timers.later(m_alive.guard([this] {
        m_view.ask(Text(TextId::ChooseAction), WarningTitle(), BoxStyle::Exclamation);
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

void PowerPresenter::start(schedule::PowerAction action, bool timed) {
    auto job = std::make_shared<Job>();
    job->action = schedule::CaptionOf(action);
    job->request = schedule::RequestOf(action);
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
        m_view.ask(busyText(), WarningTitle(), BoxStyle::Exclamation);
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
            m_view.ask(displayOffUnsupportedText(), WarningTitle(), BoxStyle::Exclamation);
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
