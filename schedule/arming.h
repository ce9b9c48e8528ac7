#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "schedule/repeat_task.h"
#include "schedule/schedule_target.h"

namespace velmora::schedule {

// Which of the three timing modes the radio buttons chose.
enum class TimingMode { None, ClockTime, AfterBoot, Countdown };

// What the start button reads: the chosen mode, the boxes of all three modes,
// the repetition (0 once, 1 daily, 2 weekly), and the clock as the last tick
// saw it. Box texts are taken exactly as typed.
struct ArmingInput {
    TimingMode mode = TimingMode::None;
    base::DateTime dateBoxValue = 0.0;
    std::string hourText;
    std::string minuteText;
    std::string secondText;
    std::string bootHoursText;
    std::string bootMinutesText;
    std::string countdownHoursText;
    std::string countdownMinutesText;
    std::string countdownSecondsText;
    int repetitionIndex = 0;
    base::DateTime lastClockReading = 0.0;
    std::uint32_t uptimeMs = 0;
};

// A refusal, shown in a message box; nothing of the schedule changes.
struct ArmingRefusal {
    std::string text;
    std::string title;
    int style = 48;
    bool focusBootHours = false;  // move the focus to the after-boot hours box afterwards
};

// Either a refusal, or the target to store and the moment it stands for.
struct ArmingResult {
    std::optional<ArmingRefusal> refusal;
    ScheduleTarget target;        // date, hour, minute and second texts; joinedText left empty
    base::DateTime moment = 0.0;  // TargetMoment of the target's texts
    // A countdown counts elapsed time: it fires when its length has passed,
    // whatever happens to the wall clock meanwhile, and its texts and moment
    // are only the wall-clock estimate of that.
    bool countsElapsedTime = false;
    // For a daily or weekly task: what the repeat watcher is to watch, and
    // what the settings file records for the next start.
    std::optional<RepeatTask> repeatTask;
};

// The longest countdown that arms: 2^31 - 1 seconds.
inline constexpr double kLongestCountdownSeconds = 2147483647.0;

// Validates in a fixed order and reports the first failure:
//   no mode            "还未设定任何关机方式！请选择后再尝试！" / "提示框"
//   no repetition      "请选择执行次数！" / "警告框！" (an index outside 0 to 2)
//   daily or weekly with another mode than clock time
//                      "每日或每周执行只能用于定时关机" / "警告框！": a repeating
//                      task is a time of day; hours after boot or a countdown
//                      would repeat at a time the user never typed
//   clock time         date before today (hour 0 is midnight's hour, 12:00:30 a
//                      time like any other)
//   after boot         hours below the whole hours of uptime
//   countdown          more than kLongestCountdownSeconds in all: "倒计时时间过长"
//                      / "错误提示！" (about 68 years; the boxes take any count
//                      of digits)
// then, for a task that runs once, a target that is not after lastClockReading
// (it could never fire). A repeating task is never refused for its time: a
// daily time that has passed today fires tomorrow.
//
// Targets: clock time takes the date box and the three texts as typed; after
// boot counts hours and minutes from the boot time (lastClockReading minus the
// uptime's whole seconds); the countdown counts from lastClockReading, and its
// watcher holds it on the boot clock (countsElapsedTime).
ArmingResult Arm(const ArmingInput& input);

}  // namespace velmora::schedule
