#pragma once

// The promises of platform::FilePlaces, one suite for every implementation:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Linux, FilePlacesContract,
//                                  ::testing::Types<FakeFilePlacesWorld, XdgFilePlacesWorld>);
//
// A world W makes its implementation from a user's folder, as the system would give it:
//   static std::unique_ptr<FilePlaces> W::under(std::optional<std::filesystem::path> home);
// with nothing when the system names no folder for the user.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "platform/fake/fake_file_places.h"
#include "platform/file_places.h"
#include "tests/support/test_support.h"

namespace velmora::platform {

struct FakeFilePlacesWorld {
    static std::unique_ptr<FilePlaces> under(std::optional<std::filesystem::path> home) {
        return std::make_unique<FakeFilePlaces>(
            home ? std::optional<std::filesystem::path>(*home / "settings") : std::nullopt);
    }
};

template <typename World>
class FilePlacesContract : public ::testing::Test {
protected:
    // A user's folder with a blank and Chinese in its name, not created yet.
    std::filesystem::path home() const {
        return m_dir.path() / std::filesystem::path(u8"用户 ann");
    }

    velmora::testing::TempDir m_dir;
};

TYPED_TEST_SUITE_P(FilePlacesContract);

TYPED_TEST_P(FilePlacesContract, TheSettingsFolderIsAFullPathInTheUsersFolder) {
    const auto places = TypeParam::under(this->home());
    const std::optional<std::filesystem::path> folder = places->settingsFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->is_absolute()) << *folder;
    const std::filesystem::path home = this->home();
    EXPECT_TRUE(std::mismatch(home.begin(), home.end(), folder->begin(), folder->end()).first ==
                home.end())
        << *folder << " is not in " << home;
    EXPECT_EQ(places->settingsFolder(), folder);
}

TYPED_TEST_P(FilePlacesContract, AskingCreatesNothing) {
    const auto places = TypeParam::under(this->home());
    ASSERT_TRUE(places->settingsFolder().has_value());
    EXPECT_TRUE(velmora::testing::FolderNames(this->m_dir.path()).empty());
}

TYPED_TEST_P(FilePlacesContract, ASettingsFileWrittenThereReadsBack) {
    const auto places = TypeParam::under(this->home());
    const auto folder = places->settingsFolder();
    ASSERT_TRUE(folder.has_value());
    const std::filesystem::path file = *folder / "delp.ini";
    ASSERT_TRUE(base::WriteFileAtomically(file, "[x]\r\nk=1\r\n"));
    EXPECT_EQ(base::ReadWholeFile(file, 100).bytes, "[x]\r\nk=1\r\n");
    EXPECT_EQ(velmora::testing::FolderNames(*folder), std::vector<std::string>{"delp.ini"});
}

TYPED_TEST_P(FilePlacesContract, WithoutAUsersFolderThereIsNoSettingsFolder) {
    EXPECT_EQ(TypeParam::under(std::nullopt)->settingsFolder(), std::nullopt);
}

REGISTER_TYPED_TEST_SUITE_P(FilePlacesContract, TheSettingsFolderIsAFullPathInTheUsersFolder,
                            AskingCreatesNothing, ASettingsFileWrittenThereReadsBack,
                            WithoutAUsersFolderThereIsNoSettingsFolder);

}  // namespace velmora::platform
