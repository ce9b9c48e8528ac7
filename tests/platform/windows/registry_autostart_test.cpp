// Logon entries in the registry: the contract of tests/contract over keys of the tests' own,
// what a value holds, older installations' machine-wide entries, and the system's own keys.
#include "platform/windows/registry_autostart.h"

#include <sddl.h>
#include <shellapi.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/wide_text_windows.h"
#include "tests/contract/autostart_contract.h"

namespace velmora::platform {
namespace {

using base::Utf8FromWide;
using base::WideFromUtf8;

// Keys of one test under HKEY_CURRENT_USER\Software\Velmora tests, removed with all they hold
// at the end: one for the user's Run key and two that stand for the machine's two views.
class TestKeys {
public:
    TestKeys()
        : m_base(L"Software\\Velmora tests\\" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(s_next++)) {}
    ~TestKeys() {
        for (const RegistryKeyPlace& place : m_locked) {
            setAccess(place, L"D:P(A;;KA;;;WD)");
        }
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_base.c_str());
    }
    TestKeys(const TestKeys&) = delete;
    TestKeys& operator=(const TestKeys&) = delete;

    RegistryKeyPlace user() const { return {HKEY_CURRENT_USER, m_base + L"\\User\\Run"}; }
    RegistryKeyPlace machine64() const { return {HKEY_CURRENT_USER, m_base + L"\\Machine\\Run"}; }
    RegistryKeyPlace machine32() const {
        return {HKEY_CURRENT_USER, m_base + L"\\Machine\\WOW6432Node\\Run"};
    }
    // Each with the key of its switches.
    RunKeyPlace userKeys() const {
        return {user(), {HKEY_CURRENT_USER, m_base + L"\\User\\StartupApproved\\Run"}};
    }
    RunKeyPlace machine64Keys() const {
        return {machine64(), {HKEY_CURRENT_USER, m_base + L"\\Machine\\StartupApproved\\Run"}};
    }
    RunKeyPlace machine32Keys() const {
        return {machine32(), {HKEY_CURRENT_USER, m_base + L"\\Machine\\StartupApproved\\Run32"}};
    }
    RegistryAutostart store() const {
        return RegistryAutostart(userKeys(), {machine64Keys(), machine32Keys()});
    }

    static void set(const RegistryKeyPlace& place, const std::wstring& name,
                    const std::wstring& data) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(place.root, place.path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
    // The value's text and type, when there is one.
    static std::optional<std::pair<std::wstring, DWORD>> get(const RegistryKeyPlace& place,
                                                             const std::wstring& name) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(place.root, place.path.c_str(), 0, KEY_QUERY_VALUE | place.view,
                            &key) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        DWORD type = 0;
        wchar_t data[4096] = {};
        DWORD size = sizeof data - sizeof(wchar_t);
        const LONG result = ::RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                               reinterpret_cast<BYTE*>(data), &size);
        ::RegCloseKey(key);
        if (result != ERROR_SUCCESS) {
            return std::nullopt;
        }
        std::wstring text(data, size / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') {
            text.pop_back();
        }
        return std::make_pair(text, type);
    }
    // A switch as Task Manager writes it: the state byte, three zero bytes, and when it was
    // switched off.
    static void setSwitch(const RegistryKeyPlace& place, const std::wstring& name, BYTE state,
                          DWORD type = REG_BINARY) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(place.root, place.path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const BYTE data[12] = {state, 0, 0, 0, 0x2C, 0xA3, 0x1B, 0x5E, 0xC8, 0x3B, 0xD9, 0x01};
        ::RegSetValueExW(key, name.c_str(), 0, type, data, type == REG_DWORD ? 4 : sizeof data);
        ::RegCloseKey(key);
    }
    static std::optional<BYTE> switchOf(const RegistryKeyPlace& place, const std::wstring& name) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(place.root, place.path.c_str(), 0, KEY_QUERY_VALUE, &key) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        BYTE data[64] = {};
        DWORD size = sizeof data;
        const LONG result = ::RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data, &size);
        ::RegCloseKey(key);
        return result == ERROR_SUCCESS && size > 0 ? std::optional(data[0]) : std::nullopt;
    }
    static std::vector<std::wstring> names(const RegistryKeyPlace& place) {
        std::vector<std::wstring> names;
        HKEY key = nullptr;
        if (::RegOpenKeyExW(place.root, place.path.c_str(), 0, KEY_QUERY_VALUE | place.view,
                            &key) != ERROR_SUCCESS) {
            return names;
        }
        for (DWORD i = 0;; ++i) {
            wchar_t name[16384];
            DWORD length = 16384;
            if (::RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS) {
                break;
            }
            names.emplace_back(name, length);
        }
        ::RegCloseKey(key);
        return names;
    }
    // Lets everyone read the key but nobody change it, as a machine key is for a user who
    // is not an administrator. Creates the key first if needed.
    void lock(const RegistryKeyPlace& place) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(place.root, place.path.c_str(), 0, nullptr, 0, KEY_READ,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
        ASSERT_TRUE(setAccess(place, L"D:P(A;;KR;;;WD)"));
        m_locked.push_back(place);
    }

private:
    static bool setAccess(const RegistryKeyPlace& place, const wchar_t* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                    &descriptor, nullptr)) {
            return false;
        }
        HKEY key = nullptr;
        bool done =
            ::RegOpenKeyExW(place.root, place.path.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS;
        done = done &&
               ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
        if (key != nullptr) {
            ::RegCloseKey(key);
        }
        ::LocalFree(descriptor);
        return done;
    }

    static inline int s_next = 0;
    std::wstring m_base;
    std::vector<RegistryKeyPlace> m_locked;
};

// What a Run value starts, read as Windows splits a command line: the program, then its
// arguments.
std::vector<std::string> commandOf(const std::wstring& commandLine) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::string> command;
    for (int i = 0; arguments != nullptr && i < count; ++i) {
        command.push_back(Utf8FromWide(arguments[i]));
    }
    ::LocalFree(arguments);
    return command;
}

std::wstring upperAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
    }
    return text;
}

struct RegistryBackend {
    TestKeys keys;
    RegistryAutostart store = keys.store();

    static std::string path(std::string_view neutral) {
        std::string path = "C:" + std::string(neutral) + ".exe";
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    static std::vector<std::string> awkwardPaths() {
        return {
            "C:\\velmora.exe",
            "C:\\Program Files\\Velmora\\velmora.exe",
            "C:\\Program Files (x86)\\Velmora\\velmora.exe",
            "C:\\Users\\ann\\  two  blanks \\velmora.exe",
            "C:\\Users\\ann\\a&b;c,d=e^f!g%PATH%h'i\\velmora.exe",
            "C:\\Users\\ann\\#{}[]@$`~\\velmora.exe",
            "C:\\trailing backslash\\\\velmora.exe",
            "D:\\下载\\定时 关机\\velmora.exe",
            "\\\\server\\share\\tools\\velmora.exe",
            "C:\\" + std::string(200, 'x') + "\\" + std::string(100, 'y') + "\\velmora.exe",
        };
    }
    void plant(const std::string& name, const std::string& programPath) {
        TestKeys::set(keys.user(), WideFromUtf8(name + ".exe"),
                      L"\"" + WideFromUtf8(programPath) + L"\"");
    }
    void switchOff(const std::string& name) {
        TestKeys::setSwitch(keys.userKeys().approval, WideFromUtf8(name + ".exe"), 3);
    }
    // The same path in capitals: the same program file.
    void mark(const std::string& name) {
        const std::wstring value = WideFromUtf8(name + ".exe");
        TestKeys::set(keys.user(), value, upperAscii(TestKeys::get(keys.user(), value)->first));
    }
    bool marked(const std::string& name) const {
        const auto value = TestKeys::get(keys.user(), WideFromUtf8(name + ".exe"));
        return value && value->first == upperAscii(value->first);
    }
    std::optional<std::vector<std::string>> startedCommand(const std::string& name) const {
        const auto value = TestKeys::get(keys.user(), WideFromUtf8(name + ".exe"));
        return value ? std::optional(commandOf(value->first)) : std::nullopt;
    }
    bool switchedOff(const std::string& name) const {
        const auto state =
            TestKeys::switchOf(keys.userKeys().approval, WideFromUtf8(name + ".exe"));
        return state && (*state & 1) != 0;
    }
    std::size_t entryCount() const { return TestKeys::names(keys.user()).size(); }
    void makeUnavailable() { keys.lock(keys.user()); }
};

using WindowsStores = ::testing::Types<FakeAutostartBackend, RegistryBackend>;
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, AutostartContract, WindowsStores);

TEST(RunValueFor, NamesTheValueByTheFileAndQuotesTheFullPath) {
    const struct {
        const char* path;
        const wchar_t* name;
        const wchar_t* data;
    } kCases[] = {
        {"C:\\Program Files\\Velmora\\velmora.exe", L"velmora.exe",
         L"\"C:\\Program Files\\Velmora\\velmora.exe\" --tray"},
        {"D:\\下载\\定时关机.exe", L"定时关机.exe", L"\"D:\\下载\\定时关机.exe\" --tray"},
        {"C:\\velmora.exe", L"velmora.exe", L"\"C:\\velmora.exe\" --tray"},
        {"c:/tools/velmora.exe", L"velmora.exe", L"\"c:/tools/velmora.exe\" --tray"},
        {"\\\\server\\share\\velmora.exe", L"velmora.exe",
         L"\"\\\\server\\share\\velmora.exe\" --tray"},
        {"C:\\100%\\velmora.exe", L"velmora.exe", L"\"C:\\100%\\velmora.exe\" --tray"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RunValueFor(c.path), (RunValue{c.name, c.data}));
    }
}

TEST(RunValueFor, RefusesPathsNoValueCanStart) {
    const char* const kPaths[] = {
        "",
        "velmora.exe",                  // not a full path: the search path would decide
        "C:velmora.exe",                // relative to drive C's own working folder
        "\\Tools\\velmora.exe",         // relative to the working folder's drive
        "C:\\Tools\\",                  // no file
        "C:\\a\"b\\velmora.exe",        // a quotation mark would end the quoted path
        "C:\\a\tb\\velmora.exe",        // control characters are in no file name
        "C:\\\xC5\xE4\xD6\xC3\\v.exe",  // GBK, not UTF-8
    };
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(RunValueFor(path), std::nullopt);
        TestKeys keys;
        RegistryAutostart store(keys.userKeys(), {});
        EXPECT_FALSE(SetAutostart(store, path, true));
        EXPECT_TRUE(TestKeys::names(keys.user()).empty());
    }
}

TEST(RegistryAutostart, WritesAQuotedPathAsAStringInTheUsersKeyOnly) {
    TestKeys keys;
    RegistryAutostart store = keys.store();
    ASSERT_TRUE(SetAutostart(store, "C:\\Program Files\\Velmora\\velmora.exe", true));
    EXPECT_EQ(TestKeys::get(keys.user(), L"velmora.exe"),
              std::make_pair(std::wstring(L"\"C:\\Program Files\\Velmora\\velmora.exe\" --tray"),
                             static_cast<DWORD>(REG_SZ)));
    EXPECT_TRUE(TestKeys::names(keys.machine64()).empty());
    EXPECT_TRUE(TestKeys::names(keys.machine32()).empty());
}

// An older installation's entry starts the bare path, so it never is our current one: the
// user's entry takes its place, and the older one goes where the rights allow it.
TEST(RegistryAutostart, AnOlderInstallationsMachineEntryMakesWayForTheUsers) {
    for (const bool view32 : {false, true}) {
        for (const bool locked : {false, true}) {
            SCOPED_TRACE(std::string(view32 ? "32-bit view" : "64-bit view") +
                         (locked ? ", no right to remove it" : ""));
            TestKeys keys;
            const RegistryKeyPlace machine = view32 ? keys.machine32() : keys.machine64();
            // As the older program wrote it: the bare path.
            TestKeys::set(machine, L"velmora.exe", L"C:\\Old Place\\velmora.exe");
            if (locked) {
                keys.lock(machine);
            }
            RegistryAutostart store = keys.store();
            EXPECT_EQ(store.state("D:\\New\\velmora.exe"), AutostartState::Stale);
            EXPECT_TRUE(SetAutostart(store, "D:\\New\\velmora.exe", true));
            EXPECT_EQ(commandOf(TestKeys::get(keys.user(), L"velmora.exe")->first),
                      (std::vector<std::string>{"D:\\New\\velmora.exe", "--tray"}));
            EXPECT_EQ(TestKeys::names(machine).size(), locked ? 1u : 0u);
            EXPECT_EQ(store.state("D:\\New\\velmora.exe"), AutostartState::Current);

            EXPECT_EQ(SetAutostart(store, "D:\\New\\velmora.exe", false), !locked);
            EXPECT_TRUE(TestKeys::names(keys.user()).empty());
        }
    }
}

TEST(RegistryAutostart, ReadsTheDesktopsSwitches) {
    const struct {
        BYTE state;
        DWORD type;
        AutostartState expected;
    } kCases[] = {
        {2, REG_BINARY, AutostartState::Current},     {6, REG_BINARY, AutostartState::Current},
        {3, REG_BINARY, AutostartState::SwitchedOff}, {7, REG_BINARY, AutostartState::SwitchedOff},
        {3, REG_DWORD, AutostartState::Current},  // not a switch
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.state);
        TestKeys keys;
        RegistryAutostart store = keys.store();
        ASSERT_TRUE(store.add("C:\\x\\velmora.exe"));
        TestKeys::setSwitch(keys.userKeys().approval, L"velmora.exe", c.state, c.type);
        EXPECT_EQ(store.state("C:\\x\\velmora.exe"), c.expected);
    }
    // An older installation's entry, switched off in the machine's list of its view.
    for (const bool view32 : {false, true}) {
        TestKeys keys;
        const RunKeyPlace machine = view32 ? keys.machine32Keys() : keys.machine64Keys();
        TestKeys::set(machine.run, L"velmora.exe", L"C:\\x\\velmora.exe");
        TestKeys::setSwitch(machine.approval, L"velmora.exe", 3);
        RegistryAutostart store = keys.store();
        EXPECT_EQ(store.state("C:\\x\\velmora.exe"), AutostartState::SwitchedOff);
        EXPECT_FALSE(SetAutostart(store, "C:\\x\\velmora.exe", true));
        EXPECT_TRUE(TestKeys::names(keys.user()).empty());
    }
}

TEST(RegistryAutostart, AnEntryThatStartsThePathInOtherWaysIsWrittenAnew) {
    const struct {
        const wchar_t* data;
        AutostartState state;
    } kCases[] = {
        {L"C:\\x\\velmora.exe --tray", AutostartState::Stale},              // unquoted
        {L"\"C:\\x\\velmora.exe\"", AutostartState::Older},                 // no argument
        {L"\"c:\\X\\VELMORA.exe\"", AutostartState::Older},                 // other letters
        {L"\"C:\\x\\velmora.exe\" --tray --other", AutostartState::Stale},  // more
        {L"\"C:\\y\\velmora.exe\" --tray", AutostartState::Stale},          // another folder
        {L"\"C:\\y\\velmora.exe\"", AutostartState::Stale},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(Utf8FromWide(c.data));
        TestKeys keys;
        TestKeys::set(keys.user(), L"velmora.exe", c.data);
        RegistryAutostart store = keys.store();
        EXPECT_EQ(store.state("C:\\x\\velmora.exe"), c.state);
        EXPECT_TRUE(SetAutostart(store, "C:\\x\\velmora.exe", true));
        EXPECT_EQ(TestKeys::get(keys.user(), L"velmora.exe")->first,
                  L"\"C:\\x\\velmora.exe\" --tray");
    }
}

TEST(RegistryAutostart, CancellingRemovesTheEntryFromEveryKeyThatHasIt) {
    TestKeys keys;
    for (const RegistryKeyPlace& place : {keys.user(), keys.machine64(), keys.machine32()}) {
        TestKeys::set(place, L"velmora.exe", L"\"C:\\x\\velmora.exe\"");
        TestKeys::set(place, L"other.exe", L"\"C:\\x\\other.exe\"");
    }
    RegistryAutostart store = keys.store();
    EXPECT_TRUE(store.remove("C:\\x\\velmora.exe"));
    for (const RegistryKeyPlace& place : {keys.user(), keys.machine64(), keys.machine32()}) {
        EXPECT_EQ(TestKeys::names(place), std::vector<std::wstring>{L"other.exe"});
    }
}

TEST(RegistryAutostart, AMachineEntryWithoutTheRightToRemoveItIsReported) {
    TestKeys keys;
    TestKeys::set(keys.user(), L"velmora.exe", L"\"C:\\x\\velmora.exe\"");
    TestKeys::set(keys.machine32(), L"velmora.exe", L"C:\\x\\velmora.exe");
    keys.lock(keys.machine32());
    RegistryAutostart store = keys.store();
    EXPECT_FALSE(SetAutostart(store, "C:\\x\\velmora.exe", false));
    // Ours went all the same; the one we may not touch stays, and so the entry exists.
    EXPECT_TRUE(TestKeys::names(keys.user()).empty());
    EXPECT_EQ(TestKeys::names(keys.machine32()), std::vector<std::wstring>{L"velmora.exe"});
    EXPECT_TRUE(store.exists("C:\\x\\velmora.exe"));
}

TEST(RegistryAutostart, ValueNamesAreFoundWhateverTheirCase) {
    TestKeys keys;
    TestKeys::set(keys.user(), L"VELMORA.EXE", L"\"C:\\X\\VELMORA.EXE\"");
    RegistryAutostart store(keys.userKeys(), {});
    EXPECT_TRUE(store.exists("C:\\x\\velmora.exe"));
    EXPECT_TRUE(SetAutostart(store, "C:\\x\\velmora.exe", false));
    EXPECT_TRUE(TestKeys::names(keys.user()).empty());
}

// Whether this runs under Wine: its ntdll says its version.
bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(RegistryAutostart, UsesTheSystemsRunKeys) {
    if (!underWine()) {
        GTEST_SKIP() << "changes the machine's own Run keys: only in a test prefix of Wine";
    }
    const RegistryKeyPlace user{HKEY_CURRENT_USER, std::wstring(kRunKeyPath)};
    const RegistryKeyPlace machine32{HKEY_LOCAL_MACHINE, std::wstring(kRunKeyPath),
                                     KEY_WOW64_32KEY};
    const std::wstring name = L"velmora-test-" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
    const std::string path = "C:\\Program Files\\Velmora\\" + Utf8FromWide(name);

    RegistryAutostart store;
    ASSERT_TRUE(SetAutostart(store, path, true));
    EXPECT_EQ(TestKeys::get(user, name), std::make_pair(L"\"" + WideFromUtf8(path) + L"\" --tray",
                                                        static_cast<DWORD>(REG_SZ)));
    EXPECT_TRUE(SetAutostart(store, path, false));
    EXPECT_EQ(TestKeys::get(user, name), std::nullopt);

    // An older 32-bit installation's entry under HKEY_LOCAL_MACHINE.
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKeyPath.data(), 0, nullptr, 0,
                                KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring old = L"C:\\Old\\" + name;
    ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(old.c_str()),
                     static_cast<DWORD>((old.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    EXPECT_TRUE(store.exists(path));
    EXPECT_TRUE(SetAutostart(store, path, false));
    EXPECT_EQ(TestKeys::get(machine32, name), std::nullopt);
}

}  // namespace
}  // namespace velmora::platform
