#include "presenter/tray_menu.h"

namespace velmora::presenter {

namespace {

using enum TrayEntryKind;
using enum TrayShown;

constexpr TrayEntry kEntries[] = {
    {Choice, Always, texts::TextId::TrayShowWindow, TrayChoice::ShowWindow},
    {Separator, WhileArmed},
    {TaskLine, WhileArmed},
    {Choice, WhileArmed, texts::TextId::TrayCancelThis, TrayChoice::CancelThis},
    {Choice, WhileArmed, texts::TextId::TrayPostpone, TrayChoice::Postpone},
    {Separator, Always},
    {Choice, Always, texts::TextId::TrayExit, TrayChoice::Exit},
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
                lines.push_back({Choice, texts::Text(entry.caption), true, entry.choice});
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
