#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/power.h"
#include "presenter/main_view.h"
#include "presenter/services.h"
#include "presenter/timers.h"
#include "schedule/power_action.h"

namespace velmora::presenter {

// The action box's choice carried out: now, by 立即执行, or when a watcher's
// target comes.
//
// An action index names the action (schedule::PowerActionAt), and the action
// its request: 立即执行 takes the form's, a watcher the one its task was armed
// with.
// An index that names none brings up "请选择电脑执行方式！" (title
// "警告框！", style 48) on the next turn of the event loop, so a watcher's tick
// never waits in a box, and the focus then goes to the action box.
//
// Nothing waits: the request leaves at once and its answer comes later (see
// platform::Power); what follows it runs on timers.
//   - A session manager that has not answered kSessionManagerWait after it was
//     asked is gone round: the same request goes to the system itself
//     (schedule::BypassingSessionManager, with the same interactive flag), and
//     the tray says so (fellBackText). Whatever the session manager says after
//     that is not heard: the request has been made twice already, and a third
//     time or a notice against the system's answer would only confuse.
//   - A request that nothing has answered kAnswerWait after it left is told as
//     unanswered (noAnswerText); a late answer after that changes nothing.
//   - A timed request the session manager answers Busy (the session is still
//     starting) is asked again every kRetryInterval, kRetries times; still busy
//     then, it goes to the system without it and the tray says so.
//   - What else goes wrong with a timed request is told in the tray; 立即执行
//     tells a busy session manager and a missing display-off in a box, and
//     stays silent about a refusal (the user has just seen the system's own
//     prompt) unless the tray has said that the system took the request over.
class PowerPresenter {
public:
    static constexpr std::chrono::seconds kRetryInterval{5};
    static constexpr int kRetries = 12;  // a minute in all
    static constexpr std::chrono::seconds kSessionManagerWait{5};
    static constexpr std::chrono::seconds kAnswerWait{30};

    PowerPresenter(MainView& view, const Services& services);
    ~PowerPresenter();
    PowerPresenter(const PowerPresenter&) = delete;
    PowerPresenter& operator=(const PowerPresenter&) = delete;

    // 立即执行: the request at once, interactive, whatever is armed.
    void executeNow();

    // A watcher's target came: the request of the action the task was armed
    // with (an index of schedule::PowerActionAt), not interactive.
    void fireTimed(std::int32_t action);

    // Forgets every timed request still under way: the user cancelled the
    // task, so nothing more is asked for it (no retry, no way round the
    // session manager) and nothing more is told. A request that has left
    // cannot be called back. Returns how many were dropped.
    int cancelPending();
    // How many timed requests are still under way: waiting for an answer, or
    // for a busy session manager.
    int pending() const;

    static std::string busyText();
    static std::string displayOffUnsupportedText();  // "无法关闭显示器：当前桌面不支持此操作"
    static std::string retryingText();               // the session manager is busy: retrying
    static std::string bypassedText();       // still busy after a minute: the system took it
    static std::string bypassRefusedText();  // still busy, and the system refused
    static std::string refusedText();  // "系统拒绝了本次执行请求，电脑未执行预定操作"
    // "桌面会话管理器没有响应，已改由系统执行 关机"
    static std::string fellBackText(const std::string& action);
    // "关机请求没有得到系统的回应，电脑可能不会执行 关机"
    static std::string noAnswerText(const std::string& action);
    static std::string noticeTitle();  // "信息提示!"

private:
    struct Job;

    std::optional<schedule::PowerAction> namedAction(std::int32_t index);
    void start(schedule::PowerAction action, bool timed);
    void ask(Job& job, platform::PowerRequest request, bool keepAnswerWait);
    void answered(Job& job, platform::PowerResult result);
    void goRoundSessionManager(Job& job);
    void busy(Job& job);
    void failed(Job& job, platform::PowerResult result);
    void finish(Job& job);
    void notify(const std::string& text);

    MainView& m_view;
    const Services& m_services;
    std::vector<std::shared_ptr<Job>> m_jobs;
    AliveToken m_alive;
};

}  // namespace velmora::presenter
