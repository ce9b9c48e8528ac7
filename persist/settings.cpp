#include "persist/settings.h"

#include <algorithm>

#include "base/texts.h"
#include "persist/gbk.h"

namespace velmora::persist {

namespace {

using base::BoolToText;
using base::DateTimeToText;
using base::IntToText;

constexpr std::string_view kTicked = "真";

struct SlotWrite {
    int slot;
    std::string value;
};

// The number of section names that fit whole in the name list, as the list would be filled
// by the profile service: each name in GBK and its zero byte, one more zero byte at the end.
std::size_t CountedSections(const std::vector<std::string>& names) {
    std::size_t used = 1;  // the list's closing zero byte
    std::size_t counted = 0;
    for (const std::string& name : names) {
        used += Utf8ToGbk(name).size() + 1;
        if (used > kSectionNameListBytes) {
            break;
        }
        ++counted;
    }
    return counted;
}

void AppendSlotsOneToFifteen(std::vector<SlotWrite>& writes, const SettingsForm& form) {
    writes.push_back({1, IntToText(form.skinNumber)});
    writes.push_back({2, IntToText(form.repetition)});
    writes.push_back({3, IntToText(form.action)});
    writes.push_back({4, BoolToText(form.warningTicked)});
    writes.push_back({5, form.warningSeconds});
    writes.push_back({6, form.targetText});
    writes.push_back({7, DateTimeToText(form.date)});
    writes.push_back({8, form.hour});
    writes.push_back({9, form.minute});
    writes.push_back({10, form.second});
    writes.push_back({11, form.bootHours});
    writes.push_back({12, form.bootMinutes});
    writes.push_back({13, form.countdownHours});
    writes.push_back({14, form.countdownMinutes});
    writes.push_back({15, form.countdownSeconds});
}

void AppendRepeatRecord(std::vector<SlotWrite>& writes, const schedule::RepeatTask& task) {
    writes.push_back({16, DateTimeToText(task.date)});
    writes.push_back({17, IntToText(task.hour)});
    writes.push_back({18, IntToText(task.minute)});
    writes.push_back({19, IntToText(task.second)});
}

void AppendMarkers(std::vector<SlotWrite>& writes, std::optional<schedule::RepeatKind> kind) {
    writes.push_back({20, kind == schedule::RepeatKind::Daily ? "1" : "0"});
    writes.push_back({21, kind == schedule::RepeatKind::Weekly ? "2" : "0"});
}

// Texts are zero-terminated wherever they go to the file.
std::string_view UpToZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

bool Write(const ProfileFile& file, const std::vector<SlotWrite>& writes) {
    std::optional<ProfileDocument> document = file.load();
    if (!document) {
        // Something is there that cannot be read: writing would lose it.
        return false;
    }
    for (const SlotWrite& write : writes) {
        // A refused value leaves the slot as the file holds it, as a refused single write
        // would; the other writes still go in.
        static_cast<void>(document->setValue(SettingsSectionName(write.slot), kSettingsKey,
                                             UpToZero(write.value)));
    }
    return file.save(*document);
}

}  // namespace

std::string SettingsSectionName(int slot) {
    return std::string(kSettingsKey) + IntToText(slot);
}

const std::string& SlotText(const std::vector<std::string>& slotTexts, int slot) {
    static const std::string kEmpty;
    if (slot < 1 || static_cast<std::size_t>(slot) > slotTexts.size()) {
        return kEmpty;
    }
    return slotTexts[static_cast<std::size_t>(slot) - 1];
}

std::optional<std::vector<std::string>> LoadSettings(const ProfileFile& file) {
    const std::optional<ProfileDocument> document = file.load();
    if (!document || document->value(SettingsSectionName(1), kSettingsKey).empty()) {
        return std::nullopt;
    }
    const std::size_t count =
        std::max(CountedSections(document->sectionNames(kSectionNameListBytes)),
                 std::size_t{kSettingsSlotCount});
    std::vector<std::string> slotTexts;
    slotTexts.reserve(count);
    for (std::size_t slot = 1; slot <= count; ++slot) {
        slotTexts.push_back(
            document->value(SettingsSectionName(static_cast<int>(slot)), kSettingsKey));
    }
    return slotTexts;
}

SettingsForm SettingsFormFromSlots(const std::vector<std::string>& slotTexts) {
    const auto slot = [&slotTexts](int number) -> const std::string& {
        return SlotText(slotTexts, number);
    };
    SettingsForm form;
    form.skinNumber = base::TruncToInt(base::TextToNumber(slot(1)));
    form.repetition = base::TextToInt(slot(2));
    form.action = base::TextToInt(slot(3));
    form.warningTicked = slot(4) == kTicked;
    form.warningSeconds = slot(5);
    form.targetText = slot(6);
    form.date = base::TextToDateTime(slot(7));
    form.hour = slot(8);
    form.minute = slot(9);
    form.second = slot(10);
    form.bootHours = slot(11);
    form.bootMinutes = slot(12);
    form.countdownHours = slot(13);
    form.countdownMinutes = slot(14);
    form.countdownSeconds = slot(15);
    return form;
}

bool SaveSettings(const ProfileFile& file, const SettingsForm& form) {
    std::vector<SlotWrite> writes;
    AppendSlotsOneToFifteen(writes, form);
    return Write(file, writes);
}

bool SaveRepeatingTask(const ProfileFile& file, const SettingsForm& form,
                       const schedule::RepeatTask& task) {
    std::vector<SlotWrite> writes;
    AppendSlotsOneToFifteen(writes, form);
    AppendRepeatRecord(writes, task);
    AppendMarkers(writes, task.kind);
    return Write(file, writes);
}

bool ClearRepeatingTask(const ProfileFile& file) {
    std::vector<SlotWrite> writes;
    AppendMarkers(writes, std::nullopt);
    return Write(file, writes);
}

std::optional<schedule::RepeatKind> RecordedRepeatKind(const std::vector<std::string>& slotTexts) {
    const auto reads = [&slotTexts](int slot, double value) {
        return base::AbsoluteValue(base::TextToNumber(SlotText(slotTexts, slot)) - value) <=
               base::kTolerance;
    };
    if (reads(21, 2)) {
        return schedule::RepeatKind::Weekly;
    }
    if (reads(20, 1)) {
        return schedule::RepeatKind::Daily;
    }
    return std::nullopt;
}

std::optional<schedule::RepeatTask> RecordedRepeatTask(const std::vector<std::string>& slotTexts) {
    const std::optional<schedule::RepeatKind> kind = RecordedRepeatKind(slotTexts);
    if (!kind) {
        return std::nullopt;
    }
    const base::DateTime date = base::TextToDateTime(SlotText(slotTexts, 16));
    const auto hour = base::TextToWholeNumber(SlotText(slotTexts, 17));
    const auto minute = base::TextToWholeNumber(SlotText(slotTexts, 18));
    const auto second = base::TextToWholeNumber(SlotText(slotTexts, 19));
    if (date == base::kMinDateTime || !hour || !minute || !second) {
        return std::nullopt;
    }
    return schedule::RepeatTask{*kind, base::DateOnly(date), *hour, *minute, *second};
}

}  // namespace velmora::persist
