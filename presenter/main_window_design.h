#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "presenter/main_view.h"
#include "texts/catalogue.h"

namespace velmora::presenter {

// The main window as it was designed, the same for every toolkit: which
// controls it has, their names, kinds, places and texts, and which of them
// hold which part of MainForm or call which MainViewListener handler. A view
// creates its controls from this table and finds them again by these names.
// Places are pixels at 96 dpi; each view scales them, and turns them into its
// toolkit's rectangles, itself.

enum class ControlKind {
    Label,  // a text without a background of its own
    GroupBox,
    RadioButton,  // no caption: the label beside it is its caption
    DateBox,
    EditBox,
    SpinEditBox,  // an edit box with an up-down arrow pair right of it
    ComboBox,     // a list to choose from, without an edit field
    CheckBox,     // no caption
    PushButton,
    AnimationBox,
    // Never shown: the picture the animation box plays, over the box. A view
    // that plays its animation otherwise does not make it.
    AnimationObject,
};

enum class Container { Window, Group1, Group2 };

// The designed names of the controls, by which the views make them and find
// them again, and tests reach them.
inline constexpr const char* kTimeCaptionLabel = "透明标签当前时间";
inline constexpr const char* kTimeLabel = "透明标签显示时间";
inline constexpr const char* kUptimeCaptionLabel = "透明标签开机时长";
inline constexpr const char* kUptimeLabel = "透明标签开机时间";
inline constexpr const char* kLunarCaptionLabel = "透明标签当前时间2";
inline constexpr const char* kLunarLabel = "透明标签显示农历";
inline constexpr const char* kWeekdayCaptionLabel = "透明标签星期";
inline constexpr const char* kWeekdayLabel = "透明标签星期1";
inline constexpr const char* kAnimationBox = "动画框1";
inline constexpr const char* kAnimationObject = "动画物体1";
inline constexpr const char* kTimingGroup = "分组框1";
inline constexpr const char* kClockTimeRadio = "单选框定时";
inline constexpr const char* kClockTimeCaption = "透明标签定时时间";
inline constexpr const char* kDateBox = "日期框1";
inline constexpr const char* kHourBox = "编辑框时";
inline constexpr const char* kHourUnitLabel = "透明标签时";
inline constexpr const char* kMinuteBox = "编辑框时分";
inline constexpr const char* kMinuteUnitLabel = "透明标签分";
inline constexpr const char* kSecondBox = "编辑框时秒";
inline constexpr const char* kSecondUnitLabel = "透明标签分1";
inline constexpr const char* kClearButton = "按钮1";
inline constexpr const char* kAfterBootRadio = "单选框开机后定时";
inline constexpr const char* kAfterBootCaption = "透明标签开机后定时";
inline constexpr const char* kBootHoursBox = "编辑框开机后时";
inline constexpr const char* kBootHoursUnitLabel = "透明标签5";
inline constexpr const char* kBootMinutesBox = "编辑框开机后分";
inline constexpr const char* kBootMinutesUnitLabel = "透明标签6";
inline constexpr const char* kCountdownRadio = "单选框倒计时关机";
inline constexpr const char* kCountdownCaption = "透明标签倒计时";
inline constexpr const char* kCountdownHoursBox = "编辑框倒计时";
inline constexpr const char* kCountdownHoursUnitLabel = "透明标签7";
inline constexpr const char* kCountdownMinutesBox = "编辑框倒计分";
inline constexpr const char* kCountdownMinutesUnitLabel = "透明标签8";
inline constexpr const char* kCountdownSecondsBox = "编辑框倒计秒";
inline constexpr const char* kCountdownSecondsUnitLabel = "透明标签9";
inline constexpr const char* kActionGroup = "分组框2";
inline constexpr const char* kActionCaption = "透明标签1";
inline constexpr const char* kActionBox = "组合框1";
inline constexpr const char* kRepetitionCaption = "透明标签4";
inline constexpr const char* kRepetitionBox = "组合框2";
inline constexpr const char* kWarnCheckBox = "选择框关机提示";
inline constexpr const char* kWarnCaption = "透明标签10";
inline constexpr const char* kLeadCaption = "透明标签2";
inline constexpr const char* kLeadBox = "编辑框关机提示秒";
inline constexpr const char* kLeadUnitLabel = "透明标签3";
inline constexpr const char* kStartButton = "按钮执行";
inline constexpr const char* kCancelButton = "按钮取消";
inline constexpr const char* kSaveButton = "按钮保存";
inline constexpr const char* kSkinButton = "按钮皮肤";
inline constexpr const char* kExecuteNowButton = "按钮保存立即执行";
inline constexpr const char* kExitButton = "按钮退出";

// The window itself and its tray menu, as the Qt view names its objects.
inline constexpr const char* kMainWindowName = "主窗口";
inline constexpr const char* kTrayMenuName = "托盘菜单";

// A box's input rule (presenter/input_rules.h): the text the box must be given
// instead of `text`, or nothing when the text may stay.
using InputRule = std::optional<std::string> (*)(std::string_view text);

// One control: its name, kind, place and size relative to its container (a
// group box's top left corner, or the window's client area), its caption (a
// label's or a button's text, from the catalogue) or the digits a box starts
// with, and a combo box's items. A spin edit box counts from spinMinimum to
// spinMaximum. The name is data (views find controls by it); only the caption
// and the items are shown, and they are looked up by ControlText and
// ControlItems. An edit box with a rule runs it on every change of its text
// (and leaves a correction selected, so that the next key replaces it); one
// without takes any digits.
struct ControlPlace {
    const char* name;
    ControlKind kind;
    Container in;
    int left, top, width, height;
    std::optional<texts::TextId> caption;
    const char* digits = "";
    int spinMinimum = 0;
    int spinMaximum = 0;
    std::span<const texts::TextId> items = {};
    InputRule rule = nullptr;
};

// Every control of the main window, in the order they are created: the group
// boxes before what they frame, every name once.
std::span<const ControlPlace> MainWindowControls();

// The text a control starts with: its caption, or its digits. "当前时间：" for
// 透明标签当前时间, "12" for 编辑框时, "" for 透明标签显示时间.
std::string ControlText(const ControlPlace& place);

// A combo box's items in their order: the actions' captions for 组合框1,
// 执行一次 每日定时 每周定时 for 组合框2; none for any other control.
std::vector<std::string> ControlItems(const ControlPlace& place);

// The group box that is `in`; nullptr for the window itself.
const char* GroupBoxName(Container in);

// A rectangle in the client area at 96 dpi.
struct ClientPlace {
    int left, top, width, height;
};

// Where the control stands in the client area, whatever its container.
ClientPlace InClientArea(const ControlPlace& place);

// The client area at 96 dpi: the layout was drawn for a window of 564 x 453
// outside its frame; the client area holds every control with 8 px margins,
// whatever frame the system draws around it.
inline constexpr int kMainWindowWidth = 560;
inline constexpr int kMainWindowHeight = 424;

// Where the animation's picture stands inside its box.
inline constexpr int kAnimationLeft = 5;
inline constexpr int kAnimationTop = 5;

// The edit boxes that hold the form's texts, in the order MainForm lists them.
struct BoxName {
    const char* name;
    std::string MainForm::*text;
};
std::span<const BoxName> MainFormBoxes();

// The radio buttons of the timing modes, in the order a start reads them: the
// first ticked one decides.
struct ModeName {
    const char* name;
    schedule::TimingMode mode;
};
std::span<const ModeName> ModeRadios();

// The push buttons and what a click on each tells the listener.
struct ButtonName {
    const char* name;
    void (MainViewListener::*handler)();
};
std::span<const ButtonName> ListenerButtons();

// The control a focus target names.
const char* FocusControlName(FocusTarget target);

// The control of that name, or nullptr.
const ControlPlace* FindMainWindowControl(std::string_view name);

}  // namespace velmora::presenter
