#include "presenter/main_window_design.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "schedule/power_action.h"

namespace velmora::presenter {

namespace {

using enum ControlKind;
using enum Container;
using T = texts::TextId;

// The action box lists the actions' captions, in the actions' order.
constexpr auto kActionItems = [] {
    std::array<T, std::size(schedule::kPowerActions)> items{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = schedule::kPowerActions[i].caption;
    }
    return items;
}();

constexpr T kRepetitionItems[] = {T::RepeatOnce, T::RepeatDaily, T::RepeatWeekly};

constexpr const char* kGroup1 = "分组框1";
constexpr const char* kGroup2 = "分组框2";

constexpr ControlPlace kControls[] = {
    {"透明标签当前时间", Label, Window, 16, 9, 64, 32, T::CurrentTimeCaption},
    {"透明标签显示时间", Label, Window, 80, 9, 152, 32, {}},
    {"透明标签开机时长", Label, Window, 272, 9, 64, 32, T::UptimeCaption},
    {"透明标签开机时间", Label, Window, 344, 9, 88, 32, {}},
    {"透明标签当前时间2", Label, Window, 16, 40, 64, 32, T::LunarDateCaption},
    {"透明标签显示农历", Label, Window, 80, 40, 152, 32, {}},
    {"透明标签星期", Label, Window, 272, 41, 40, 32, T::WeekdayCaption},
    {"透明标签星期1", Label, Window, 312, 41, 40, 32, {}},
    {"动画框1", AnimationBox, Window, 432, 0, 112, 88, {}},
    {"动画物体1", AnimationObject, Window, 440, 0, 96, 80, {}},
    {kGroup1, GroupBox, Window, 8, 96, 544, 144, T::ScheduleGroup},
    {"单选框定时", RadioButton, Group1, 16, 20, 24, 20, {}},
    {"透明标签定时时间", Label, Group1, 40, 16, 72, 24, T::ClockTimeCaption},
    {"日期框1", DateBox, Window, 136, 112, 144, 24, {}},
    {"编辑框时", SpinEditBox, Group1, 280, 16, 32, 24, {}, "12", 0, 23},
    {"透明标签时", Label, Window, 344, 112, 16, 24, T::HourUnit},
    {"编辑框时分", SpinEditBox, Window, 360, 112, 32, 24, {}, "12", 0, 59},
    {"透明标签分", Label, Window, 416, 112, 16, 24, T::MinuteUnit},
    {"编辑框时秒", SpinEditBox, Window, 432, 112, 32, 24, {}, "12", 0, 59},
    {"透明标签分1", Label, Window, 488, 112, 16, 24, T::SecondUnit},
    {"按钮1", PushButton, Group1, 504, 8, 32, 32, T::ClearTimeButton},
    {"单选框开机后定时", RadioButton, Group1, 16, 56, 24, 24, {}},
    {"透明标签开机后定时", Label, Group1, 40, 56, 72, 24, T::AfterBootCaption},
    {"编辑框开机后时", EditBox, Window, 136, 152, 80, 24, {}},
    {"透明标签5", Label, Group1, 216, 56, 80, 24, T::BootHoursRange},
    {"编辑框开机后分", EditBox, Window, 304, 152, 80, 24, {}},
    {"透明标签6", Label, Group1, 384, 56, 112, 24, T::BootMinutesRange},
    {"单选框倒计时关机", RadioButton, Group1, 16, 96, 24, 24, {}},
    {"透明标签倒计时", Label, Group1, 40, 96, 80, 24, T::CountdownCaption},
    {"编辑框倒计时", EditBox, Window, 136, 192, 64, 24, {}},
    {"透明标签7", Label, Group1, 200, 96, 72, 24, T::CountdownHoursRange},
    {"编辑框倒计分", EditBox, Window, 280, 192, 64, 24, {}},
    {"透明标签8", Label, Group1, 344, 96, 64, 24, T::MinutesRange},
    {"编辑框倒计秒", EditBox, Window, 410, 192, 64, 24, {}},
    {"透明标签9", Label, Group1, 474, 96, 64, 24, T::SecondsRange},
    {kGroup2, GroupBox, Window, 8, 272, 544, 96, T::ActionGroup},
    {"透明标签1", Label, Group2, 24, 24, 88, 24, T::ActionCaption},
    {"组合框1", ComboBox, Group2, 112, 24, 152, 20, {}, "", 0, 0, kActionItems},
    {"透明标签4", Label, Group2, 296, 24, 80, 24, T::RepetitionCaption},
    {"组合框2", ComboBox, Group2, 368, 24, 152, 20, {}, "", 0, 0, kRepetitionItems},
    {"选择框关机提示", CheckBox, Group2, 24, 56, 16, 24, {}},
    {"透明标签10", Label, Group2, 48, 56, 88, 24, T::WarnCaption},
    {"透明标签2", Label, Group2, 168, 56, 96, 24, T::LeadCaption},
    {"编辑框关机提示秒", EditBox, Window, 272, 336, 64, 24, {}},
    {"透明标签3", Label, Group2, 336, 56, 80, 24, T::SecondsRange},
    {"按钮执行", PushButton, Window, 8, 384, 72, 32, T::StartButton},
    {"按钮取消", PushButton, Window, 102, 384, 72, 32, T::CancelButton},
    {"按钮保存", PushButton, Window, 196, 384, 72, 32, T::SaveButton},
    {"按钮皮肤", PushButton, Window, 290, 384, 72, 32, T::SkinButton},
    {"按钮保存立即执行", PushButton, Window, 384, 384, 72, 32, T::ExecuteNowButton},
    {"按钮退出", PushButton, Window, 480, 384, 72, 32, T::ExitButton},
};

constexpr BoxName kBoxes[] = {
    {"编辑框时", &MainForm::hour},
    {"编辑框时分", &MainForm::minute},
    {"编辑框时秒", &MainForm::second},
    {"编辑框开机后时", &MainForm::bootHours},
    {"编辑框开机后分", &MainForm::bootMinutes},
    {"编辑框倒计时", &MainForm::countdownHours},
    {"编辑框倒计分", &MainForm::countdownMinutes},
    {"编辑框倒计秒", &MainForm::countdownSeconds},
    {"编辑框关机提示秒", &MainForm::lead},
};

constexpr ModeName kModes[] = {
    {"单选框定时", schedule::TimingMode::ClockTime},
    {"单选框开机后定时", schedule::TimingMode::AfterBoot},
    {"单选框倒计时关机", schedule::TimingMode::Countdown},
};

constexpr ButtonName kButtons[] = {
    {"按钮执行", &MainViewListener::startClicked},
    {"按钮取消", &MainViewListener::cancelClicked},
    {"按钮保存", &MainViewListener::saveClicked},
    {"按钮皮肤", &MainViewListener::skinClicked},
    {"按钮保存立即执行", &MainViewListener::executeNowClicked},
    {"按钮1", &MainViewListener::clearClicked},
    {"按钮退出", &MainViewListener::exitClicked},
};

}  // namespace

std::span<const ControlPlace> MainWindowControls() {
    return kControls;
}

std::string ControlText(const ControlPlace& place) {
    return place.caption ? texts::Text(*place.caption) : std::string(place.digits);
}

std::vector<std::string> ControlItems(const ControlPlace& place) {
    std::vector<std::string> items;
    for (const T id : place.items) {
        items.push_back(texts::Text(id));
    }
    return items;
}

const char* GroupBoxName(Container in) {
    switch (in) {
        case Group1:
            return kGroup1;
        case Group2:
            return kGroup2;
        case Window:
            break;
    }
    return nullptr;
}

ClientPlace InClientArea(const ControlPlace& place) {
    ClientPlace result{place.left, place.top, place.width, place.height};
    if (const char* group = GroupBoxName(place.in)) {
        for (const ControlPlace& box : kControls) {
            if (std::string_view{box.name} == group) {
                result.left += box.left;
                result.top += box.top;
                break;
            }
        }
    }
    return result;
}

std::span<const BoxName> MainFormBoxes() {
    return kBoxes;
}

std::span<const ModeName> ModeRadios() {
    return kModes;
}

std::span<const ButtonName> ListenerButtons() {
    return kButtons;
}

const char* FocusControlName(FocusTarget target) {
    switch (target) {
        case FocusTarget::BootHours:
            return "编辑框开机后时";
        case FocusTarget::ActionBox:
            break;
    }
    return "组合框1";
}

}  // namespace velmora::presenter
