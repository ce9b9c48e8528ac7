#pragma once

#include <string>

#include "persist/profile_file.h"

namespace velmora::persist {

// What each case checks of a settings path that holds something that cannot be read: no
// value, no names, and a write that is refused.
inline std::string checkUnreadable(const ProfileFile& file) {
    if (file.load().has_value()) {
        return "load() gave a document";
    }
    if (!file.readValue("配置1", "配置").empty() || !file.readSectionNames().empty()) {
        return "something was read";
    }
    if (file.writeValue("配置1", "配置", "8")) {
        return "the write went through";
    }
    return {};
}

}  // namespace velmora::persist
