#include "schedule/arming.h"

#include "base/texts.h"
#include "schedule/clock_tick.h"
#include "schedule/target_moment.h"
#include "texts/catalogue.h"

namespace velmora::schedule {

namespace {

constexpr int kExclamation = 48;

using texts::TextId;

ArmingResult Refuse(TextId text, TextId title, bool focusBootHours = false) {
    ArmingResult result;
    result.refusal =
        ArmingRefusal{texts::Text(text), texts::Text(title), kExclamation, focusBootHours};
    return result;
}

// The four texts of a computed moment: its date, and its hour, minute and
// second as plain numbers.
ScheduleTarget TargetOf(base::DateTime moment) {
    return {base::DateTimeToText(base::DateOnly(moment)),
            base::IntToText(base::HourOf(moment)),
            base::IntToText(base::MinuteOf(moment)),
            base::IntToText(base::SecondOf(moment)),
            {}};
}

std::optional<ArmingResult> ArmClockTime(const ArmingInput& in) {
    const base::DateTime today = base::DateOnly(in.lastClockReading);
    if (base::LinearDays(base::ClampDateTime(in.dateBoxValue)) <
        base::LinearDays(base::ClampDateTime(today))) {
        return Refuse(TextId::DateBeforeToday, TextId::ErrorTitle);
    }
    ArmingResult result;
    result.target = {
        base::DateTimeToText(in.dateBoxValue), in.hourText, in.minuteText, in.secondText, {}};
    return result;
}

std::optional<ArmingResult> ArmAfterBoot(const ArmingInput& in) {
    const double hours = base::TextToNumber(in.bootHoursText);
    if (hours - UptimeHours(in.uptimeMs) < -base::kTolerance) {
        return Refuse(TextId::BootHoursBeforeStart, TextId::ErrorTitlePlain, true);
    }
    const double minutes = base::TextToNumber(in.bootMinutesText);
    const base::DateTime boot = BootTime(in.lastClockReading, in.uptimeMs);
    const base::DateTime moment = base::AddToDateTime(boot, base::DateTimeUnit::Minutes,
                                                      base::TruncToInt(hours * 60 + minutes));
    ArmingResult result;
    result.target = TargetOf(moment);
    return result;
}

std::optional<ArmingResult> ArmCountdown(const ArmingInput& in) {
    const double total = (base::TextToNumber(in.countdownHoursText) * 3600 +
                          base::TextToNumber(in.countdownMinutesText) * 60) +
                         base::TextToNumber(in.countdownSecondsText);
    // Whole seconds are counted in 32 bits below: a longer count would wrap
    // round to another length (2^32 + 5 seconds to 5 seconds).
    if (total >= kLongestCountdownSeconds + 1.0) {
        return Refuse(TextId::CountdownTooLong, TextId::ErrorTitle);
    }
    const base::DateTime moment = base::AddToDateTime(
        in.lastClockReading, base::DateTimeUnit::Seconds, base::TruncToInt(total));
    ArmingResult result;
    result.target = TargetOf(moment);
    result.countsElapsedTime = true;
    return result;
}

// A task that runs once and whose moment is not ahead of the clock would sit
// armed forever; say so instead. The texts match the mode's own refusals.
std::optional<ArmingResult> RefuseIfPast(TimingMode mode, const ArmingInput& in,
                                         base::DateTime moment) {
    if (in.repetitionIndex != 0 || SecondsOf(moment) > SecondsOf(in.lastClockReading)) {
        return std::nullopt;
    }
    switch (mode) {
        case TimingMode::ClockTime:
            return Refuse(TextId::TimeBeforeNow, TextId::ErrorTitle);
        case TimingMode::AfterBoot:
            return Refuse(TextId::BootHoursBeforeStart, TextId::ErrorTitlePlain, true);
        case TimingMode::Countdown:
            return Refuse(TextId::CountdownNotPositive, TextId::ErrorTitle);
        case TimingMode::None:
            break;
    }
    return std::nullopt;
}

// The refusals that concern the repetition rather than the time.
std::optional<ArmingResult> RefuseRepetition(const ArmingInput& in) {
    if (in.repetitionIndex < 0 || in.repetitionIndex > 2) {
        return Refuse(TextId::ChooseRepetition, TextId::WarningTitle);
    }
    if (in.repetitionIndex != 0 && in.mode != TimingMode::ClockTime) {
        return Refuse(TextId::RepeatOnlyClockTime, TextId::WarningTitle);
    }
    return std::nullopt;
}

RepeatTask RepeatTaskOf(const ArmingInput& in) {
    return {in.repetitionIndex == 2 ? RepeatKind::Weekly : RepeatKind::Daily,
            base::DateOnly(in.dateBoxValue), base::TruncToInt(base::TextToNumber(in.hourText)),
            base::TruncToInt(base::TextToNumber(in.minuteText)),
            base::TruncToInt(base::TextToNumber(in.secondText))};
}

}  // namespace

ArmingResult Arm(const ArmingInput& input) {
    if (input.mode == TimingMode::None) {
        return Refuse(TextId::NoTimingMode, TextId::PromptTitle);
    }
    if (auto refused = RefuseRepetition(input)) {
        return *refused;
    }
    std::optional<ArmingResult> result;
    switch (input.mode) {
        case TimingMode::ClockTime:
            result = ArmClockTime(input);
            break;
        case TimingMode::AfterBoot:
            result = ArmAfterBoot(input);
            break;
        case TimingMode::Countdown:
            result = ArmCountdown(input);
            break;
        case TimingMode::None:
            break;
    }
    if (result->refusal) {
        return *result;
    }
    const ScheduleTarget& t = result->target;
    result->moment = TargetMoment(t.dateText, t.hourText, t.minuteText, t.secondText);
    if (auto past = RefuseIfPast(input.mode, input, result->moment)) {
        return *past;
    }
    if (input.repetitionIndex != 0) {
        result->repeatTask = RepeatTaskOf(input);
    }
    return *result;
}

}  // namespace velmora::schedule
