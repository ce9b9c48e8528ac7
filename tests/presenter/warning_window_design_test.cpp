// The warning window's design is read by two views that trust it: each makes
// its controls from the table and finds them again by name (a second control of
// the same name is never reached), wires each button's click from its row (a
// button without one would do nothing) and clips the window to the outline
// (a control outside it would be cut off).

#include "presenter/warning_window_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::presenter {
namespace {

// What a click on each button reports.
class RecordingListener final : public WarningViewListener {
public:
    void closeClicked() override { reports.emplace_back("close"); }
    void cancelClicked() override { reports.emplace_back("cancel"); }
    void postponeClicked() override { reports.emplace_back("postpone"); }
    void closedBySystem() override { reports.emplace_back("closed by system"); }

    std::vector<std::string> reports;
};

TEST(WarningWindowDesignTest, NamesAreUniqueAndFoundByName) {
    std::set<std::string_view> seen;
    for (const WarningControl& control : WarningWindowControls()) {
        SCOPED_TRACE(control.name);
        EXPECT_TRUE(seen.insert(control.name).second) << "named twice";
        EXPECT_EQ(FindWarningControl(control.name), &control);
    }
    for (const char* name : {kWarningCloseButton, kWarningFirstLine, kWarningSecondsLabel,
                             kWarningUnitLabel, kWarningCancelButton, kWarningPostponeButton}) {
        EXPECT_NE(FindWarningControl(name), nullptr) << name;
    }
    EXPECT_EQ(FindWarningControl("按钮执行"), nullptr);
}

// Whether the pixel at (x, y) is inside the window's rounded outline: in a
// corner's square of d x d pixels, its centre must lie in the corner's circle.
bool InsideOutline(int x, int y) {
    const int d = WarningOutlineDiameter(kWarningWindowWidth, kWarningWindowHeight);
    const double r = d / 2.0;
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double cx = px < d ? r : px > kWarningWindowWidth - d ? kWarningWindowWidth - r : px;
    const double cy = py < d ? r : py > kWarningWindowHeight - d ? kWarningWindowHeight - r : py;
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// Inside the window and its rounded outline (which is convex: a control whose
// four corner pixels are inside is inside whole).
TEST(WarningWindowDesignTest, EveryControlLiesInsideTheRoundedWindow) {
    EXPECT_EQ(WarningOutlineDiameter(kWarningWindowWidth, kWarningWindowHeight), 17);
    EXPECT_FALSE(InsideOutline(0, 0));
    EXPECT_FALSE(InsideOutline(kWarningWindowWidth - 1, kWarningWindowHeight - 1));
    EXPECT_TRUE(InsideOutline(17, 0));
    for (const WarningControl& control : WarningWindowControls()) {
        SCOPED_TRACE(control.name);
        EXPECT_GT(control.width, 0);
        EXPECT_GT(control.height, 0);
        const int right = control.left + control.width - 1;
        const int bottom = control.top + control.height - 1;
        EXPECT_GE(control.left, 0);
        EXPECT_GE(control.top, 0);
        EXPECT_LT(right, kWarningWindowWidth);
        EXPECT_LT(bottom, kWarningWindowHeight);
        for (const int x : {control.left, right}) {
            for (const int y : {control.top, bottom}) {
                EXPECT_TRUE(InsideOutline(x, y)) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST(WarningWindowDesignTest, NoControlCoversAnother) {
    const auto controls = WarningWindowControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const WarningControl& a = controls[i];
            const WarningControl& b = controls[j];
            const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                               a.top + a.height <= b.top || b.top + b.height <= a.top;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

// Each button reports its own choice, each once; labels report nothing.
TEST(WarningWindowDesignTest, EachButtonReportsItsChoiceAndLabelsNothing) {
    const struct {
        const char* name;
        WarningControlKind kind;
        const char* text;
        const char* report;  // nullptr: a label
    } kCases[] = {
        {kWarningCloseButton, WarningControlKind::GlyphButton, "X", "close"},
        {kWarningFirstLine, WarningControlKind::Label, "", nullptr},
        {kWarningSecondsLabel, WarningControlKind::Label, "", nullptr},
        {kWarningUnitLabel, WarningControlKind::Label, "秒", nullptr},
        {kWarningCancelButton, WarningControlKind::ChoiceButton, "取消本次", "cancel"},
        {kWarningPostponeButton, WarningControlKind::ChoiceButton, "推迟5分钟", "postpone"},
    };
    ASSERT_EQ(WarningWindowControls().size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const auto& c = kCases[i];
        const WarningControl& control = WarningWindowControls()[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string_view{control.name}, c.name) << "made in this order";
        EXPECT_EQ(control.kind, c.kind);
        EXPECT_EQ(WarningControlText(control), c.text);
        if (c.report == nullptr) {
            EXPECT_EQ(control.click, nullptr);
            continue;
        }
        ASSERT_NE(control.click, nullptr);
        RecordingListener listener;
        (listener.*control.click)();
        EXPECT_EQ(listener.reports, std::vector<std::string>{c.report});
    }
}

TEST(WarningWindowDesignTest, FontsAsDesigned) {
    const struct {
        const char* name;
        FontDesign font;
    } kCases[] = {
        {kWarningCloseButton, {FontFace::HeavySans, 12, true}},
        {kWarningFirstLine, kWarningWindowFont},
        {kWarningSecondsLabel, {FontFace::SongSerif, 21, true}},
        {kWarningUnitLabel, kWarningWindowFont},
        {kWarningCancelButton, {FontFace::Window, 12, false}},
        {kWarningPostponeButton, {FontFace::Window, 12, false}},
    };
    EXPECT_EQ(kWarningWindowFont, (FontDesign{FontFace::Window, 14, false}));
    for (const auto& c : kCases) {
        const WarningControl* control = FindWarningControl(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->font, c.font) << c.name;
    }
}

// The outline's corners grow with the window's shorter fifth, as the window is
// scaled, and vanish below 5 px.
TEST(WarningWindowDesignTest, OutlineDiameterIsTheShorterFifth) {
    const struct {
        int width, height, diameter;
    } kCases[] = {
        {239, 85, 17}, {359, 128, 25}, {478, 170, 34}, {100, 20, 4}, {100, 4, 0}, {4, 100, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(WarningOutlineDiameter(c.width, c.height), c.diameter)
            << c.width << " x " << c.height;
    }
}

// The choices' captions read on their plate (4.5 : 1 or better), and the plate
// stands out from the window's green (3 : 1 or better).
TEST(WarningWindowDesignTest, ChoiceColoursRead) {
    const auto luminance = [](const Rgb& c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
    };
    const auto contrast = [&](const Rgb& a, const Rgb& b) {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    EXPECT_EQ(kWarningBackground, (Rgb{0, 255, 0}));
    for (const Rgb& plate : {kChoiceFill, kChoicePressed}) {
        EXPECT_GE(contrast(kChoiceText, plate), 4.5);
        EXPECT_GE(contrast(plate, kWarningBackground), 3.0);
    }
    EXPECT_NE(kChoiceFocusEdge, kChoiceEdge);
}

}  // namespace
}  // namespace velmora::presenter
