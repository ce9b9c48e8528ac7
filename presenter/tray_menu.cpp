#include "presenter/tray_menu.h"

namespace velmora::presenter {

namespace {

using enum TrayEntryKind;
using enum TrayShown;

constexpr TrayEntry kEntries[] = {
    {Choice, Always, "显示主窗口", TrayChoice::ShowWindow},
    {Separator, WhileArmed, ""},
    {TaskLine, WhileArmed, ""},
    {Choice, WhileArmed, "取消本次", TrayChoice::CancelThis},
    {Choice, WhileArmed, "推迟5分钟", TrayChoice::Postpone},
    {Separator, Always, ""},
    {Choice, Always, "退出", TrayChoice::Exit},
};

}  // namespace

std::span<const TrayEntry> TrayMenuTable() {
    return kEntries;
}

std::vector<TrayMenuLine> TrayMenuLines(const TrayMenu& menu) {
    const bool armed = !menu.taskLine.empty();
    std::vector<TrayMenuLine> lines;
    for (const TrayEntry& entry : kEntries) {
        if (entry.shown == WhileArmed && !armed) {
            continue;
        }
        switch (entry.kind) {
            case Choice:
                lines.push_back({Choice, entry.text, true, entry.choice});
                break;
            case TaskLine:
                lines.push_back({TaskLine, menu.taskLine, false, entry.choice});
                break;
            case Separator:
                lines.push_back({Separator, "", false, entry.choice});
                break;
        }
    }
    return lines;
}

}  // namespace velmora::presenter
