#include "persist/occurrence_changes.h"

#include <charconv>
#include <system_error>

#include "base/atomic_file.h"
#include "schedule/target_moment.h"

namespace velmora::persist {

namespace {

// A line format of a handful of numbers: a parser of our own is shorter than tying in a
// library for it.
constexpr std::string_view kHeader = "velmora occurrences 1";

std::string KindName(schedule::RepeatKind kind) {
    return kind == schedule::RepeatKind::Weekly ? "weekly" : "daily";
}

std::string TaskLine(const schedule::RepeatTask& task) {
    return "task " + KindName(task.kind) + " " + std::to_string(schedule::SecondsOf(task.date)) +
           " " + std::to_string(task.hour) + " " + std::to_string(task.minute) + " " +
           std::to_string(task.second);
}

// The words of a line separated by single blanks; a trailing carriage return goes.
std::vector<std::string_view> Words(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        words.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos) {
            break;
        }
        line.remove_prefix(blank + 1);
    }
    return words;
}

std::optional<std::int64_t> Number(std::string_view word) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::filesystem::path OccurrenceChangesPath(const std::filesystem::path& settingsPath) {
    return settingsPath.parent_path() / "velmora-occurrences.txt";
}

std::string FormatOccurrenceChanges(const schedule::RepeatTask& task,
                                    std::span<const OccurrenceChange> changes) {
    std::string text = std::string(kHeader) + "\n" + TaskLine(task) + "\n";
    std::size_t written = 0;
    for (const OccurrenceChange& change : changes) {
        if (written++ == kMaxOccurrenceChanges) {
            break;
        }
        text += change.movedTo ? "move " + std::to_string(change.regular) + " " +
                                     std::to_string(*change.movedTo)
                               : "skip " + std::to_string(change.regular);
        text += "\n";
    }
    return text;
}

std::vector<OccurrenceChange> ParseOccurrenceChanges(std::string_view text,
                                                     const schedule::RepeatTask& task) {
    std::vector<OccurrenceChange> changes;
    bool header = false;
    bool ours = false;
    const std::string taskLine = TaskLine(task);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!header) {
            if (line != kHeader) {
                return {};
            }
            header = true;
            continue;
        }
        if (line.starts_with("task ")) {
            ours = line == taskLine;
            continue;
        }
        if (!ours || changes.size() == kMaxOccurrenceChanges) {
            continue;
        }
        const std::vector<std::string_view> words = Words(line);
        if (words.size() == 2 && words[0] == "skip") {
            if (const auto regular = Number(words[1])) {
                changes.push_back({*regular, std::nullopt});
            }
        } else if (words.size() == 3 && words[0] == "move") {
            const auto regular = Number(words[1]);
            const auto moved = Number(words[2]);
            if (regular && moved) {
                changes.push_back({*regular, *moved});
            }
        }
    }
    return changes;
}

std::vector<OccurrenceChange> LoadOccurrenceChanges(const std::filesystem::path& path,
                                                    const schedule::RepeatTask& task) {
    const base::FileContent content = base::ReadWholeFile(path, kOccurrenceFileMaxBytes);
    if (content.status != base::FileContent::Status::Read) {
        return {};
    }
    return ParseOccurrenceChanges(content.bytes, task);
}

bool SaveOccurrenceChanges(const std::filesystem::path& path, const schedule::RepeatTask& task,
                           std::span<const OccurrenceChange> changes) {
    if (changes.empty()) {
        return ClearOccurrenceChanges(path);
    }
    return base::WriteFileAtomically(path, FormatOccurrenceChanges(task, changes));
}

bool ClearOccurrenceChanges(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
}

}  // namespace velmora::persist
