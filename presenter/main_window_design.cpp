/*
 * Holds the main window's design tables and the lookups that views use to read them. Each entry in
 * kControls gives a place relative to its container. InClientArea turns that into a client-area
 * place by looking up the enclosing group box by name in the same table, so each group box must
 * appear there under the name GroupBoxName returns. The box, mode and button tables link control
 * names to MainForm fields, timing modes and listener handlers. The accessors return spans over
 * these static arrays, which live as long as the program.
 */
#include "presenter/main_window_design.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "presenter/input_rules.h"
#include "schedule/power_action.h"

namespace velmora::presenter {

namespace {

using enum ControlKind;
using enum Container;
using T = texts::TextId;

// The action box lists the actions' captions, in the actions' order.
constexpr auto kActionItems = [] {
    // The array's size comes from kPowerActions, and item i is action i's caption. So a selection
    // index in the action box is also an index into kPowerActions.
    std::array<T, std::size(schedule::kPowerActions)> items{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = schedule::kPowerActions[i].caption;
    }
    return items;
}();

// The order must match MainForm::repetition: index 0 is 执行一次, 1 is 每日定时, 2 is 每周定时.
constexpr T kRepetitionItems[] = {T::RepeatOnce, T::RepeatDaily, T::RepeatWeekly};

// Group1 and Group2 entries are offsets from their group box's top left corner; Window entries are
// already client-area pixels. For example, 编辑框时 at (280,16) in Group1, with 分组框1 at (8,96), stands
// at (288,112), which lines up with 编辑框时分 at (360,112).
constexpr ControlPlace kControls[] = {
    {kTimeCaptionLabel, Label, Window, 16, 9, 64, 32, T::CurrentTimeCaption},
    {kTimeLabel, Label, Window, 80, 9, 152, 32, {}},
    {kUptimeCaptionLabel, Label, Window, 272, 9, 64, 32, T::UptimeCaption},
    {kUptimeLabel, Label, Window, 344, 9, 88, 32, {}},
    {kLunarCaptionLabel, Label, Window, 16, 40, 64, 32, T::LunarDateCaption},
    {kLunarLabel, Label, Window, 80, 40, 152, 32, {}},
    {kWeekdayCaptionLabel, Label, Window, 272, 41, 40, 32, T::WeekdayCaption},
    {kWeekdayLabel, Label, Window, 312, 41, 40, 32, {}},
    {kAnimationBox, AnimationBox, Window, 432, 0, 112, 88, {}},
    {kAnimationObject, AnimationObject, Window, 440, 0, 96, 80, {}},
    {kTimingGroup, GroupBox, Window, 8, 96, 544, 144, T::ScheduleGroup},
    {kClockTimeRadio, RadioButton, Group1, 16, 20, 24, 20, {}},
    {kClockTimeCaption, Label, Group1, 40, 16, 72, 24, T::ClockTimeCaption},
    {kDateBox, DateBox, Window, 136, 112, 144, 24, {}},
    {kHourBox, SpinEditBox, Group1, 280, 16, 32, 24, {}, "12", 0, 23, {}, HourBoxRule},
    {kHourUnitLabel, Label, Window, 344, 112, 16, 24, T::HourUnit},
    {kMinuteBox, SpinEditBox, Window, 360, 112, 32, 24, {}, "12", 0, 59, {}, MinuteSecondBoxRule},
    {kMinuteUnitLabel, Label, Window, 416, 112, 16, 24, T::MinuteUnit},
    {kSecondBox, SpinEditBox, Window, 432, 112, 32, 24, {}, "12", 0, 59, {}, MinuteSecondBoxRule},
    {kSecondUnitLabel, Label, Window, 488, 112, 16, 24, T::SecondUnit},
    {kClearButton, PushButton, Group1, 504, 8, 32, 32, T::ClearTimeButton},
    {kAfterBootRadio, RadioButton, Group1, 16, 56, 24, 24, {}},
    {kAfterBootCaption, Label, Group1, 40, 56, 72, 24, T::AfterBootCaption},
    {kBootHoursBox, EditBox, Window, 136, 152, 80, 24, {}},
    {kBootHoursUnitLabel, Label, Group1, 216, 56, 80, 24, T::BootHoursRange},
    {kBootMinutesBox, EditBox, Window, 304, 152, 80, 24, {}},
    {kBootMinutesUnitLabel, Label, Group1, 384, 56, 112, 24, T::BootMinutesRange},
    {kCountdownRadio, RadioButton, Group1, 16, 96, 24, 24, {}},
    {kCountdownCaption, Label, Group1, 40, 96, 80, 24, T::CountdownCaption},
    {kCountdownHoursBox, EditBox, Window, 136, 192, 64, 24, {}},
    {kCountdownHoursUnitLabel, Label, Group1, 200, 96, 72, 24, T::CountdownHoursRange},
    {kCountdownMinutesBox, EditBox, Window, 280, 192, 64, 24, {}},
    {kCountdownMinutesUnitLabel, Label, Group1, 344, 96, 64, 24, T::MinutesRange},
    {kCountdownSecondsBox, EditBox, Window, 410, 192, 64, 24, {}},
    {kCountdownSecondsUnitLabel, Label, Group1, 474, 96, 64, 24, T::SecondsRange},
    {kActionGroup, GroupBox, Window, 8, 272, 544, 96, T::ActionGroup},
    {kActionCaption, Label, Group2, 24, 24, 88, 24, T::ActionCaption},
    {kActionBox, ComboBox, Group2, 112, 24, 152, 20, {}, "", 0, 0, kActionItems},
    {kRepetitionCaption, Label, Group2, 296, 24, 80, 24, T::RepetitionCaption},
    {kRepetitionBox, ComboBox, Group2, 368, 24, 152, 20, {}, "", 0, 0, kRepetitionItems},
    {kWarnCheckBox, CheckBox, Group2, 24, 56, 16, 24, {}},
    {kWarnCaption, Label, Group2, 48, 56, 88, 24, T::WarnCaption},
    {kLeadCaption, Label, Group2, 168, 56, 96, 24, T::LeadCaption},
    {kLeadBox, EditBox, Window, 272, 336, 64, 24, {}},
    {kLeadUnitLabel, Label, Group2, 336, 56, 80, 24, T::SecondsRange},
    {kStartButton, PushButton, Window, 8, 384, 72, 32, T::StartButton},
    {kCancelButton, PushButton, Window, 102, 384, 72, 32, T::CancelButton},
    {kSaveButton, PushButton, Window, 196, 384, 72, 32, T::SaveButton},
    {kSkinButton, PushButton, Window, 290, 384, 72, 32, T::SkinButton},
    {kExecuteNowButton, PushButton, Window, 384, 384, 72, 32, T::ExecuteNowButton},
    {kExitButton, PushButton, Window, 480, 384, 72, 32, T::ExitButton},
};

// Listed in MainForm's member order, so a view can copy every box text to and from the form by
// walking this table.
constexpr BoxName kBoxes[] = {
    {kHourBox, &MainForm::hour},
    {kMinuteBox, &MainForm::minute},
    {kSecondBox, &MainForm::second},
    {kBootHoursBox, &MainForm::bootHours},
    {kBootMinutesBox, &MainForm::bootMinutes},
    {kCountdownHoursBox, &MainForm::countdownHours},
    {kCountdownMinutesBox, &MainForm::countdownMinutes},
    {kCountdownSecondsBox, &MainForm::countdownSeconds},
    {kLeadBox, &MainForm::lead},
};

// A start reads the radios in this order, and the first ticked one decides the mode.
constexpr ModeName kModes[] = {
    {kClockTimeRadio, schedule::TimingMode::ClockTime},
    {kAfterBootRadio, schedule::TimingMode::AfterBoot},
    {kCountdownRadio, schedule::TimingMode::Countdown},
};

constexpr ButtonName kButtons[] = {
    {kStartButton, &MainViewListener::startClicked},
    {kCancelButton, &MainViewListener::cancelClicked},
    {kSaveButton, &MainViewListener::saveClicked},
    {kSkinButton, &MainViewListener::skinClicked},
    {kExecuteNowButton, &MainViewListener::executeNowClicked},
    {kClearButton, &MainViewListener::clearClicked},
    {kExitButton, &MainViewListener::exitClicked},
};

}  // namespace

std::span<const ControlPlace> MainWindowControls() {
    return kControls;
}

std::string ControlText(const ControlPlace& place) {
    // A control with a caption shows its catalogue text. Otherwise it shows its digits, which
    // default to "", so a label without a caption starts empty.
    return place.caption ? texts::Text(*place.caption) : std::string(place.digits);
}

std::vector<std::string> ControlItems(const ControlPlace& place) {
    std::vector<std::string> items;
    // Only the two combo boxes have items; every other control gets an empty vector.
    for (const T id : place.items) {
        items.push_back(texts::Text(id));
    }
    return items;
}

const char* GroupBoxName(Container in) {
    switch (in) {
        case Group1:
            return kTimingGroup;
        case Group2:
            return kActionGroup;
        case Window:
            break;
    }
    // Window has no group box, and the nullptr tells InClientArea to add no offset.
    return nullptr;
}

ClientPlace InClientArea(const ControlPlace& place) {
    ClientPlace result{place.left, place.top, place.width, place.height};
    // A linear search by name that stops at the first match. If no entry has the group's name, the
    // place is returned unshifted.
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

const ControlPlace* FindMainWindowControl(std::string_view name) {
    for (const ControlPlace& place : kControls) {
        // Comparing against the string_view compares the text, not the pointer, so any string
        // equal to a designed name finds its control. The returned pointer points into the static
        // table.
        if (place.name == name) {
            return &place;
        }
    }
    return nullptr;
}

// Every target other than BootHours, ActionBox included, falls through to the action box.
const char* FocusControlName(FocusTarget target) {
    switch (target) {
        case FocusTarget::BootHours:
            return kBootHoursBox;
        case FocusTarget::ActionBox:
            break;
    }
    return kActionBox;
}

}  // namespace velmora::presenter
