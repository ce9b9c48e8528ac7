#include "schedule/arming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/texts.h"
#include "schedule/target_moment.h"

namespace velmora::schedule {
namespace {

constexpr const char* kNoMode = "还未设定任何关机方式！请选择后再尝试！";

// The clock of every case: 2024-01-05 10:00:00, with 2 h 30 min of uptime (the
// machine started at 07:30:00).
ArmingInput At10() {
    ArmingInput in;
    in.lastClockReading = base::MakeDateTime(2024, 1, 5, 10, 0, 0);
    in.uptimeMs = 9'000'000;
    in.dateBoxValue = base::MakeDateTime(2024, 1, 5, 0, 0, 0);
    return in;
}

ArmingInput ClockTime(base::DateTime date, const char* h, const char* m, const char* s,
                      int rep = 0) {
    ArmingInput in = At10();
    in.mode = TimingMode::ClockTime;
    in.dateBoxValue = date;
    in.hourText = h;
    in.minuteText = m;
    in.secondText = s;
    in.repetitionIndex = rep;
    return in;
}

ArmingInput AfterBoot(const char* h, const char* m, int rep = 0) {
    ArmingInput in = At10();
    in.mode = TimingMode::AfterBoot;
    in.bootHoursText = h;
    in.bootMinutesText = m;
    in.repetitionIndex = rep;
    return in;
}

ArmingInput Countdown(const char* h, const char* m, const char* s, int rep = 0) {
    ArmingInput in = At10();
    in.mode = TimingMode::Countdown;
    in.countdownHoursText = h;
    in.countdownMinutesText = m;
    in.countdownSecondsText = s;
    in.repetitionIndex = rep;
    return in;
}

const base::DateTime kToday = base::MakeDateTime(2024, 1, 5, 0, 0, 0);
const base::DateTime kTomorrow = base::MakeDateTime(2024, 1, 6, 0, 0, 0);
const base::DateTime kYesterday = base::MakeDateTime(2024, 1, 4, 0, 0, 0);

TEST(Arm, RefusesInTheFixedOrderWithTheFixedTexts) {
    const struct {
        const char* name;
        ArmingInput input;
        const char* text;
        const char* title;
        bool focusBootHours;
    } kCases[] = {
        {"no mode", At10(), kNoMode, "提示框", false},
        {"no mode, with a repetition",
         [] {
             ArmingInput in = At10();
             in.repetitionIndex = 1;
             return in;
         }(),
         kNoMode, "提示框", false},
        // A repeating task is a time of day: hours after boot or a countdown would repeat at
        // a time the user never typed.
        {"daily after boot", AfterBoot("3", "0", 1), "每日或每周执行只能用于定时关机", "警告框！",
         false},
        {"weekly countdown", Countdown("0", "10", "0", 2), "每日或每周执行只能用于定时关机",
         "警告框！", false},
        {"daily after boot with hours below the uptime", AfterBoot("1", "0", 1),
         "每日或每周执行只能用于定时关机", "警告框！", false},
        {"no repetition selected, before the date", ClockTime(kYesterday, "9", "0", "0", -1),
         "请选择执行次数！", "警告框！", false},
        {"date before today, even with a zero hour", ClockTime(kYesterday, "0", "0", "30"),
         "日期不能小于当前日期", "错误提示！", false},
        {"once, half past midnight passed today", ClockTime(kToday, "0", "30", "0"),
         "时间不能小于当前时间", "错误提示！", false},
        {"after boot below the whole hours of uptime", AfterBoot("1", "0"),
         "开机后小时不得小于启动时间", "错误提示", true},
        // A task that runs once must lie ahead of the clock, or it never fires.
        {"once, clock time passed today", ClockTime(kToday, "9", "59", "59"),
         "时间不能小于当前时间", "错误提示！", false},
        {"once, clock time is this very second", ClockTime(kToday, "10", "0", "0"),
         "时间不能小于当前时间", "错误提示！", false},
        {"once, after boot in the past within the hour", AfterBoot("2", "0"),
         "开机后小时不得小于启动时间", "错误提示", true},
        {"once, countdown of nothing", Countdown("", "", ""), "倒计时时间必须大于0", "错误提示！",
         false},
        {"once, negative countdown", Countdown("0", "-5", "0"), "倒计时时间必须大于0", "错误提示！",
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ArmingResult result = Arm(c.input);
        ASSERT_TRUE(result.refusal.has_value());
        EXPECT_EQ(result.refusal->text, c.text);
        EXPECT_EQ(result.refusal->title, c.title);
        EXPECT_EQ(result.refusal->style, 48);
        EXPECT_EQ(result.refusal->focusBootHours, c.focusBootHours);
    }
}

TEST(Arm, TargetsOfTheThreeModes) {
    const struct {
        const char* name;
        ArmingInput input;
        ScheduleTarget target;
        base::DateTime moment;
    } kCases[] = {
        {"clock time keeps the texts as typed",
         ClockTime(kTomorrow, "09", "05", "07"),
         {"2024年1月6日", "09", "05", "07", ""},
         base::MakeDateTime(2024, 1, 6, 9, 5, 7)},
        {"12:00:00 passes the minute check",
         ClockTime(kTomorrow, "12", "0", "0"),
         {"2024年1月6日", "12", "0", "0", ""},
         base::MakeDateTime(2024, 1, 6, 12, 0, 0)},
        // Midnight's hour is an hour like the others.
        {"hour 0 is the first hour of the day",
         ClockTime(kTomorrow, "0", "53", "0"),
         {"2024年1月6日", "0", "53", "0", ""},
         base::MakeDateTime(2024, 1, 6, 0, 53, 0)},
        {"00:00:00 is midnight at the start of the day",
         ClockTime(kTomorrow, "00", "00", "00"),
         {"2024年1月6日", "00", "00", "00", ""},
         kTomorrow},
        {"a minute of 0 with a second",
         ClockTime(kTomorrow, "12", "0", "30"),
         {"2024年1月6日", "12", "0", "30", ""},
         base::MakeDateTime(2024, 1, 6, 12, 0, 30)},
        {"hour 24 is midnight at the end of the day",
         ClockTime(kToday, "24", "0", "0"),
         {"2024年1月5日", "24", "0", "0", ""},
         kTomorrow},
        {"a date box carrying a time of day",
         ClockTime(kToday + 0.5, "23", "1", "0"),
         {"2024年1月5日12时", "23", "1", "0", ""},
         base::MakeDateTime(2024, 1, 5, 23, 1, 0)},
        {"after boot counts from the start of the machine",
         AfterBoot("3", "15"),
         {"2024年1月5日", "10", "45", "0", ""},
         base::MakeDateTime(2024, 1, 5, 10, 45, 0)},
        {"after boot accepts minutes above 59",
         AfterBoot("2", "90"),
         {"2024年1月5日", "11", "0", "0", ""},
         base::MakeDateTime(2024, 1, 5, 11, 0, 0)},
        {"countdown from the last clock reading",
         Countdown("0", "10", "0"),
         {"2024年1月5日", "10", "10", "0", ""},
         base::MakeDateTime(2024, 1, 5, 10, 10, 0)},
        {"countdown values are not limited",
         Countdown("1", "90", "90"),
         {"2024年1月5日", "12", "31", "30", ""},
         base::MakeDateTime(2024, 1, 5, 12, 31, 30)},
        {"countdown of one second",
         Countdown("", "", "1"),
         {"2024年1月5日", "10", "0", "1", ""},
         base::MakeDateTime(2024, 1, 5, 10, 0, 1)},
        {"countdown across midnight",
         Countdown("14", "0", "0"),
         {"2024年1月6日", "0", "0", "0", ""},
         kTomorrow},
        // A repeating task is not refused for a time that has passed today: it
        // fires tomorrow.
        {"daily time passed today",
         ClockTime(kToday, "9", "0", "0", 1),
         {"2024年1月5日", "9", "0", "0", ""},
         base::MakeDateTime(2024, 1, 5, 9, 0, 0)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ArmingResult result = Arm(c.input);
        ASSERT_FALSE(result.refusal.has_value()) << result.refusal->text;
        EXPECT_EQ(result.target.dateText, c.target.dateText);
        EXPECT_EQ(result.target.hourText, c.target.hourText);
        EXPECT_EQ(result.target.minuteText, c.target.minuteText);
        EXPECT_EQ(result.target.secondText, c.target.secondText);
        EXPECT_EQ(SecondsOf(result.moment), SecondsOf(c.moment));
    }
}

// The boxes take any count of digits: a countdown is refused as too long from
// 2^31 seconds on, never wrapped round to another length or told as zero.
TEST(Arm, ACountdownTooLongIsToldSoAndEveryShorterOneArms) {
    const struct {
        const char* name;
        ArmingInput input;
        std::optional<std::int64_t> seconds;  // nothing: refused as too long
    } kCases[] = {
        {"2^31 - 1 seconds", Countdown("596523", "14", "7"), 2147483647},
        {"2^31 seconds", Countdown("596523", "14", "8"), std::nullopt},
        {"2^32 + 5 seconds", Countdown("", "", "4294967301"), std::nullopt},
        {"a hundred years of hours", Countdown("876600", "0", "0"), std::nullopt},
        {"24 hours 59 minutes 59 seconds", Countdown("24", "59", "59"), 24 * 3600 + 59 * 60 + 59},
        {"999 999 minutes", Countdown("", "999999", ""), 999999 * 60},
    };
    const base::DateTime now = At10().lastClockReading;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ArmingResult result = Arm(c.input);
        if (!c.seconds) {
            ASSERT_TRUE(result.refusal.has_value());
            EXPECT_EQ(result.refusal->text, "倒计时时间过长");
            EXPECT_EQ(result.refusal->title, "错误提示！");
            continue;
        }
        ASSERT_FALSE(result.refusal.has_value()) << result.refusal->text;
        EXPECT_EQ(SecondsOf(result.moment) - SecondsOf(now), *c.seconds);
        EXPECT_EQ(SecondsOf(TargetMoment(result.target.dateText, result.target.hourText,
                                         result.target.minuteText, result.target.secondText)),
                  SecondsOf(result.moment));
    }
}

TEST(Arm, AfterBootComparesWholeHoursOnly) {
    // 2 h 30 min of uptime: 2 hours passes the hours check, 1 hour does not,
    // though both targets lie ahead of the clock.
    EXPECT_FALSE(Arm(AfterBoot("2", "45")).refusal.has_value());
    const ArmingResult oneHour = Arm(AfterBoot("1", "150"));
    ASSERT_TRUE(oneHour.refusal.has_value());
    EXPECT_EQ(oneHour.refusal->text, "开机后小时不得小于启动时间");
}

TEST(Arm, ARepeatingTaskIsTheDayAndTimeTyped) {
    const struct {
        const char* name;
        ArmingInput input;
        std::optional<RepeatTask> expected;
    } kCases[] = {
        {"once: no repeating task", ClockTime(kTomorrow, "22", "30", "0"), std::nullopt},
        {"daily", ClockTime(kToday, "22", "30", "0", 1),
         RepeatTask{RepeatKind::Daily, kToday, 22, 30, 0}},
        // The date box's time of day is dropped; texts as typed are read as numbers.
        {"weekly", ClockTime(kToday + 0.5, "09", "05", "", 2),
         RepeatTask{RepeatKind::Weekly, kToday, 9, 5, 0}},
        {"daily at half past midnight", ClockTime(kToday, "0", "30", "0", 1),
         RepeatTask{RepeatKind::Daily, kToday, 0, 30, 0}},
        {"daily at 24", ClockTime(kTomorrow, "24", "0", "0", 1),
         RepeatTask{RepeatKind::Daily, kTomorrow, 24, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ArmingResult result = Arm(c.input);
        ASSERT_FALSE(result.refusal.has_value()) << result.refusal->text;
        EXPECT_EQ(result.repeatTask, c.expected);
    }
}

TEST(TargetMoment, ReadsTheTextsAsNumbers) {
    const struct {
        const char* date;
        const char* h;
        const char* m;
        const char* s;
        base::DateTime expected;
    } kCases[] = {
        // These join to the same text "2024年1月5日1150" but are different moments.
        {"2024年1月5日", "1", "15", "0", base::MakeDateTime(2024, 1, 5, 1, 15, 0)},
        {"2024年1月5日", "11", "5", "0", base::MakeDateTime(2024, 1, 5, 11, 5, 0)},
        {"2024年1月5日", "05", "05", "05", base::MakeDateTime(2024, 1, 5, 5, 5, 5)},
        {"2024年1月5日", "24", "0", "0", base::MakeDateTime(2024, 1, 6, 0, 0, 0)},
        {"2024年12月31日", "24", "30", "0", base::MakeDateTime(2025, 1, 1, 0, 30, 0)},
        {"2024年1月5日", "0.5", "", "", base::MakeDateTime(2024, 1, 5, 0, 0, 0)},
        {"2024年1月5日", "12", "75", "0", base::MakeDateTime(2024, 1, 5, 12, 59, 0)},
        {"not a date", "12", "0", "0", base::MakeDateTime(100, 1, 1, 12, 0, 0)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.h + ":" + c.m + ":" + c.s);
        EXPECT_EQ(SecondsOf(TargetMoment(c.date, c.h, c.m, c.s)), SecondsOf(c.expected));
    }
}

}  // namespace
}  // namespace velmora::schedule
