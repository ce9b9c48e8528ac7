// The main window's design is read by two views that trust it: the Qt view
// makes a group box's controls its children (a group box not made yet would
// leave them without a parent, and a control outside its group box is cut
// off), and both find controls again by name (a second control of the same
// name, or a name the control table does not hold, is silently never reached
// on Windows). These are the promises of the tables to each other.

#include "presenter/main_window_design.h"

#include "presenter/input_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::presenter {
namespace {

const ControlPlace* Find(std::string_view name) {
    for (const ControlPlace& place : MainWindowControls()) {
        if (place.name == name) {
            return &place;
        }
    }
    return nullptr;
}

TEST(MainWindowDesignTest, NamesAreUniqueAndGroupBoxesComeBeforeWhatTheyFrame) {
    std::set<std::string_view> seen;
    for (const ControlPlace& place : MainWindowControls()) {
        SCOPED_TRACE(place.name);
        EXPECT_TRUE(seen.insert(place.name).second) << "named twice";
        if (const char* group = GroupBoxName(place.in)) {
            EXPECT_TRUE(seen.contains(group)) << "before its group box " << group;
            const ControlPlace* box = Find(group);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->kind, ControlKind::GroupBox);
            EXPECT_EQ(box->in, Container::Window);
        }
    }
}

TEST(MainWindowDesignTest, EveryControlLiesInsideItsContainer) {
    for (const ControlPlace& place : MainWindowControls()) {
        SCOPED_TRACE(place.name);
        int width = kMainWindowWidth;
        int height = kMainWindowHeight;
        if (const char* group = GroupBoxName(place.in)) {
            const ControlPlace* box = Find(group);
            ASSERT_NE(box, nullptr);
            width = box->width;
            height = box->height;
        }
        EXPECT_GT(place.width, 0);
        EXPECT_GT(place.height, 0);
        EXPECT_GE(place.left, 0);
        EXPECT_GE(place.top, 0);
        EXPECT_LE(place.left + place.width, width);
        EXPECT_LE(place.top + place.height, height);
        // And so inside the window, where the Win32 view places it.
        const ClientPlace at = InClientArea(place);
        EXPECT_LE(at.left + at.width, kMainWindowWidth);
        EXPECT_LE(at.top + at.height, kMainWindowHeight);
    }
}

TEST(MainWindowDesignTest, AGroupBoxChildStandsInTheWindowOffsetByItsBox) {
    // A control of the second group box, in the window's client area.
    const ControlPlace* check = Find(kWarnCheckBox);
    ASSERT_NE(check, nullptr);
    const ClientPlace at = InClientArea(*check);
    EXPECT_EQ(at.left, 8 + 24);
    EXPECT_EQ(at.top, 272 + 56);
    EXPECT_EQ(at.width, check->width);
    EXPECT_EQ(at.height, check->height);
}

// Each name in the form's, the modes' and the buttons' tables is a control of
// the kind the views treat it as, and every such control is in its table once.
TEST(MainWindowDesignTest, TheNamedTablesCoverTheirControlsOnce) {
    std::map<ControlKind, std::vector<std::string_view>> named;
    for (const BoxName& box : MainFormBoxes()) {
        named[ControlKind::EditBox].push_back(box.name);  // or a spin edit box
    }
    for (const ModeName& mode : ModeRadios()) {
        named[ControlKind::RadioButton].push_back(mode.name);
    }
    for (const ButtonName& button : ListenerButtons()) {
        named[ControlKind::PushButton].push_back(button.name);
    }
    for (const auto& [kind, names] : named) {
        std::multiset<std::string_view> listed(names.begin(), names.end());
        std::multiset<std::string_view> made;
        for (const ControlPlace& place : MainWindowControls()) {
            const ControlKind as =
                place.kind == ControlKind::SpinEditBox ? ControlKind::EditBox : place.kind;
            if (as == kind) {
                made.insert(place.name);
            }
        }
        EXPECT_EQ(listed, made) << "controls of kind " << static_cast<int>(kind);
    }
}

TEST(MainWindowDesignTest, EachFormTextAndEachTimingModeHasOneControl) {
    // Writing every box's name into its field leaves each text field holding
    // exactly one name: none left out, none written twice.
    MainForm form;
    for (const BoxName& box : MainFormBoxes()) {
        form.*box.text += box.name;
    }
    const std::string* const texts[] = {
        &form.hour,        &form.minute,         &form.second,           &form.bootHours,
        &form.bootMinutes, &form.countdownHours, &form.countdownMinutes, &form.countdownSeconds,
        &form.lead,
    };
    for (const std::string* text : texts) {
        EXPECT_NE(Find(*text), nullptr) << "\"" << *text << "\" is not one box's name";
    }

    std::multiset<schedule::TimingMode> modes;
    for (const ModeName& mode : ModeRadios()) {
        modes.insert(mode.mode);
    }
    EXPECT_EQ(modes,
              (std::multiset{schedule::TimingMode::ClockTime, schedule::TimingMode::AfterBoot,
                             schedule::TimingMode::Countdown}));
}

TEST(MainWindowDesignTest, FocusTargetsNameControls) {
    const struct {
        FocusTarget target;
        ControlKind kind;
    } kCases[] = {
        {FocusTarget::BootHours, ControlKind::EditBox},
        {FocusTarget::ActionBox, ControlKind::ComboBox},
    };
    for (const auto& c : kCases) {
        const ControlPlace* place = Find(FocusControlName(c.target));
        ASSERT_NE(place, nullptr) << FocusControlName(c.target);
        EXPECT_EQ(place->kind, c.kind) << place->name;
    }
}

TEST(MainWindowDesignTest, FindMainWindowControlFindsEachControlByItsName) {
    for (const ControlPlace& place : MainWindowControls()) {
        EXPECT_EQ(FindMainWindowControl(place.name), &place) << place.name;
    }
    EXPECT_EQ(FindMainWindowControl("超级按钮下漂浮"), nullptr);
}

// Which rule runs in which box is the design's: each spin box (the clock
// time's, whose range the arrows wrap in) has one, the rest of the boxes none:
// the warning lead takes any number of seconds, whatever its hint says.
TEST(MainWindowDesignTest, EachSpinBoxHasItsRuleAndNoOtherControlHasOne) {
    const struct {
        const char* name;
        InputRule rule;
    } kRules[] = {
        {kHourBox, HourBoxRule},
        {kMinuteBox, MinuteSecondBoxRule},
        {kSecondBox, MinuteSecondBoxRule},
    };
    for (const ControlPlace& place : MainWindowControls()) {
        SCOPED_TRACE(place.name);
        if (place.kind == ControlKind::SpinEditBox) {
            EXPECT_NE(place.rule, nullptr);
        } else {
            EXPECT_EQ(place.rule, nullptr);
        }
    }
    for (const auto& r : kRules) {
        const ControlPlace* place = Find(r.name);
        ASSERT_NE(place, nullptr) << r.name;
        EXPECT_EQ(place->rule, r.rule) << r.name;
    }
    // The rules' own edges, through the table: 24 is out of the hour's range
    // and in the minute's.
    EXPECT_EQ(Find(kHourBox)->rule("24"), std::optional<std::string>{"0"});
    EXPECT_EQ(Find(kMinuteBox)->rule("24"), std::nullopt);
    EXPECT_EQ(Find(kSecondBox)->rule("60"), std::optional<std::string>{"0"});
}

}  // namespace
}  // namespace velmora::presenter
