// The tray icon's menu is one table both views render: what shows while a task
// is armed and while none is, in which order, what can be chosen, and what
// each choice reports.

#include "presenter/tray_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace velmora::presenter {
namespace {

using enum TrayEntryKind;

TEST(TrayMenuTest, LinesWhileATaskIsArmedAndWhileNoneIs) {
    const struct {
        const char* label;
        std::string taskLine;
        std::vector<TrayMenuLine> lines;
    } kCases[] = {
        {"nothing armed",
         "",
         {
             {Choice, "显示主窗口", true, TrayChoice::ShowWindow},
             {Separator, "", false, TrayChoice::ShowWindow},
             {Choice, "退出", true, TrayChoice::Exit},
         }},
        {"a task armed",
         "关机 于 12月12日 22:30:00",
         {
             {Choice, "显示主窗口", true, TrayChoice::ShowWindow},
             {Separator, "", false, TrayChoice::ShowWindow},
             {TaskLine, "关机 于 12月12日 22:30:00", false, TrayChoice::ShowWindow},
             {Choice, "取消本次", true, TrayChoice::CancelThis},
             {Choice, "推迟5分钟", true, TrayChoice::Postpone},
             {Separator, "", false, TrayChoice::ShowWindow},
             {Choice, "退出", true, TrayChoice::Exit},
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TrayMenuLines(TrayMenu{c.taskLine}), c.lines);
    }
}

// Whatever is armed, only choices can be chosen, each choice once, and every
// TrayChoice is on the armed menu.
TEST(TrayMenuTest, EveryChoiceOnceAndOnlyChoicesEnabled) {
    for (const std::string& taskLine : {std::string{}, std::string{"重启 于 1月1日 00:00:00"}}) {
        SCOPED_TRACE(taskLine);
        std::multiset<TrayChoice> choices;
        for (const TrayMenuLine& line : TrayMenuLines(TrayMenu{taskLine})) {
            EXPECT_EQ(line.enabled, line.kind == Choice) << line.text;
            if (line.kind == Choice) {
                EXPECT_FALSE(line.text.empty());
                choices.insert(line.choice);
            }
        }
        if (taskLine.empty()) {
            EXPECT_EQ(choices, (std::multiset{TrayChoice::ShowWindow, TrayChoice::Exit}));
        } else {
            EXPECT_EQ(choices, (std::multiset{TrayChoice::ShowWindow, TrayChoice::CancelThis,
                                              TrayChoice::Postpone, TrayChoice::Exit}));
        }
    }
}

// The table says when each entry shows: the task's entries only while armed.
TEST(TrayMenuTest, TheTaskEntriesShowOnlyWhileArmed) {
    for (const TrayEntry& entry : TrayMenuTable()) {
        const bool taskEntry = entry.kind == TaskLine ||
                               (entry.kind == Choice && (entry.choice == TrayChoice::CancelThis ||
                                                         entry.choice == TrayChoice::Postpone));
        if (taskEntry) {
            EXPECT_EQ(entry.shown, TrayShown::WhileArmed) << texts::Text(entry.caption);
        }
    }
}

}  // namespace
}  // namespace velmora::presenter
