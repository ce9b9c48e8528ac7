#pragma once

#include <cstdint>
#include <string>

#include "base/date_time.h"
#include "schedule/arming.h"
#include "texts/catalogue.h"

namespace velmora::presenter {

class MainViewListener;

// What the user has set in the main window, read and applied as a whole. Box
// texts are kept as the boxes hold them; a selection of -1 means none.
struct MainForm {
    schedule::TimingMode mode = schedule::TimingMode::None;  // the three radio buttons
    base::DateTime date = 0.0;                               // 日期框1, a day at 00:00:00
    std::string hour;                                        // 编辑框时
    std::string minute;                                      // 编辑框时分
    std::string second;                                      // 编辑框时秒
    std::string bootHours;                                   // 编辑框开机后时
    std::string bootMinutes;                                 // 编辑框开机后分
    std::string countdownHours;                              // 编辑框倒计时
    std::string countdownMinutes;                            // 编辑框倒计分
    std::string countdownSeconds;                            // 编辑框倒计秒
    std::int32_t repetition = 0;  // 组合框2: 0 执行一次, 1 每日定时, 2 每周定时
    std::int32_t action = 0;      // 组合框1: the index of schedule::PowerActionAt
    bool warn = false;            // 选择框关机提示
    std::string lead;             // 编辑框关机提示秒

    bool operator==(const MainForm&) const = default;
};

// The kinds of message box, with the style numbers the program passes around.
enum class BoxStyle : int {
    Exclamation = 48,          // exclamation icon, OK
    Information = 64,          // information icon, OK
    OkCancel = 1,              // no icon, OK and Cancel
    ExclamationOkCancel = 49,  // exclamation icon, OK and Cancel
};

// Whether a box of the style has the second button.
constexpr bool HasCancel(BoxStyle style) {
    return style == BoxStyle::OkCancel || style == BoxStyle::ExclamationOkCancel;
}

// A box that waits, worded whole by its presenter, its buttons included: they
// read as given whatever the system's language. The first button (ok) is the
// default; the second (cancel, in a style that has one) is also what Esc and
// the box's close button choose.
//
//   {"已启动的任务（关机，12月13日 22:30）将被取消。确定退出吗？", "信息提示!",
//    BoxStyle::ExclamationOkCancel, "退出", "取消"}
struct MessageBoxContent {
    std::string text;
    std::string title;
    BoxStyle style = BoxStyle::Information;
    std::string ok;
    std::string cancel;  // empty in a style without the second button

    bool operator==(const MessageBoxContent&) const = default;
};

// The buttons of a box whose presenter does not name them: 确定, and 取消.
inline std::string OkCaption() {
    return texts::Text(texts::TextId::OkButton);
}
inline MessageBoxContent PlainMessageBox(const std::string& text, const std::string& title,
                                         BoxStyle style) {
    return {text, title, style, OkCaption(),
            HasCancel(style) ? texts::Text(texts::TextId::CancelButton) : ""};
}

// The controls a presenter may move the keyboard focus to.
enum class FocusTarget { BootHours, ActionBox };

// How the user clicked the tray icon.
enum class TrayClick { Single, Double };

// The entries of the tray icon's menu, in this order: 显示主窗口; the next
// action as a line that cannot be chosen ("关机 于 12月12日 22:30:00") and
// 取消本次 and 推迟5分钟, only while a task is armed; 退出.
enum class TrayChoice { ShowWindow, CancelThis, Postpone, Exit };
struct TrayMenu {
    std::string taskLine;  // empty: nothing armed, and no task entries
    bool operator==(const TrayMenu&) const = default;
};

// The main window as the presenters see it: a passive view. It shows what it is
// told and reports what the user does to MainViewListener; it decides nothing.
// The Qt widgets implement it in ui/, the Win32 windows on Windows, a recorder
// in tests.
class MainView {
public:
    virtual ~MainView() = default;

    // Who hears what the user does; none (nullptr): nobody, from now on.
    virtual void setListener(MainViewListener* listener) = 0;

    virtual MainForm readForm() const = 0;
    // Writes the form into the controls, box texts as they are (the presenters
    // have run the boxes' input rules on them), a selection past the last item
    // as the last item and a negative one as none.
    virtual void applyForm(const MainForm& form) = 0;

    virtual void setCaption(const std::string& caption) = 0;
    virtual void showClock(const std::string& timeText, const std::string& uptimeText) = 0;
    virtual void showCalendar(const std::string& lunarText, const std::string& weekdayText) = 0;

    // A message box that waits for an answer (events keep running underneath):
    // true for its first button. Only ever asked from a handler of the user's
    // doing.
    virtual bool ask(const MessageBoxContent& box) = 0;
    // The same with the buttons 确定 and 取消 (PlainMessageBox).
    bool ask(const std::string& text, const std::string& title, BoxStyle style) {
        return ask(PlainMessageBox(text, title, style));
    }
    // A notice that does not wait: in the tray's balloon when a tray shows the
    // icon, otherwise in a message box that does not wait.
    virtual void notify(const std::string& text, const std::string& title) = 0;
    virtual void focus(FocusTarget target) = 0;

    // The window and its tray icon.
    virtual bool isShown() const = 0;  // mapped, minimised or not
    virtual bool isMinimised() const = 0;
    virtual void showCentred() = 0;          // the first showing, centred on the screen
    virtual void showMinimised() = 0;        // the first showing, as an icon, not in front
    virtual void hideWindow() = 0;           // into the tray
    virtual void showRestored() = 0;         // back from the tray, centred, in front
    virtual void bringForward() = 0;         // a shown window in front and active, where it is
    virtual bool trayAvailable() const = 0;  // a tray shows icons now
    virtual void putTrayIcon(const std::string& toolTip) = 0;  // adds it, or refreshes the one
    virtual void setTrayTip(const std::string& toolTip) = 0;   // the icon's tooltip only
    virtual void setTrayMenu(const TrayMenu& menu) = 0;
    virtual void removeTrayIcon() = 0;
    virtual void setAnimationRunning(bool running) = 0;

    // Skins: the skinning library is loaded once (where it cannot be, the view
    // shows the fatal error and ends the program), then skins are applied by
    // number.
    virtual void startSkinning() = 0;
    virtual void applySkin(int number) = 0;

    // Ends the event loop with the code; the program ends with it.
    virtual void exitProgram(int code) = 0;
};

// What the user does in the main window, as the view reports it.
class MainViewListener {
public:
    virtual ~MainViewListener() = default;
    virtual void startClicked() = 0;        // 按钮执行 启动
    virtual void cancelClicked() = 0;       // 按钮取消 取消
    virtual void saveClicked() = 0;         // 按钮保存 保存
    virtual void skinClicked() = 0;         // 按钮皮肤 换肤
    virtual void executeNowClicked() = 0;   // 按钮保存立即执行 立即执行
    virtual void clearClicked() = 0;        // 按钮1 时间清零
    virtual void exitClicked() = 0;         // 按钮退出 退出
    virtual void closeRequested() = 0;      // the close button, Alt+F4, Esc
    virtual void windowStateChanged() = 0;  // moved, minimised, restored
    virtual void trayClicked(TrayClick click, bool singleClickToggles) = 0;
    virtual void trayMenuAboutToShow() = 0;  // a right click on the icon
    virtual void trayMenuChosen(TrayChoice choice) = 0;
    // The desktop session ends (log off, shut down by the system): the program
    // ends at once and asks nothing.
    virtual void sessionEnding() = 0;
};

}  // namespace velmora::presenter
