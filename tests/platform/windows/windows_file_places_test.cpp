// Where the program keeps its files on Windows: the contract of tests/contract, the system's
// own folders, and carrying an older installation's settings over.
#include "platform/windows/windows_file_places.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/contract/file_places_contract.h"
#include "tests/support/test_support.h"
#include "tests/support/windows_test_support.h"

namespace velmora::platform {
namespace {

using velmora::testing::FolderNames;
using velmora::testing::ReadBytes;
using velmora::testing::TempDir;
using velmora::testing::WriteBytes;
using velmora::windows_testing::FileHolder;

// The places of a user whose profile is `home`, laid out as Windows lays it out.
WindowsFilePlaces placesUnder(const std::filesystem::path& home) {
    // The three folders go in the order roaming application data, local application data, then the
    // Windows folder, the same order the other tests pass them in by hand.
    return WindowsFilePlaces(home / "AppData" / "Roaming", home / "AppData" / "Local",
                             home / "Windows");
}

// The real places as the contract suite builds them: a home gives the usual profile layout under
// it, and no home gives places that know none of the three folders.
struct WindowsFilePlacesWorld {
    static std::unique_ptr<FilePlaces> under(std::optional<std::filesystem::path> home) {
        if (!home) {
            return std::make_unique<WindowsFilePlaces>(std::nullopt, std::nullopt, std::nullopt);
        }
        return std::make_unique<WindowsFilePlaces>(placesUnder(*home));
    }
};

using WindowsPlaces = ::testing::Types<FakeFilePlacesWorld, WindowsFilePlacesWorld>;
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, FilePlacesContract, WindowsPlaces);

// GetEnvironmentVariableW returns 0 for a missing variable and, when the value does not fit, a
// count at least the buffer's size; both cases give an empty path, which the test's assertions
// then catch.
std::filesystem::path environmentFolder(const wchar_t* name) {
    wchar_t buffer[32768];
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 32768);
    return length > 0 && length < 32768 ? std::filesystem::path(std::wstring(buffer, length))
                                        : std::filesystem::path();
}

TEST(WindowsFilePlaces, KeepsTheSettingsInVelmoraUnderTheRoamingApplicationData) {
    const std::filesystem::path roaming = environmentFolder(L"APPDATA");
    const std::filesystem::path local = environmentFolder(L"LOCALAPPDATA");
    const std::filesystem::path windows = environmentFolder(L"windir");
    ASSERT_FALSE(roaming.empty());
    ASSERT_FALSE(local.empty());
    ASSERT_FALSE(windows.empty());

    // Built from the running system, so its answers must agree with the same three variables read
    // straight from the environment.
    const WindowsFilePlaces places = WindowsFilePlaces::fromSystem();
    EXPECT_EQ(places.settingsFolder(), roaming / "Velmora");
    // relative_path drops the root, so a Windows folder of C:\Windows is looked for first as
    // VirtualStore\Windows under the local folder, and then as itself.
    EXPECT_EQ(places.formerSettingsFolders(),
              (std::vector<std::filesystem::path>{local / "VirtualStore" / windows.relative_path(),
                                                  windows}));
}

TEST(WindowsFilePlaces, LooksForFormerSettingsInTheVirtualStoreFirst) {
    const WindowsFilePlaces places(L"D:\\Users\\ann\\AppData\\Roaming",
                                   L"D:\\Users\\ann\\AppData\\Local", L"E:\\WINNT");
    EXPECT_EQ(places.settingsFolder(),
              std::filesystem::path(L"D:\\Users\\ann\\AppData\\Roaming\\Velmora"));
    EXPECT_EQ(places.formerSettingsFolders(),
              (std::vector<std::filesystem::path>{
                  L"D:\\Users\\ann\\AppData\\Local\\VirtualStore\\WINNT", L"E:\\WINNT"}));

    // Without a local folder there is no virtual store to look in, so only the Windows folder is
    // left.
    const WindowsFilePlaces withoutLocal(L"D:\\Roaming", std::nullopt, L"C:\\Windows");
    EXPECT_EQ(withoutLocal.formerSettingsFolders(),
              std::vector<std::filesystem::path>{L"C:\\Windows"});
    // Without a Windows folder there is no path for the store to mirror either, so the list is
    // empty even though a local folder is known.
    const WindowsFilePlaces withoutWindows(L"D:\\Roaming", L"D:\\Local", std::nullopt);
    EXPECT_TRUE(withoutWindows.formerSettingsFolders().empty());
}

// A user's profile in a temporary folder, with the files that are there at the first start.
struct Profile {
    TempDir dir;
    // This initialiser reads dir, so dir must stay declared above places.
    WindowsFilePlaces places = placesUnder(dir.path());

    std::filesystem::path newFile() const {
        return dir / "AppData" / "Roaming" / "Velmora" / "delp.ini";
    }
    std::filesystem::path windowsFile() const { return dir / "Windows" / "delp.ini"; }
    // The virtual store mirrors the Windows folder's whole path, less the drive.
    std::filesystem::path storeFile() const {
        // For a temporary folder such as C:\Temp\p, this is
        // C:\Temp\p\AppData\Local\VirtualStore\Temp\p\Windows\delp.ini.
        return dir / "AppData" / "Local" / "VirtualStore" / (dir / "Windows").relative_path() /
               "delp.ini";
    }
    static void put(const std::filesystem::path& file, std::string_view bytes) {
        // Each file's folders are made first, so a test only creates the parts of the profile it
        // names.
        std::filesystem::create_directories(file.parent_path());
        WriteBytes(file, bytes);
    }
};

TEST(CarryOverFormerSettings, CopiesTheWindowsFoldersFileOnceByteForByte) {
    Profile profile;
    // GBK as an older installation wrote it, a line end of each kind and no end at the end.
    const std::string former = "[\xC5\xE4\xD6\xC3\x31]\r\n\xC5\xE4\xD6\xC3=8\n[x]\r\nk= v ";
    Profile::put(profile.windowsFile(), former);

    EXPECT_EQ(CarryOverFormerSettings(profile.places, "delp.ini"), CarryOver::Copied);
    EXPECT_EQ(ReadBytes(profile.newFile()), former);
    EXPECT_EQ(ReadBytes(profile.windowsFile()), former);  // left where it was

    // Once the new file is there, the Windows folder is never read again.
    Profile::put(profile.windowsFile(), "[changed]\r\n");
    EXPECT_EQ(CarryOverFormerSettings(profile.places, "delp.ini"), CarryOver::AlreadySettled);
    EXPECT_EQ(ReadBytes(profile.newFile()), former);
}

TEST(CarryOverFormerSettings, PrefersWhatTheVirtualStoreKept) {
    Profile profile;
    Profile::put(profile.windowsFile(), "[machine]\r\n");
    // With both former files present, the store's copy wins, following the order
    // formerSettingsFolders gives.
    Profile::put(profile.storeFile(), "[what the old program saw]\r\n");
    EXPECT_EQ(CarryOverFormerSettings(profile.places, "delp.ini"), CarryOver::Copied);
    EXPECT_EQ(ReadBytes(profile.newFile()), "[what the old program saw]\r\n");
}

TEST(CarryOverFormerSettings, LeavesAnExistingSettingsFileAlone) {
    Profile profile;
    Profile::put(profile.windowsFile(), "[old]\r\n");
    Profile::put(profile.newFile(), "");  // even an empty one: the user's, as it is
    // The file's presence alone settles it: its empty contents are neither filled nor replaced.
    EXPECT_EQ(CarryOverFormerSettings(profile.places, "delp.ini"), CarryOver::AlreadySettled);
    EXPECT_EQ(ReadBytes(profile.newFile()), "");
}

TEST(CarryOverFormerSettings, WithoutAFormerFileCreatesNothing) {
    Profile profile;
    EXPECT_EQ(CarryOverFormerSettings(profile.places, "delp.ini"), CarryOver::NothingFormer);
    // The profile folder stays empty, so NothingFormer does not even create the settings folder.
    EXPECT_TRUE(FolderNames(profile.dir.path()).empty());
    // Places that know only a settings folder have no former folders to look in at all.
    const WindowsFilePlaces nowhere(profile.dir / "Roaming", std::nullopt, std::nullopt);
    EXPECT_EQ(CarryOverFormerSettings(nowhere, "delp.ini"), CarryOver::NothingFormer);
    EXPECT_TRUE(FolderNames(profile.dir.path()).empty());
}

TEST(CarryOverFormerSettings, AFormerFileThatCannotBeReadIsNotCopied) {
    Profile profile;
    Profile::put(profile.windowsFile(), "[old]\r\n");
    // While locker holds the former file open, reading it fails.
    const FileHolder locker(profile.windowsFile(), GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(locker.held());
    EXPECT_EQ(CarryOverFormerSettings(profile.places, "delp.ini"), CarryOver::Failed);
    // A failed read leaves no new file behind, empty or partial.
    EXPECT_FALSE(std::filesystem::exists(profile.newFile()));
}

TEST(CarryOverFormerSettings, WithoutASettingsFolderNothingCanBeSettled) {
    Profile profile;
    Profile::put(profile.windowsFile(), "[old]\r\n");
    // The former file is there, but with no roaming folder there is nowhere to put the copy, so
    // the result is Failed rather than NothingFormer.
    const WindowsFilePlaces noRoaming(std::nullopt, std::nullopt, profile.dir / "Windows");
    EXPECT_EQ(CarryOverFormerSettings(noRoaming, "delp.ini"), CarryOver::Failed);
}

}  // namespace
}  // namespace velmora::platform
