#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/power.h"
#include "presenter/main_view.h"
#include "presenter/services.h"
#include "schedule/power_action.h"

namespace velmora::presenter {

// The action box's choice carried out: now, by 立即执行, or when a watcher's
// target comes.
//
// The form's action index names the request (schedule::kPowerActionTexts in
// their order). An index that names none brings up "请选择电脑执行方式！" (title
// "警告框！", style 48) on the next turn of the event loop, so a watcher's tick
// never waits in a box, and the focus then goes to the action box.
//
// A timed action is not interactive (nobody is at the keyboard to authenticate)
// and what goes wrong is told through the view's notify (the tray). A session
// manager that is busy (the session is still starting) is asked again every
// kRetryInterval, kRetries times; still busy then, the request goes to the
// system without it (schedule::BypassingSessionManager) and the tray says so.
// Nothing waits: the retries run on a timer.
class PowerPresenter {
public:
    static constexpr std::chrono::seconds kRetryInterval{5};
    static constexpr int kRetries = 12;  // a minute in all

    PowerPresenter(MainView& view, const Services& services);
    ~PowerPresenter();
    PowerPresenter(const PowerPresenter&) = delete;
    PowerPresenter& operator=(const PowerPresenter&) = delete;

    // 立即执行: the request at once, interactive, whatever is armed. A request
    // that cannot be carried out now says so in a box (title "警告框！", style
    // 48): busyText() while the session manager takes no requests, and
    // displayOffUnsupportedText() when nothing here switches the display off.
    // Any other refusal stays silent.
    void executeNow();

    // A watcher's target came.
    void fireTimed();

    // Drops every retry still waiting: the user cancelled the task, so a
    // session manager that becomes ready later is asked nothing. Returns how
    // many were dropped.
    int cancelPending();
    // How many timed requests wait for a busy session manager.
    int pending() const;

    static std::string busyText();
    static std::string displayOffUnsupportedText();  // "无法关闭显示器：当前桌面不支持此操作"
    static std::string retryingText();               // the session manager is busy: retrying
    static std::string bypassedText();       // still busy after a minute: the system took it
    static std::string bypassRefusedText();  // still busy, and the system refused
    static std::string refusedText();  // "系统拒绝了本次执行请求，电脑未执行预定操作"
    static std::string noticeTitle();  // "信息提示!"

private:
    struct Retry;

    std::optional<platform::PowerRequest> selectedRequest();
    void retry(Retry& retry);
    void notify(const std::string& text);

    MainView& m_view;
    const Services& m_services;
    std::vector<std::unique_ptr<Retry>> m_retries;
};

}  // namespace velmora::presenter
