#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Every text the program shows a user, by id: captions, messages, notices, the
// tray's tips and menu, the command line's answers. The program is written in
// Chinese; the table in catalogue.cpp holds those texts as they were written,
// and a second language is a second such table (a translator's file turned into
// one), not a search through the views.
//
// A text names what it is given with positional markers, as translators know
// them: %1 to %9 stand for the first to the ninth argument, so a translation may
// reorder them; %% is a percent sign. A marker without an argument stays as it
// is written ("%2"), so the fault shows on screen rather than a blank; any other
// '%' stays too. Arguments are put in as they are: a "%1" inside one stays.
//
//   Text(TextId::FellBack, {"关机"})  // "桌面会话管理器没有响应，已改由系统执行 关机"
//
// Adding a text: one id below, one row in catalogue.cpp, in the same place.
// Texts that are data rather than display (what delp.ini stores, the names of
// controls) are not here.
namespace velmora::texts {

enum class TextId {
    // The main window: captions and labels.
    CurrentTimeCaption,
    UptimeCaption,
    LunarDateCaption,
    WeekdayCaption,
    ScheduleGroup,
    ClockTimeCaption,
    HourUnit,
    MinuteUnit,
    SecondUnit,
    ClearTimeButton,
    AfterBootCaption,
    BootHoursRange,
    BootMinutesRange,
    CountdownCaption,
    CountdownHoursRange,
    MinutesRange,
    SecondsRange,
    ActionGroup,
    ActionCaption,
    RepetitionCaption,
    WarnCaption,
    LeadCaption,
    StartButton,
    CancelButton,
    SaveButton,
    SkinButton,
    ExecuteNowButton,
    ExitButton,
    DateBoxFormat,  // the date box's display format: Qt's and Win32's, quoted text verbatim
    // The repetition box's items, in its order.
    RepeatOnce,
    RepeatDaily,
    RepeatWeekly,
    // The actions' captions (schedule::PowerAction), in the action box's order.
    ActionPowerOff,
    ActionReboot,
    ActionLogOff,
    ActionForcedPowerOff,
    ActionDisplayOff,
    // The clock's labels.
    ShownDate,        // %1 year, %2 month, %3 day
    ShownHour,        // %1 hour
    ShownHourMinute,  // %1 hour, %2 minute
    ShownFullTime,    // %1 hour, %2 minute, %3 second
    Uptime,           // %1 hours, %2 minutes
    // Message box titles and buttons.
    OkButton,
    NoticeTitle,
    WarningTitle,
    ErrorTitle,
    ErrorTitlePlain,
    PromptTitle,
    FatalErrorTitle,
    // Arming refusals.
    DateBeforeToday,
    TimeBeforeNow,
    BootHoursBeforeStart,
    CountdownTooLong,
    CountdownNotPositive,
    ChooseRepetition,
    RepeatOnlyClockTime,
    NoTimingMode,
    // Carrying the action out.
    ChooseAction,
    SessionManagerBusy,
    DisplayOffUnsupported,
    Retrying,
    Bypassed,
    BypassRefused,
    Refused,
    FellBack,  // %1 the action
    NoAnswer,  // %1 the action
    // The window's caption and the tray.
    WindowCaption,
    SavedCaption,  // %1 the window's caption
    TrayTip,
    TaskLine,     // %1 the action, %2 the moment
    TrayTipLeft,  // %1 the task line, %2 the time left
    LessThanAMinute,
    MinutesLeft,       // %1 minutes
    HoursMinutesLeft,  // %1 hours, %2 minutes
    DefaultActionName,
    TrayShowWindow,
    TrayCancelThis,
    TrayPostpone,
    TrayExit,
    // Settings and tasks.
    SaveFailed,     // %1 the settings file's path
    LeaveQuestion,  // %1 the action, %2 the moment
    SettingsUnreadable,
    ShownMoment,  // %1 month, %2 day, %3 hh:mm:ss or hh:mm
    DailyTask,
    WeeklyTask,
    Missed,
    NotKeptAutostart,      // %1 the task
    NotKeptSettings,       // %1 the task
    AutostartSwitchedOff,  // %1 the task
    FormerTask,            // %1 the task
    FormerTaskNotCleared,  // %1 the task
    CancelRepeatingQuestion,
    CancelTaskButton,
    KeepTaskButton,
    CancelledThis,
    RepeatingCancelledNotSaved,
    Skipped,       // %1 the next moment
    BrokenRecord,  // %1 the task
    ActionCancelled,
    // The warning window.
    WarningWindowTitle,
    WarningFirstLine,  // %1 the action
    WarningCloseGlyph,
    // Starting and ending.
    FatalError,  // %1 the message
    StartWindowNotLoaded,
    SkinEntryMissing,  // %1 the library's file name, %2 the entry
    // Only one copy runs.
    InstanceNotOnBus,      // %1 the problem
    InstanceUnanswered,    // %1 the problem
    InstanceUnguarded,     // %1 the problem
    InstanceUnguardedBox,  // %1 the problem
    DiagnosticLine,        // %1 the program's name, %2 what is told
    // The command line.
    CommandLineHelp,
    CommandLineUsageError,  // %1 the command's name, %2 the problem
    UnknownOption,          // %1 the option as typed
    OptionNeedsValue,       // %1 the option
    UnexpectedArgument,     // %1 the argument
};

// The text of `id` in the program's language, with `arguments` put in for its
// markers.
std::string Text(TextId id, std::initializer_list<std::string_view> arguments = {});

// The text of `id` as the table holds it, markers and all.
std::string_view Pattern(TextId id);

// Puts `arguments` in for the markers of `pattern` by the rules above.
//   Substitute("%2 %1 %% %3", {"a", "b"})  // "b a % %3"
std::string Substitute(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace velmora::texts
