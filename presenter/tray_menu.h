#pragma once

#include <span>
#include <string>
#include <vector>

#include "presenter/main_view.h"
#include "texts/catalogue.h"

namespace velmora::presenter {

// The tray icon's menu as it was designed, the same for every toolkit: its
// entries in order, when each shows, and what choosing each reports to
// MainViewListener::trayMenuChosen. A view renders TrayMenuLines() of the menu
// its presenter last set, just before the menu shows.

enum class TrayEntryKind {
    Choice,     // a caption that reports its TrayChoice when chosen
    TaskLine,   // the armed task as a line that cannot be chosen (TrayMenu::taskLine)
    Separator,  // a line between groups of entries
};

enum class TrayShown {
    Always,
    WhileArmed,  // only while a task is armed: TrayMenu::taskLine is not empty
};

struct TrayEntry {
    TrayEntryKind kind;
    TrayShown shown;
    texts::TextId caption = texts::TextId::TrayShowWindow;  // a choice's caption
    TrayChoice choice = TrayChoice::ShowWindow;             // what a choice reports
};

// Every entry in order: 显示主窗口; while a task is armed a separator, the task
// line, 取消本次 and 推迟5分钟; a separator; 退出.
std::span<const TrayEntry> TrayMenuTable();

// One line of the menu as it shows.
struct TrayMenuLine {
    TrayEntryKind kind;
    std::string text;   // empty for a separator
    bool enabled;       // whether it can be chosen: choices only
    TrayChoice choice;  // what it reports; meaningful where enabled

    bool operator==(const TrayMenuLine&) const = default;
};

// The lines of `menu`, in order: the table's entries shown for it, the task
// line with the menu's text.
std::vector<TrayMenuLine> TrayMenuLines(const TrayMenu& menu);

}  // namespace velmora::presenter
