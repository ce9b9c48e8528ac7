/*
 * Maps each TextId to its text by indexing a constant table whose rows sit in TextId order, then
 * fills in the text's positional markers. Pattern looks up the row, Text runs that row through
 * Substitute, and Substitute scans the pattern once from left to right. A compile-time check
 * proves row i carries id i, so a lookup needs no search, and an id added without its row in the
 * same place stops the build.
 */
#include "texts/catalogue.h"

#include <array>
#include <cstddef>

namespace velmora::texts {

namespace {

// One table entry; lookups go by position, so the id is read only by the compile-time check below.
struct Row {
    TextId id;
    std::string_view text;
};

using enum TextId;

// The program's texts as they were written, in the order of TextId: every id
// has its row, in its place (checked below).
constexpr Row kRows[] = {
    {CurrentTimeCaption, "当前时间："},
    {UptimeCaption, "开机时长："},
    {LunarDateCaption, "农历时间："},
    {WeekdayCaption, "星期："},
    {ScheduleGroup, "关机设定"},
    {ClockTimeCaption, "每日即时定时："},
    {HourUnit, "时"},
    {MinuteUnit, "分"},
    {SecondUnit, "秒"},
    {ClearTimeButton, "时间清零"},
    {AfterBootCaption, "开机后  ："},
    {BootHoursRange, "小时（0-999）"},
    {BootMinutesRange, "分（0-59）后关机"},
    {CountdownCaption, "倒计时关机："},
    {CountdownHoursRange, "小时（0-24）"},
    {MinutesRange, "分（0-59）"},
    {SecondsRange, "秒（0-59）"},
    {ActionGroup, "电脑执行方式"},
    {ActionCaption, "电脑执行方式："},
    {RepetitionCaption, "执行次数："},
    {WarnCaption, "关机前提示"},
    {LeadCaption, "执行前提示时间："},
    {StartButton, "启动"},
    {CancelButton, "取消"},
    {SaveButton, "保存"},
    {SkinButton, "换肤"},
    {ExecuteNowButton, "立即执行"},
    {ExitButton, "退出"},
    {DateBoxFormat, "yyyy'年'M'月'd'日'"},
    {RepeatOnce, "执行一次"},
    {RepeatDaily, "每日定时"},
    {RepeatWeekly, "每周定时"},
    {ActionPowerOff, "关机"},
    {ActionReboot, "重启"},
    {ActionLogOff, "注销"},
    {ActionForcedPowerOff, "强制关机"},
    {ActionDisplayOff, "关闭显示器"},
    {ShownDate, "%1年%2月%3日"},
    {ShownHour, "%1时"},
    {ShownHourMinute, "%1时%2分"},
    {ShownFullTime, "%1时%2分%3秒"},
    {Uptime, "%1 时 %2 分"},
    {OkButton, "确定"},
    {NoticeTitle, "信息提示!"},
    {WarningTitle, "警告框！"},
    {ErrorTitle, "错误提示！"},
    {ErrorTitlePlain, "错误提示"},
    {PromptTitle, "提示框"},
    {FatalErrorTitle, "错误"},
    {DateBeforeToday, "日期不能小于当前日期"},
    {TimeBeforeNow, "时间不能小于当前时间"},
    {BootHoursBeforeStart, "开机后小时不得小于启动时间"},
    {CountdownTooLong, "倒计时时间过长"},
    {CountdownNotPositive, "倒计时时间必须大于0"},
    {ChooseRepetition, "请选择执行次数！"},
    {RepeatOnlyClockTime, "每日或每周执行只能用于定时关机"},
    {NoTimingMode, "还未设定任何关机方式！请选择后再尝试！"},
    {ChooseAction, "请选择电脑执行方式！"},
    {SessionManagerBusy, "会话管理器暂时不接受请求（桌面可能仍在启动），请稍后再试"},
    {DisplayOffUnsupported, "无法关闭显示器：当前桌面不支持此操作"},
    {Retrying, "会话管理器暂时不接受请求，将每5秒重试一次，最长60秒"},
    {Bypassed, "会话管理器60秒内一直未接受请求，已改由系统直接执行，应用程序未被询问保存"},
    {BypassRefused, "会话管理器60秒内一直未接受请求，系统也拒绝了本次执行请求，电脑未执行预定操作"},
    {Refused, "系统拒绝了本次执行请求，电脑未执行预定操作"},
    {FellBack, "桌面会话管理器没有响应，已改由系统执行 %1"},
    {NoAnswer, "%1请求没有得到系统的回应，电脑可能不会执行 %1"},
    {WindowCaption, "Velmora 原创By: Quorin"},
    {SavedCaption, "%1 — 设置已保存"},
    {TrayTip, "Tarnvel"},
    {TaskLine, "%1 于 %2"},
    {TrayTipLeft, "%1，还有 %2"},
    {LessThanAMinute, "不到1分钟"},
    {MinutesLeft, "%1分"},
    {HoursMinutesLeft, "%1小时%2分"},
    {DefaultActionName, "执行"},
    {TrayShowWindow, "显示主窗口"},
    {TrayCancelThis, "取消本次"},
    {TrayPostpone, "推迟5分钟"},
    {TrayExit, "退出"},
    {SaveFailed, "设置未能保存：无法写入 %1\n该文件可能是只读的，或正被其他程序占用。"},
    {LeaveQuestion, "已启动的任务（%1，%2）将被取消。确定退出吗？"},
    {SettingsUnreadable,
     "设置文件过大或无法读取，本程序不会改写它：本次的设置和定时任务都不会保存"},
    {ShownMoment, "%1月%2日 %3"},
    {DailyTask, "每日定时任务"},
    {WeeklyTask, "每周定时任务"},
    {Missed, "已错过预定时间，本次任务未执行"},
    {NotKeptAutostart, "%1已启动，但无法登记开机启动：本次运行中照常执行，电脑重启后不会恢复"},
    {NotKeptSettings, "%1已启动，但设置无法写入：本次运行中照常执行，电脑重启后不会恢复"},
    {AutostartSwitchedOff,
     "%1已启动，但本程序的开机启动已被关闭：本次运行中照常执行，电脑重启后不会恢复"},
    {FormerTask, "已沿用旧版本的设置，其中的%1没有自动启动：如仍需要，请点击启动"},
    {FormerTaskNotCleared,
     "已沿用旧版本的设置，其中的%1没有自动启动：如仍需要，请点击启动"
     "（设置无法写入，下次打开本程序时该任务可能重新启用）"},
    {CancelRepeatingQuestion, "是否取消每日定时任务？"},
    {CancelTaskButton, "取消任务"},
    {KeepTaskButton, "保留任务"},
    {CancelledThis, "已取消本次任务"},
    {RepeatingCancelledNotSaved,
     "定时任务已取消，但设置无法写入：再次打开本程序时该任务可能重新启用"},
    {Skipped, "已跳过本次，下次将于 %1 执行"},
    {BrokenRecord, "保存的%1时间无效，未恢复该任务，请重新设定后启动"},
    {ActionCancelled, "电脑所执行操作已被取消!"},
    {WarningWindowTitle, "提示！"},
    {WarningFirstLine, "距离 %1 还有"},
    {WarningCloseGlyph, "X"},
    {FatalError, "运行时出错!\n\n错误信息：%1\n"},
    {StartWindowNotLoaded, "载入启动窗口失败"},
    {SkinEntryMissing, "无法找到指定DLL库文件“%1”中的输出命令“%2”"},
    {InstanceNotOnBus, "未经会话总线启动的 Velmora 将找不到本程序（%1）。"},
    {InstanceUnanswered, "已有一个 Velmora 在运行，但它没有回应（%1）。"},
    {InstanceUnguarded, "无法确认是否已有 Velmora 在运行（%1），不启动。"},
    {InstanceUnguardedBox,
     "无法确认是否已有另一个 Velmora 在运行（%1）。\n为免同一个定时任务执行两次，本次不启动。"},
    {DiagnosticLine, "%1：%2\n"},
    {CommandLineHelp,
     "用法：velmora [选项]\n"
     "Velmora，桌面定时关机程序：在你选定的时刻关机、重启、注销、强制关机\n"
     "或关闭显示器。\n"
     "\n"
     "不带选项时打开程序窗口。已有一个 Velmora 在运行时，再次启动会把它的\n"
     "窗口带到最前，然后立即结束。\n"
     "\n"
     "选项：\n"
     "  -h, --help     显示本帮助并退出\n"
     "  -v, --version  显示版本并退出\n"
     "      --tray     启动时窗口隐藏在托盘中；恢复每日、每周定时任务的\n"
     "                 开机启动项这样启动本程序\n"
     "\n"
     "退出状态：\n"
     "  0  正常结束，或已把正在运行的程序带到最前\n"
     "  1  已有程序在运行，但没有回应\n"
     "  2  选项或参数有误\n"},
    {CommandLineUsageError, "%1：%2\n请用“%1 --help”查看用法。\n"},
    {UnknownOption, "未知的选项“%1”"},
    {OptionNeedsValue, "选项“%1”缺少值"},
    {UnexpectedArgument, "多余的参数“%1”"},
};

// Fails the build when any row's id differs from its index, which catches a missing, duplicated or
// swapped row.
constexpr bool EveryIdInItsPlace() {
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (static_cast<std::size_t>(kRows[i].id) != i) {
            return false;
        }
    }
    // Ties the table's length to UnexpectedArgument; an id added after it passes unnoticed unless
    // this line names the new last id.
    return static_cast<std::size_t>(UnexpectedArgument) + 1 == std::size(kRows);
}
static_assert(EveryIdInItsPlace(), "the rows follow TextId, one each");

}  // namespace

std::string_view Pattern(TextId id) {
    const auto index = static_cast<std::size_t>(id);
    // An id whose value lies past the table (one cast from an out-of-range integer) gives an empty
    // view instead of reading beyond the array.
    return index < std::size(kRows) ? kRows[index].text : std::string_view{};
}

// Always a new string; with no arguments the markers stay as written, so Text(TextId::ShownHour)
// gives "%1时".
std::string Text(TextId id, std::initializer_list<std::string_view> arguments) {
    return Substitute(Pattern(id), arguments);
}

std::string Substitute(std::string_view pattern,
                       std::initializer_list<std::string_view> arguments) {
    std::string text;
    // The result is usually about the pattern's length; longer arguments only make the string
    // grow.
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // At the pattern's last character there is no next one, so a trailing '%' matches no case
        // below and is copied as it is.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A doubled percent becomes one and both characters are consumed, so "%%1" yields the
        // literal "%1", not the first argument.
        if (c == '%' && next == '%') {
            text += '%';
            ++i;
        } else if (c == '%' && next >= '1' && next <= '9' &&
                   static_cast<std::size_t>(next - '1') < arguments.size()) {
            // The digit picks the argument by position: "%2" with {"a", "b"} appends "b". The
            // argument is appended without being scanned, so markers inside it stay.
            text += *(arguments.begin() + (next - '1'));
            ++i;
        } else {
            // Also reached by a marker with no argument: for "%3" given two arguments, the '%' is
            // copied here and the '3' on the next pass.
            text += c;
        }
    }
    return text;
}

}  // namespace velmora::texts
