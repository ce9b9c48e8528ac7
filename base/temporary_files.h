#pragma once

// The temporary files of the atomic saves (atomic_file.cpp, atomic_file_windows.cpp): their
// name rule, in one place for both systems, and what the sweep of stale ones asks of each
// system. Internal to base/.

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::base {

// ".delp.ini.tmp-<pid>-<n>" for the file "delp.ini": hidden, and not ending like the file
// itself, so that nothing that scans the folder for *.ini or *.desktop files takes a
// half-written one. <pid> is the saving process's id and <n> its own count of saves, both in
// decimal.
template <typename Char>
std::basic_string<Char> TemporaryFileName(std::basic_string_view<Char> fileName, unsigned long pid,
                                          unsigned long n) {
    const auto widen = [](std::string_view ascii) {
        return std::basic_string<Char>(ascii.begin(), ascii.end());
    };
    return widen(".") + std::basic_string<Char>(fileName) + widen(".tmp-") +
           widen(std::to_string(pid)) + widen("-") + widen(std::to_string(n));
}

// The <pid> of `name` when TemporaryFileName(fileName, <pid>, <n>) made it, for some <n>;
// nothing for every other name (another file's, no digits, anything after the count).
template <typename Char>
std::optional<unsigned long> TemporaryFileOwner(std::basic_string_view<Char> name,
                                                std::basic_string_view<Char> fileName) {
    const std::basic_string<Char> prefix = TemporaryFileName(fileName, 0, 0);
    // ".<file>.tmp-" is the prefix less its "0-0".
    const std::basic_string_view<Char> head(prefix.data(), prefix.size() - 3);
    if (fileName.empty() || !name.starts_with(head)) {
        return std::nullopt;
    }
    name.remove_prefix(head.size());
    // Only ASCII digits; narrowed for from_chars.
    std::string rest;
    for (const Char c : name) {
        if (!(c == Char('-') || (c >= Char('0') && c <= Char('9')))) {
            return std::nullopt;
        }
        rest.push_back(static_cast<char>(c));
    }
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() ||
        rest.find('-', dash + 1) != std::string::npos) {
        return std::nullopt;
    }
    unsigned long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (error != std::errc() || end != rest.data() + dash) {
        return std::nullopt;
    }
    return pid;
}

// Per system (atomic_file.cpp, atomic_file_windows.cpp):

// The file a save of `path` replaces; its temporary files lie beside it.
std::filesystem::path SaveTarget(const std::filesystem::path& path);

// Whether the process `pid` may still run: false only when the system says no such process
// exists (or it has ended), so that a save under way is never disturbed.
bool ProcessMayRun(unsigned long pid);

}  // namespace velmora::base
