#include "persist/profile_file.h"

#include "base/atomic_file.h"
#include "persist/profile_encoding.h"

namespace velmora::persist {

std::optional<ProfileDocument> ProfileFile::load() const {
    // Never read what a save would refuse to replace: the next save would be lost.
    if (!base::SaveTargetIsUsersOwn(m_path)) {
        return std::nullopt;
    }
    base::FileContent file = base::ReadWholeFile(m_path, kMaxProfileFileBytes);
    switch (file.status) {
        case base::FileContent::Status::Read:
            if (std::optional<std::string> gbk = ProfileBytesToGbk(std::move(file.bytes))) {
                return ProfileDocument(std::move(*gbk));
            }
            break;
        case base::FileContent::Status::Missing:
            return ProfileDocument();
        case base::FileContent::Status::Failed:
            break;
    }
    return std::nullopt;
}

bool ProfileFile::unreadable() const {
    if (!base::SaveTargetIsUsersOwn(m_path)) {
        return true;
    }
    base::FileContent file = base::ReadWholeFile(m_path, kMaxProfileFileBytes);
    return file.status == base::FileContent::Status::Failed ||
           (file.status == base::FileContent::Status::Read &&
            !ProfileBytesToGbk(std::move(file.bytes)));
}

bool ProfileFile::save(const ProfileDocument& document) const {
    return base::WriteFileAtomically(m_path, document.bytes());
}

std::string ProfileFile::readValue(std::string_view section, std::string_view key) const {
    const auto document = load();
    return document ? document->value(section, key) : std::string();
}

std::vector<std::string> ProfileFile::readSectionNames() const {
    const auto document = load();
    return document ? document->sectionNames() : std::vector<std::string>();
}

bool ProfileFile::writeValue(std::string_view section, std::string_view key,
                             std::string_view value) const {
    auto document = load();
    return document && document->setValue(section, key, value) && save(*document);
}

}  // namespace velmora::persist
