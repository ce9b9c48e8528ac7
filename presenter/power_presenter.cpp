#include "presenter/power_presenter.h"

#include <algorithm>
#include <utility>

namespace velmora::presenter {

namespace {

using platform::PowerRequest;
using platform::PowerResult;
using schedule::PowerActionOutcome;

constexpr const char* kWarningTitle = "警告框！";

}  // namespace

// A timed request waiting for a busy session manager.
struct PowerPresenter::Retry {
    PowerRequest request;
    int retriesLeft = kRetries;
    std::unique_ptr<Timer> timer;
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

std::string PowerPresenter::noticeTitle() {
    return "信息提示!";
}

std::optional<PowerRequest> PowerPresenter::selectedRequest() {
    const std::int32_t index = m_view.readForm().action;
    std::optional<PowerRequest> request;
    if (index >= 0 && static_cast<std::size_t>(index) < schedule::kPowerActionTexts.size()) {
        request = schedule::PowerActionRequest(schedule::kPowerActionTexts[index]);
    }
    if (!request) {
        m_services.timers.later([this] {
            m_view.ask("请选择电脑执行方式！", kWarningTitle, BoxStyle::Exclamation);
            m_view.focus(FocusTarget::ActionBox);
        });
    }
    return request;
}

void PowerPresenter::executeNow() {
    const std::optional<PowerRequest> request = selectedRequest();
    if (!request) {
        return;
    }
    const PowerResult result = m_services.power.request(*request, /*interactive=*/true);
    // Only the display-off goes nowhere for want of a way: any other request
    // can be Unsupported only on a machine without logind.
    if (result == PowerResult::Busy) {
        m_view.ask(busyText(), kWarningTitle, BoxStyle::Exclamation);
    } else if (result == PowerResult::Unsupported && *request == PowerRequest::DisplayOff) {
        m_view.ask(displayOffUnsupportedText(), kWarningTitle, BoxStyle::Exclamation);
    }
}

void PowerPresenter::notify(const std::string& text) {
    m_view.notify(text, noticeTitle());
}

namespace {

std::string FailureText(PowerRequest request, PowerResult result) {
    return result == PowerResult::Unsupported && request == PowerRequest::DisplayOff
               ? PowerPresenter::displayOffUnsupportedText()
               : PowerPresenter::refusedText();
}

}  // namespace

void PowerPresenter::fireTimed() {
    const std::optional<PowerRequest> request = selectedRequest();
    if (!request) {
        return;
    }
    const PowerResult result = m_services.power.request(*request, /*interactive=*/false);
    switch (result) {
        case PowerResult::Taken:
            return;
        case PowerResult::Busy: {
            notify(retryingText());
            auto waiting = std::make_unique<Retry>();
            waiting->request = *request;
            Retry* raw = waiting.get();
            waiting->timer = m_services.timers.make([this, raw] { retry(*raw); });
            waiting->timer->start(kRetryInterval);
            m_retries.push_back(std::move(waiting));
            return;
        }
        case PowerResult::Refused:
        case PowerResult::Unsupported:
            notify(FailureText(*request, result));
            return;
    }
}

void PowerPresenter::retry(Retry& waiting) {
    --waiting.retriesLeft;
    const PowerResult result = m_services.power.request(waiting.request, /*interactive=*/false);
    if (result == PowerResult::Busy && waiting.retriesLeft > 0) {
        waiting.timer->start(kRetryInterval);
        return;
    }
    const PowerRequest request = waiting.request;
    // Dropped on the next turn: this runs inside its own timer.
    waiting.timer->stop();
    m_services.timers.later([this, done = &waiting] {
        std::erase_if(m_retries, [done](const auto& r) { return r.get() == done; });
    });
    switch (result) {
        case PowerResult::Taken:
            return;
        case PowerResult::Busy: {
            const std::optional<PowerRequest> bypass = schedule::BypassingSessionManager(request);
            const bool taken = bypass && m_services.power.request(*bypass, /*interactive=*/false) ==
                                             PowerResult::Taken;
            notify(taken ? bypassedText() : bypassRefusedText());
            return;
        }
        case PowerResult::Refused:
        case PowerResult::Unsupported:
            notify(FailureText(request, result));
            return;
    }
}

int PowerPresenter::pending() const {
    return static_cast<int>(std::count_if(m_retries.begin(), m_retries.end(),
                                          [](const auto& r) { return r->timer->active(); }));
}

int PowerPresenter::cancelPending() {
    int dropped = 0;
    for (const auto& waiting : m_retries) {
        if (waiting->timer->active()) {
            waiting->timer->stop();
            ++dropped;
        }
    }
    // Not destroyed here: cancel may come from inside a retry's own box.
    m_services.timers.later(
        [this] { std::erase_if(m_retries, [](const auto& r) { return !r->timer->active(); }); });
    return dropped;
}

}  // namespace velmora::presenter
