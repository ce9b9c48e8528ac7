#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/repeat_task.h"

namespace velmora::persist {

// What the user did to single occurrences of the daily or weekly task (取消本次 skips one,
// 推迟5分钟 puts one off), kept in a small UTF-8 file of our own beside the settings file so
// that a restart of the program before the occurrence's time honours it. delp.ini keeps its
// slots as they are.
//
// Moments are whole seconds on schedule::SecondsOf's scale (local civil time). The file
// names the task its changes belong to: changes of another task (the one armed before, a
// record edited since) are not read. It is bounded: at most kMaxOccurrenceChanges changes,
// and a file larger than kOccurrenceFileMaxBytes is not read.
//
//   velmora occurrences 1
//   task daily 3923596800 22 30 0
//   skip 3923677800
//   move 3923764200 3923764500
struct OccurrenceChange {
    std::int64_t regular = 0;             // the second the task's own time gives it
    std::optional<std::int64_t> movedTo;  // put off to; empty: skipped
    bool operator==(const OccurrenceChange&) const = default;
};

inline constexpr std::size_t kMaxOccurrenceChanges = 32;
inline constexpr std::size_t kOccurrenceFileMaxBytes = 4096;

// The file beside the settings file: "velmora-occurrences.txt" in its folder.
std::filesystem::path OccurrenceChangesPath(const std::filesystem::path& settingsPath);

// The file's text for the task and its changes (the first kMaxOccurrenceChanges of them).
std::string FormatOccurrenceChanges(const schedule::RepeatTask& task,
                                    std::span<const OccurrenceChange> changes);

// The changes the text holds for `task`: none when the text names another task, is not of
// this format, or has no task line. Lines that cannot be read are left out; so are those
// beyond kMaxOccurrenceChanges.
std::vector<OccurrenceChange> ParseOccurrenceChanges(std::string_view text,
                                                     const schedule::RepeatTask& task);

// Reads the file at `path` for `task`; nothing when it is missing, unreadable or too large.
std::vector<OccurrenceChange> LoadOccurrenceChanges(const std::filesystem::path& path,
                                                    const schedule::RepeatTask& task);

// Replaces the file atomically with the task's changes; with no changes, removes it. False
// when the file could not be written or removed.
bool SaveOccurrenceChanges(const std::filesystem::path& path, const schedule::RepeatTask& task,
                           std::span<const OccurrenceChange> changes);

// Removes the file: the task it was about was cancelled or replaced.
bool ClearOccurrenceChanges(const std::filesystem::path& path);

}  // namespace velmora::persist
