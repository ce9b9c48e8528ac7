#pragma once

// One table of what a user relies on in the main window, run against every
// view through its driver (view_driver.h): the rules of the number boxes as
// the program writes them and as the user types, the spin arrows, 时间清零,
// Esc with a list open and shut, Enter and Space, the Tab order, and where the
// controls stand at 96 and 144 dpi. Each view's test program instantiates
// ViewBehaviourTest (at the end) with a function that makes its driver on a
// fresh window.
//
// A case a view is known to do otherwise names that view and says what it
// does; the view's run skips it with that reason, so the differences stay in
// sight in every run.

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "presenter/main_window_design.h"
#include "tests/support/view_driver.h"

namespace velmora::test {

inline void PrintTo(const ViewRect& r, std::ostream* out) {
    *out << "(" << r.left << ", " << r.top << ") " << r.width << " x " << r.height;
}

struct ViewCase {
    ViewCase(std::string caseName, std::function<void(ViewDriver&)> steps,
             std::map<std::string, std::string> known = {})
        : name(std::move(caseName)), run(std::move(steps)), knownDifferences(std::move(known)) {}

    std::string name;  // the test's name: letters, digits and '_'
    std::function<void(ViewDriver&)> run;
    std::map<std::string, std::string> knownDifferences;  // view -> what it does instead
};

namespace view_cases {

inline std::string TestName(std::string_view group, std::string_view row) {
    std::string name(group);
    name += '_';
    for (const char c : row) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain) {
            name += c;
        } else if (name.back() != '_') {
            name += '_';
        }
    }
    while (name.back() == '_') {
        name.pop_back();
    }
    return name;
}

inline constexpr const char* kHour = "编辑框时";
inline constexpr const char* kMinute = "编辑框时分";
inline constexpr const char* kSecond = "编辑框时秒";
inline constexpr const char* kClockBoxes[] = {kHour, kMinute, kSecond};

// Whether the box has spin arrows, and their range, as designed.
inline const presenter::ControlPlace* SpinBox(std::string_view name) {
    for (const presenter::ControlPlace& place : presenter::MainWindowControls()) {
        if (place.name == name && place.kind == presenter::ControlKind::SpinEditBox) {
            return &place;
        }
    }
    return nullptr;
}

// The next value of a spin box from the number n its text starts with: one up
// or down, wrapping at either end of its range.
inline int Stepped(int n, const presenter::ControlPlace& box, int direction) {
    const long long next = static_cast<long long>(n) + direction;
    if (next >= box.spinMinimum && next <= box.spinMaximum) {
        return static_cast<int>(next);
    }
    return direction > 0 ? box.spinMinimum : box.spinMaximum;
}

// The other clock-time boxes keep the text every window starts with.
inline void ExpectOtherClockBoxesUntouched(ViewDriver& driver, std::string_view box) {
    for (const char* other : kClockBoxes) {
        if (other != box) {
            EXPECT_EQ(driver.text(other), "12") << other;
        }
    }
}

// Keys as the user presses them: '\b' is Backspace, every other character is
// typed.
inline void Keys(ViewDriver& driver, std::string_view keys) {
    std::string run;
    for (const char c : keys) {
        if (c == '\b') {
            driver.type(run);
            run.clear();
            driver.press(ViewKey::Backspace);
        } else {
            run += c;
        }
    }
    driver.type(run);
}

// ------------------------------------------------------------- the program writes a box

struct WrittenRow {
    const char* name;
    const char* box;
    const char* written;
    const char* shown;
    std::map<std::string, std::string> known = {};
};

// A text the presenters write runs through the box's rule like any other
// change: out of its range it becomes the lowest value.
inline const std::vector<WrittenRow>& WrittenRows() {
    static const std::vector<WrittenRow> rows = {
        {"hour 0", kHour, "0", "0"},
        {"hour 24", kHour, "24", "0"},
        {"hour 25", kHour, "25", "0"},
        {"hour 23.5", kHour, "23.5", "0"},
        {"hour within tolerance of 23", kHour, "23.00000001", "23.00000001"},
        {"hour no digits", kHour, "abc", "abc"},
        {"hour empty", kHour, "", ""},
        {"hour full-width 25", kHour, "２５", "0"},
        {"hour 23", kHour, "23", "23"},
        {"hour 1", kHour, "1", "1"},
        {"hour 0.5", kHour, "0.5", "0.5"},
        {"hour -3", kHour, "-3", "-3"},
        {"hour leading number", kHour, "7点", "7点"},
        {"hour full-width 12",
         kHour,
         "１２",
         "１２",
         {{"qt",
           "folds the full-width digits the program writes to \"12\" (its digits-only "
           "validator runs on every text set); the rules read both alike"}}},
        {"minute 60", kMinute, "60", "0"},
        {"minute 59.5", kMinute, "59.5", "0"},
        {"minute 59", kMinute, "59", "59"},
        {"minute within tolerance of 59", kMinute, "59.00000001", "59.00000001"},
        {"minute 0", kMinute, "0", "0"},
        {"minute no digits", kMinute, "abc", "abc"},
        {"minute -5", kMinute, "-5", "-5"},
        {"second 60", kSecond, "60", "0"},
        {"second 59.5", kSecond, "59.5", "0"},
        {"second 59", kSecond, "59", "59"},
        {"second full-width 60", kSecond, "６０", "0"},
        // The other boxes have no range rule.
        {"countdown hours 120", "编辑框倒计时", "120", "120"},
        {"warning lead 90", "编辑框关机提示秒", "90", "90"},
    };
    return rows;
}

// ------------------------------------------------------------- the user types

struct TypingRow {
    const char* name;
    const char* box;
    const char* before;
    const char* keys;  // '\b' is Backspace
    const char* shown;
    const char* selected;  // what the next key replaces
    std::map<std::string, std::string> known = {};
};

inline const std::map<std::string, std::string> kFullWidthTyped = {
    {"win32",
     "turns full-width digits away as any other character that is not 0-9 (the edit "
     "control's ES_NUMBER); the Qt view and the fake fold them to 0-9"}};

// The box's whole text selected first, then the keys: digits only, the range
// rule on every keystroke, a correction left selected.
inline const std::vector<TypingRow>& TypingRows() {
    static const std::vector<TypingRow> rows = {
        {"hour 0 8", kHour, "12", "08", "08", ""},
        {"hour 0 stays", kHour, "12", "0", "0", ""},
        {"hour 0 0 9", kHour, "12", "009", "009", ""},
        {"hour 2 3", kHour, "12", "23", "23", ""},
        {"hour 2 4 is corrected, selected", kHour, "12", "24", "0", "0"},
        {"hour 5 9 is corrected, selected", kHour, "12", "59", "0", "0"},
        {"hour the key after a correction replaces it", kHour, "12", "253", "3", ""},
        {"hour 1 2 Backspace 5", kHour, "12", "12\b5", "15", ""},
        {"hour emptied stays empty", kHour, "12", "\b", "", ""},
        {"hour emptied then 7", kHour, "12", "\b7", "7", ""},
        {"hour letters", kHour, "12", "abc", "12", "12"},
        {"hour minus 3", kHour, "12", "-3", "3", ""},
        {"hour decimal point", kHour, "12", "1.5", "15", ""},
        {"hour full-width 0 9", kHour, "12", "０９", "09", "", kFullWidthTyped},
        {"minute 0 8", kMinute, "12", "08", "08", ""},
        {"minute 5 9", kMinute, "12", "59", "59", ""},
        {"minute 6 0 is corrected, selected", kMinute, "12", "60", "0", "0"},
        {"minute the key after a correction replaces it", kMinute, "12", "605", "5", ""},
        {"minute 1 2 Backspace 5", kMinute, "12", "12\b5", "15", ""},
        {"minute emptied stays empty", kMinute, "12", "\b", "", ""},
        {"minute letters", kMinute, "12", "abc", "12", "12"},
        {"minute minus 3", kMinute, "12", "-3", "3", ""},
        {"second 7 5 is corrected, selected", kSecond, "12", "75", "0", "0"},
        {"second full-width 0 8", kSecond, "12", "０８", "08", "", kFullWidthTyped},
        {"second space and letters", kSecond, "12", " x4", "4", ""},
        {"after-boot hours 0 8", "编辑框开机后时", "", "08", "08", ""},
        {"after-boot minutes full-width", "编辑框开机后分", "", "４５", "45", "", kFullWidthTyped},
        {"countdown hours beyond 24 stay", "编辑框倒计时", "", "120", "120", ""},
        {"countdown minutes minus 3", "编辑框倒计分", "", "-3", "3", ""},
        {"countdown seconds letters", "编辑框倒计秒", "", "abc", "", ""},
        {"warning lead beyond 59 stays", "编辑框关机提示秒", "30", "90", "90", ""},
        {"warning lead letters and sign", "编辑框关机提示秒", "30", "+x1e2", "12", ""},
    };
    return rows;
}

// ------------------------------------------------------------- the spin arrows

enum class SpinDoing { UpArrow, DownArrow, UpKey, DownKey };

struct SpinRow {
    const char* name;
    const char* box;
    const char* before;  // restored past the box's rule
    SpinDoing doing;
    const char* shown;
};

// A step reads the number the text starts with (0 when none), goes one up or
// down and wraps at the ends of the range; the result is selected and the box
// has the focus, whatever had it before.
inline const std::vector<SpinRow>& SpinRows() {
    using enum SpinDoing;
    static const std::vector<SpinRow> rows = {
        {"hour 23 up wraps", kHour, "23", UpArrow, "0"},
        {"hour 0 down wraps", kHour, "0", DownArrow, "23"},
        {"hour 0.5 up", kHour, "0.5", UpArrow, "1"},
        {"hour 12 up", kHour, "12", UpArrow, "13"},
        {"hour 12 down", kHour, "12", DownArrow, "11"},
        {"hour leading number", kHour, "7点", UpArrow, "8"},
        {"hour -3 up out of range", kHour, "-3", UpArrow, "0"},
        {"minute 59 up wraps", kMinute, "59", UpArrow, "0"},
        {"minute 0 down wraps", kMinute, "0", DownArrow, "59"},
        {"minute 75 up", kMinute, "75", UpArrow, "0"},
        {"minute no digits up", kMinute, "abc", UpArrow, "1"},
        {"second 59 up wraps", kSecond, "59", UpArrow, "0"},
        {"second 30 down", kSecond, "30", DownArrow, "29"},
        {"second Up key wraps", kSecond, "59", UpKey, "0"},
        {"hour Down key wraps", kHour, "0", DownKey, "23"},
        {"minute Up key", kMinute, "30", UpKey, "31"},
    };
    return rows;
}

// ------------------------------------------------------------- keys and buttons

// Every push button and what a click, or Space while it has the focus, tells
// the listener.
struct ButtonRow {
    const char* button;
    const char* handler;
};
inline constexpr ButtonRow kButtonRows[] = {
    {"按钮执行", "startClicked"},
    {"按钮取消", "cancelClicked"},
    {"按钮保存", "saveClicked"},
    {"按钮皮肤", "skinClicked"},
    {"按钮保存立即执行", "executeNowClicked"},
    {"按钮1", "clearClicked"},
    {"按钮退出", "exitClicked"},
};

// Esc anywhere in the window asks to close it (the presenter decides).
struct FocusRow {
    const char* control;
    const char* label;  // for the test's name
};
inline constexpr FocusRow kEscapeFocus[] = {
    {"编辑框开机后时", "after_boot_hours"}, {"编辑框时", "hour"},       {"组合框1", "action_box"},
    {"按钮执行", "start_button"},           {"选择框关机提示", "warn"}, {"日期框1", "date_box"}};
// Enter neither moves the focus nor presses anything.
inline constexpr FocusRow kEnterFocus[] = {{"编辑框开机后时", "after_boot_hours"},
                                           {"编辑框时", "hour"},
                                           {"编辑框关机提示秒", "lead"},
                                           {"组合框1", "action_box"},
                                           {"日期框1", "date_box"},
                                           {"按钮执行", "start_button"},
                                           {"按钮1", "clear_button"},
                                           {"按钮退出", "exit_button"}};
inline constexpr const char* kComboBoxes[] = {"组合框1", "组合框2"};

// The Tab order: the controls that take the focus, in the order the design
// lists them, round to the first again.
inline constexpr const char* kTabOrder[] = {
    "单选框定时",     "日期框1",          "编辑框时",       "编辑框时分",     "编辑框时秒",
    "按钮1",          "单选框开机后定时", "编辑框开机后时", "编辑框开机后分", "单选框倒计时关机",
    "编辑框倒计时",   "编辑框倒计分",     "编辑框倒计秒",   "组合框1",        "组合框2",
    "选择框关机提示", "编辑框关机提示秒", "按钮执行",       "按钮取消",       "按钮保存",
    "按钮皮肤",       "按钮保存立即执行", "按钮退出",
};

// ------------------------------------------------------------- places

// The views whose combo boxes are not as high as designed, and what they do.
inline const std::map<std::string, std::string> kComboFieldHeight = {
    {"win32",
     "a combo box's field is as high as the system makes it for the window's font: 21 px "
     "at 96 dpi and 27 px at 144 under Wine, where the design has 20 (30); the design's "
     "height is also below what the open list needs, which the view gives it"}};

// A design length at `dpi`, rounded to the nearest pixel.
inline int AtDpi(int designPixels, int dpi) {
    return (designPixels * dpi + 48) / 96;
}

inline std::vector<ViewCase> MakeCases() {
    std::vector<ViewCase> cases;

    for (const WrittenRow& row : WrittenRows()) {
        cases.push_back({TestName("Written", row.name),
                         [row](ViewDriver& d) {
                             d.write(row.box, row.written);
                             EXPECT_EQ(d.text(row.box), row.shown);
                             ExpectOtherClockBoxesUntouched(d, row.box);
                         },
                         row.known});
    }

    for (const TypingRow& row : TypingRows()) {
        cases.push_back({TestName("Typing", row.name),
                         [row](ViewDriver& d) {
                             d.write(row.box, row.before);
                             d.selectAll(row.box);
                             ASSERT_EQ(d.selectedText(row.box), row.before);
                             Keys(d, row.keys);
                             EXPECT_EQ(d.text(row.box), row.shown);
                             EXPECT_EQ(d.selectedText(row.box), row.selected);
                             EXPECT_EQ(d.focused(), row.box);
                             ExpectOtherClockBoxesUntouched(d, row.box);
                             // The arrows go on from what the box shows.
                             if (const presenter::ControlPlace* spin = SpinBox(row.box)) {
                                 const std::string shown = d.text(row.box);
                                 const int n = std::atoi(shown.c_str());
                                 d.clickSpin(row.box, +1);
                                 EXPECT_EQ(d.text(row.box), std::to_string(Stepped(n, *spin, +1)));
                             }
                             EXPECT_EQ(d.heard(), std::vector<std::string>{});
                         },
                         row.known});
    }

    for (const SpinRow& row : SpinRows()) {
        cases.push_back({TestName("Spin", row.name), [row](ViewDriver& d) {
                             d.restore(row.box, row.before);
                             d.focus("按钮执行");
                             switch (row.doing) {
                                 case SpinDoing::UpArrow:
                                     d.clickSpin(row.box, +1);
                                     break;
                                 case SpinDoing::DownArrow:
                                     d.clickSpin(row.box, -1);
                                     break;
                                 case SpinDoing::UpKey:
                                 case SpinDoing::DownKey:
                                     d.focus(row.box);
                                     d.press(row.doing == SpinDoing::UpKey ? ViewKey::Up
                                                                           : ViewKey::Down);
                                     break;
                             }
                             EXPECT_EQ(d.text(row.box), row.shown);
                             EXPECT_EQ(d.selectedText(row.box), row.shown);
                             EXPECT_EQ(d.focused(), row.box);
                             EXPECT_EQ(d.heard(), std::vector<std::string>{});
                         }});
    }

    // 时间清零: the button tells the listener, and the zeros the presenter then
    // writes stay, midnight's hour too.
    cases.push_back({"Clear_ButtonTellsAndTheZerosStay", [](ViewDriver& d) {
                         d.write(kHour, "5");
                         d.write(kSecond, "7");
                         d.click("按钮1");
                         EXPECT_EQ(d.heard(), std::vector<std::string>{"clearClicked"});
                         for (const char* box : kClockBoxes) {
                             d.write(box, "0");
                             EXPECT_EQ(d.text(box), "0") << box;
                         }
                     }});

    for (const ButtonRow& row : kButtonRows) {
        const std::string button = row.button;
        const std::string handler = row.handler;
        cases.push_back({TestName("Click", handler), [button, handler](ViewDriver& d) {
                             d.click(button);
                             EXPECT_EQ(d.heard(), std::vector<std::string>{handler});
                         }});
        cases.push_back({TestName("Space", handler), [button, handler](ViewDriver& d) {
                             d.focus(button);
                             d.press(ViewKey::Space);
                             EXPECT_EQ(d.heard(), std::vector<std::string>{handler});
                             EXPECT_EQ(d.focused(), button);
                         }});
    }

    for (const FocusRow& row : kEscapeFocus) {
        const std::string control = row.control;
        cases.push_back(
            {TestName("Escape_asks_to_close_from", row.label), [control](ViewDriver& d) {
                 d.focus(control);
                 d.press(ViewKey::Escape);
                 EXPECT_EQ(d.heard(), std::vector<std::string>{"closeRequested"});
             }});
    }

    for (const char* combo : kComboBoxes) {
        const std::string name = combo;
        cases.push_back({TestName("Escape_in_open_list_closes_only_it",
                                  name == "组合框1" ? "action" : "repetition"),
                         [name](ViewDriver& d) {
                             d.openList(name);
                             ASSERT_TRUE(d.listOpen(name));
                             d.press(ViewKey::Escape);
                             EXPECT_FALSE(d.listOpen(name));
                             EXPECT_EQ(d.heard(), std::vector<std::string>{});
                             EXPECT_EQ(d.focused(), name);
                             // Shut, the next Esc is the window's.
                             d.press(ViewKey::Escape);
                             EXPECT_EQ(d.heard(), std::vector<std::string>{"closeRequested"});
                         }});
    }

    for (const FocusRow& row : kEnterFocus) {
        const std::string control = row.control;
        cases.push_back({TestName("Enter_does_nothing_in", row.label), [control](ViewDriver& d) {
                             d.focus(control);
                             d.press(ViewKey::Enter);
                             EXPECT_EQ(d.focused(), control);
                             EXPECT_EQ(d.heard(), std::vector<std::string>{});
                         }});
    }

    cases.push_back({"Tab_goes_round_the_controls_in_their_order",
                     [](ViewDriver& d) {
                         d.focus(kTabOrder[0]);
                         std::vector<std::string> expected;
                         std::vector<std::string> seen;
                         for (std::size_t i = 1; i <= std::size(kTabOrder); ++i) {
                             expected.emplace_back(kTabOrder[i % std::size(kTabOrder)]);
                             d.press(ViewKey::Tab);
                             seen.push_back(d.focused());
                         }
                         EXPECT_EQ(seen, expected);
                         EXPECT_EQ(d.heard(), std::vector<std::string>{});
                     },
                     {{"qt",
                       "stops three times in 日期框1 (Tab goes from the year to the month to "
                       "the day, as QDateEdit does) and passes over 单选框开机后定时 and "
                       "单选框倒计时关机 (of an exclusive group of radio buttons Qt lets Tab "
                       "reach one only; the arrow keys go between them)"}}});
    cases.push_back({"Tab_into_a_box_selects_its_text", [](ViewDriver& d) {
                         d.write(kMinute, "34");
                         d.focus(kHour);
                         d.press(ViewKey::Tab);
                         EXPECT_EQ(d.focused(), kMinute);
                         EXPECT_EQ(d.selectedText(kMinute), "34");
                         // The next digit replaces it.
                         d.type("5");
                         EXPECT_EQ(d.text(kMinute), "5");
                     }});

    for (const int dpi : {96, 144}) {
        cases.push_back(
            {TestName("Places_at", std::to_string(dpi) + "_dpi"), [dpi](ViewDriver& d) {
                 int checked = 0;
                 for (const presenter::ControlPlace& place : presenter::MainWindowControls()) {
                     if (place.kind == presenter::ControlKind::AnimationObject) {
                         continue;  // never seen
                     }
                     const presenter::ClientPlace at = presenter::InClientArea(place);
                     const ViewRect expected{AtDpi(at.left, dpi), AtDpi(at.top, dpi),
                                             AtDpi(at.width, dpi), AtDpi(at.height, dpi)};
                     const std::optional<ViewRect> seen = d.place(place.name, dpi);
                     if (!seen) {
                         GTEST_SKIP() << "the " << d.view() << " view gives no places at " << dpi
                                      << " dpi here";
                     }
                     if (place.kind == presenter::ControlKind::ComboBox &&
                         kComboFieldHeight.contains(d.view()) &&
                         std::getenv("VELMORA_RUN_KNOWN_DIFFERENCES") == nullptr) {
                         EXPECT_EQ((ViewRect{seen->left, seen->top, seen->width, expected.height}),
                                   expected)
                             << place.name;
                     } else {
                         EXPECT_EQ(*seen, expected) << place.name;
                     }
                     if (place.kind == presenter::ControlKind::SpinEditBox) {
                         const ViewRect arrows{AtDpi(at.left + at.width, dpi), AtDpi(at.top, dpi),
                                               AtDpi(18, dpi), AtDpi(at.height, dpi)};
                         EXPECT_EQ(d.place(std::string(place.name) + ":spin", dpi), arrows)
                             << place.name;
                     }
                     ++checked;
                 }
                 EXPECT_GT(checked, 40);
             }});
    }
    return cases;
}

}  // namespace view_cases

inline const std::vector<ViewCase>& ViewBehaviourCases() {
    static const std::vector<ViewCase> cases = view_cases::MakeCases();
    return cases;
}

// Runs one case on a fresh driver, or skips it where the view is known to
// differ.
// VELMORA_RUN_KNOWN_DIFFERENCES=1 in the environment runs them too, to see
// whether they still stand.
inline void RunViewCase(const ViewCase& c, ViewDriver& driver) {
    const auto known = c.knownDifferences.find(driver.view());
    if (known != c.knownDifferences.end() &&
        std::getenv("VELMORA_RUN_KNOWN_DIFFERENCES") == nullptr) {
        GTEST_SKIP() << "known difference of the " << known->first << " view: " << known->second;
    }
    c.run(driver);
}

inline void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.name;
}

struct ViewCaseName {
    std::string operator()(const testing::TestParamInfo<ViewCase>& info) const {
        return info.param.name;
    }
};

// The table against one view, whose driver MakeDriver makes on a fresh window:
//   using QtViewBehaviour = ViewBehaviourTest<MakeQtDriver>;
//   TEST_P(QtViewBehaviour, Holds) { runCase(); }
//   INSTANTIATE_TEST_SUITE_P(Table, QtViewBehaviour, testing::ValuesIn(ViewBehaviourCases()),
//                            ViewCaseName());
template <std::unique_ptr<ViewDriver> (*MakeDriver)()>
class ViewBehaviourTest : public testing::TestWithParam<ViewCase> {
protected:
    void runCase() {
        const std::unique_ptr<ViewDriver> driver = MakeDriver();
        RunViewCase(GetParam(), *driver);
    }
};

}  // namespace velmora::test
