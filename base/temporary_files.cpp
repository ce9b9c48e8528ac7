#include <system_error>

#include "base/atomic_file.h"
#include "base/temporary_files.h"

namespace velmora::base {

int RemoveStaleTemporaryFiles(const std::filesystem::path& path) {
    // Never through another user's link: it would choose the folder we remove files from.
    if (!SaveTargetIsUsersOwn(path)) {
        return 0;
    }
    const std::filesystem::path target = SaveTarget(path);
    if (!target.has_filename()) {
        return 0;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    using Char = std::filesystem::path::value_type;
    const std::basic_string<Char> fileName = target.filename().native();
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::basic_string<Char> name = entry->path().filename().native();
        const std::optional<unsigned long> owner =
            TemporaryFileOwner<Char>(name, std::basic_string_view<Char>(fileName));
        if (!owner || ProcessMayRun(*owner)) {
            continue;
        }
        // A file only: a folder or a link of that name is nothing a save of ours left.
        std::error_code ignored;
        if (std::filesystem::symlink_status(entry->path(), ignored).type() ==
                std::filesystem::file_type::regular &&
            std::filesystem::remove(entry->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace velmora::base
