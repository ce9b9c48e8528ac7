#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/autostart.h"
#include "platform/linux/xdg_autostart.h"
#include "tests/contract/autostart_contract.h"
#include "tests/support/test_support.h"

namespace velmora::platform {
namespace {

using velmora::testing::FolderNames;
using velmora::testing::ReadBytes;
using velmora::testing::TempDir;
using velmora::testing::WriteBytes;

// The arguments that the Exec key of a desktop entry's [Desktop Entry] group stands for, read
// by the freedesktop.org Desktop Entry rules: the string escapes (\s \n \t \r \\) first, then
// the quoting (inside "...", a backslash only before " ` $ \), with "%%" for a literal '%'.
// Nothing when the entry breaks a rule, so a sloppy writer cannot pass.
std::optional<std::vector<std::string>> execArguments(const std::string& entry) {
    std::optional<std::string> raw;
    std::string group;
    std::size_t begin = 0;
    while (begin < entry.size()) {
        std::size_t end = entry.find('\n', begin);
        if (end == std::string::npos) {
            end = entry.size();
        }
        const std::string line = entry.substr(begin, end - begin);
        begin = end + 1;
        if (line.starts_with('[')) {
            group = line;
        } else if (group == "[Desktop Entry]" && line.starts_with("Exec")) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos ||
                line.substr(4, equals - 4).find_first_not_of(' ') != std::string::npos) {
                continue;
            }
            if (raw) {
                return std::nullopt;  // a key twice in a group
            }
            raw = line.substr(line.find_first_not_of(' ', equals + 1) == std::string::npos
                                  ? line.size()
                                  : line.find_first_not_of(' ', equals + 1));
        }
    }
    if (!raw) {
        return std::nullopt;
    }
    std::string value;
    for (std::size_t i = 0; i < raw->size(); ++i) {
        if ((*raw)[i] != '\\') {
            value += (*raw)[i];
            continue;
        }
        if (++i == raw->size()) {
            return std::nullopt;
        }
        switch ((*raw)[i]) {
            case 's':
                value += ' ';
                break;
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case 'r':
                value += '\r';
                break;
            case '\\':
                value += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    const std::string reserved = "\t\n\"'\\><~|&;$*?#()`";
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%') {
            if (i + 1 == value.size() || value[i + 1] != '%') {
                return std::nullopt;  // a field code: it would be expanded
            }
            current += '%';
            inArgument = true;
            ++i;
        } else if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 == value.size() ||
                    std::string("\"`$\\").find(value[i + 1]) == std::string::npos) {
                    return std::nullopt;
                }
                current += value[++i];
            } else {
                current += c;
            }
        } else if (c == ' ') {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else if (reserved.find(c) != std::string::npos) {
            return std::nullopt;  // must be quoted
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

TEST(ExecArguments, ReadsWhatTheRulesSay) {
    using Arguments = std::vector<std::string>;
    const struct {
        const char* entry;
        std::optional<Arguments> expected;
    } kCases[] = {
        {"[Desktop Entry]\nExec=/bin/a b", Arguments{"/bin/a", "b"}},
        {"[Desktop Entry]\nExec = \"/my dir/a\"", Arguments{"/my dir/a"}},
        {"[Desktop Entry]\nExec=\"/a\\\\\\\\b\\\\$c\\\\\"d\"", Arguments{"/a\\b$c\"d"}},
        {"[Desktop Entry]\nExec=\"/a\\nb\\tc\"", Arguments{"/a\nb\tc"}},
        {"[Desktop Entry]\nExec=/a%%b", Arguments{"/a%b"}},
        {"[Desktop Entry]\nExec=/a %f", std::nullopt},
        {"[Desktop Entry]\nExec=/a$b", std::nullopt},
        {"[Desktop Entry]\nExec=\"/a\\\\b\"", std::nullopt},  // an unknown quoted escape
        {"[Desktop Entry]\nExec=\"/a", std::nullopt},
        {"[Other]\nExec=/a", std::nullopt},
        {"[Desktop Entry]\nExec=/a\nExec=/b", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(execArguments(c.entry), c.expected);
    }
}

// Paths that a desktop entry must quote or escape to start exactly that program.
const char* const kAwkwardPaths[] = {
    "/opt/velmora/velmora",
    "/home/ann/my tools/velmora",
    "/home/ann/  two  blanks /velmora",
    "/home/ann/\"quoted\"/velmora",
    "/home/ann/it's/velmora",
    "/home/ann/back\\slash\\\\/velmora",
    "/home/ann/$HOME/${PATH}/velmora",
    "/home/ann/100%/%f %u %%/velmora",
    "/home/ann/`id`/$(id)/velmora",
    "/home/ann/a;b&c|d>e<f*g?h#i~j(k)/velmora",
    "/home/ann/tab\tline\nreturn\r/velmora",
    "/home/ann/下载/定时 关机/velmora",
    "/home/ann/\\s\\n/velmora",
};

// What an entry's Exec starts, as a desktop runs it: the arguments, through env when the
// entry starts env (which runs its first argument that is no option and no variable).
std::optional<std::vector<std::string>> startedBy(const std::string& entry) {
    auto arguments = execArguments(entry);
    if (arguments && !arguments->empty() && arguments->front() == "/usr/bin/env") {
        arguments->erase(arguments->begin());
        if (arguments->empty() || arguments->front().starts_with('-') ||
            arguments->front().find('=') != std::string::npos) {
            return std::nullopt;
        }
    }
    return arguments;
}

// Whether the entry is switched off, as desktops read it: Hidden=true anywhere, or GNOME's
// own key.
bool switchedOffIn(const std::string& entry) {
    return entry.find("\nHidden=true\n") != std::string::npos ||
           entry.find("\nX-GNOME-Autostart-enabled=false\n") != std::string::npos;
}

// The XDG store behind the contract suite of tests/contract: the entries as files in a
// temporary config home, read back by the Desktop Entry rules.
struct XdgBackend {
    TempDir dir;
    XdgAutostart store{dir / ".config"};

    static std::string path(std::string_view neutral) { return std::string(neutral); }
    static std::vector<std::string> awkwardPaths() {
        return {std::begin(kAwkwardPaths), std::end(kAwkwardPaths)};
    }
    std::filesystem::path folder() const { return dir / ".config" / "autostart"; }
    std::filesystem::path file(const std::string& fileName) const {
        return folder() / (fileName + ".desktop");
    }
    void plant(const std::string& fileName, const std::string& programPath) {
        std::filesystem::create_directories(folder());
        WriteBytes(file(fileName), "[Desktop Entry]\nType=Application\nName=" + fileName +
                                       "\nExec=" + programPath + "\n");
    }
    void switchOff(const std::string& fileName) {
        WriteBytes(file(fileName), ReadBytes(file(fileName)) + "Hidden=true\n");
    }
    void mark(const std::string& fileName) {
        WriteBytes(file(fileName), ReadBytes(file(fileName)) + "# marked\n");
    }
    bool marked(const std::string& fileName) const {
        return ReadBytes(file(fileName)).find("\n# marked\n") != std::string::npos;
    }
    std::optional<std::vector<std::string>> startedCommand(const std::string& fileName) const {
        if (!std::filesystem::exists(file(fileName))) {
            return std::nullopt;
        }
        const auto arguments = startedBy(ReadBytes(file(fileName)));
        return arguments
                   ? *arguments
                   : std::vector<std::string>{"(unreadable: " + ReadBytes(file(fileName)) + ")"};
    }
    bool switchedOff(const std::string& fileName) const {
        return switchedOffIn(ReadBytes(file(fileName)));
    }
    std::size_t entryCount() const { return FolderNames(folder()).size(); }
    void makeUnavailable() { WriteBytes(dir / ".config", "a file where the folder belongs"); }
};

using LinuxBackends = ::testing::Types<FakeAutostartBackend, XdgBackend>;
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, AutostartContract, LinuxBackends);

TEST(XdgAutostart, WritesADesktopEntryInTheUsersAutostartFolder) {
    TempDir dir;
    XdgAutostart store(dir / ".config");
    ASSERT_TRUE(SetAutostart(store, "/home/ann/my tools/velmora", true));
    EXPECT_EQ(store.entryPath("/x/velmora"), dir / ".config" / "autostart" / "velmora.desktop");
    EXPECT_EQ(FolderNames(dir / ".config" / "autostart"),
              std::vector<std::string>{"velmora.desktop"});
    EXPECT_EQ(ReadBytes(dir / ".config" / "autostart" / "velmora.desktop"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=velmora\n"
              "Exec=\"/home/ann/my tools/velmora\" --tray\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir / ".config" / "autostart").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(XdgAutostart, EscapesTheExecLineByTheDesktopEntryRules) {
    // The exact text, so that a change of escaping is a visible decision.
    const struct {
        const char* path;
        const char* exec;
    } kCases[] = {
        {"/a b/c", "Exec=\"/a b/c\" --tray"},
        {"/a\"b", "Exec=\"/a\\\\\"b\" --tray"},
        {"/a\\b", "Exec=\"/a\\\\\\\\b\" --tray"},
        {"/a$b`c", "Exec=\"/a\\\\$b\\\\`c\" --tray"},
        {"/a%b", "Exec=/usr/bin/env \"/a%%b\" --tray"},
        {"/a\nb\tc", "Exec=\"/a\\nb\\tc\" --tray"},
        {"/下载/定时", "Exec=\"/下载/定时\" --tray"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        const auto entry = DesktopEntryFor(c.path);
        ASSERT_TRUE(entry.has_value());
        EXPECT_NE(entry->find(std::string("\n") + c.exec + "\n"), std::string::npos) << *entry;
    }
}

TEST(XdgAutostart, EscapesBlanksAtTheEndsOfTheName) {
    const auto entry = DesktopEntryFor("/opt/ velmora ");
    ASSERT_TRUE(entry.has_value());
    EXPECT_NE(entry->find("\nName=\\svelmora\\s\n"), std::string::npos) << *entry;
}

TEST(XdgAutostart, RefusesPathsNoEntryCanStart) {
    const char* const kPaths[] = {
        "",
        "/opt/velmora/",
        "velmora",                        // not a full path: PATH would decide
        "/opt/\xC5\xE4\xD6\xC3/velmora",  // GBK, not UTF-8
        "/opt/a\x01"
        "b/velmora",
        "/opt/a\x7F"
        "b/velmora",
        "/opt/100%=/velmora",  // env would take it for a variable
    };
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        TempDir dir;
        XdgAutostart store(dir / ".config");
        EXPECT_FALSE(DesktopEntryFor(path).has_value());
        EXPECT_FALSE(SetAutostart(store, path, true));
        EXPECT_TRUE(FolderNames(dir.path()).empty());
    }
}

TEST(XdgAutostart, ReadsTheDesktopsSwitchesAndWhatTheEntryStarts) {
    const char* const kProgram = "/opt/my tools/velmora";
    const struct {
        const char* lines;  // after [Desktop Entry] and our Exec line
        AutostartState expected;
    } kCases[] = {
        {"", AutostartState::Current},
        {"Hidden=true\n", AutostartState::SwitchedOff},
        {"Hidden = true\n", AutostartState::SwitchedOff},
        {"X-GNOME-Autostart-enabled=false\n", AutostartState::SwitchedOff},
        {"Hidden=false\nX-GNOME-Autostart-enabled=true\n", AutostartState::Current},
        {"[Desktop Action other]\nHidden=true\n", AutostartState::Current},
        {"# Hidden=true\n", AutostartState::Current},
        {"Exec=\"/opt/my tools/velmora\"\n", AutostartState::Older},  // no argument
        {"Exec=\"/elsewhere/velmora\" --tray\n", AutostartState::Stale},
        {"Exec=\"/elsewhere/velmora\"\n", AutostartState::Stale},
        {"Exec=\"/opt/my tools/velmora\" --other\n", AutostartState::Stale},
        {"Exec=/opt/my\\stools/velmora --tray\n", AutostartState::Stale},  // two words
        {"Exec=\"/opt/my tools/velmora\"  --tray\n", AutostartState::Current},
        {"Exec[de]=\"/elsewhere/velmora\"\n", AutostartState::Current},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lines);
        TempDir dir;
        XdgAutostart store(dir / ".config");
        std::filesystem::create_directories(dir / ".config" / "autostart");
        std::string entry = *DesktopEntryFor(kProgram);
        // A later Exec line stands for the one the entry was written with.
        if (std::string(c.lines).starts_with("Exec=")) {
            entry = "[Desktop Entry]\nType=Application\nName=velmora\n";
        }
        WriteBytes(dir / ".config" / "autostart" / "velmora.desktop", entry + c.lines);
        EXPECT_EQ(store.state(kProgram), c.expected);
    }
}

TEST(XdgAutostart, SomethingUnreadableInTheEntrysPlaceIsWrittenAnew) {
    TempDir dir;
    XdgAutostart store(dir / ".config");
    std::filesystem::create_directories(dir / ".config" / "autostart");
    WriteBytes(dir / ".config" / "autostart" / "velmora.desktop",
               std::string(kMaxEntryBytes + 1, '#'));
    EXPECT_EQ(store.state("/opt/velmora/velmora"), AutostartState::Stale);
    EXPECT_TRUE(SetAutostart(store, "/opt/velmora/velmora", true));
    EXPECT_EQ(store.state("/opt/velmora/velmora"), AutostartState::Current);
}

// A program folder with a '%' and a blank, and the program in it: a script that writes the
// arguments it was started with to `record`.
struct OddProgram {
    TempDir dir;
    std::filesystem::path program = dir / "100%" / "a b" / "velmora";
    std::filesystem::path record = dir / "arguments.txt";

    OddProgram() {
        std::filesystem::create_directories(program.parent_path());
        WriteBytes(program,
                   "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                       record.string() + ".tmp' && mv '" + record.string() + ".tmp' '" +
                       record.string() + "'\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
};

// The words of a unit file's ExecStart as systemd reads them: a leading ':' (no variables),
// double quotes with C escapes, then "%%" for '%'; nothing for another specifier.
std::optional<std::vector<std::string>> unitExecStart(const std::string& unit) {
    const std::size_t key = unit.find("\nExecStart=");
    if (key == std::string::npos) {
        return std::nullopt;
    }
    std::string line = unit.substr(key + 11, unit.find('\n', key + 1) - key - 11);
    if (line.starts_with(':')) {
        line.erase(0, 1);
    }
    std::vector<std::string> words;
    std::string current;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            current += line[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) {
                words.push_back(current);
            }
            current.clear();
            inWord = false;
        } else if (c == '%') {
            if (i + 1 == line.size() || line[i + 1] != '%') {
                return std::nullopt;
            }
            current += '%';
            inWord = true;
            ++i;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(current);
    }
    return words;
}

// systemd turns autostart entries into user services (GNOME and Plasma start them so); its
// generator reads the entry as those desktops do.
TEST(XdgAutostart, APercentInTheFolderStartsUnderSystemdsAutostartGenerator) {
    const std::filesystem::path generator =
        "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator";
    if (!std::filesystem::exists(generator)) {
        GTEST_SKIP() << "no systemd autostart generator here";
    }
    OddProgram odd;
    XdgAutostart store(odd.dir / ".config");
    ASSERT_TRUE(SetAutostart(store, odd.program.string(), true));
    std::filesystem::create_directories(odd.dir / "units");
    const std::string units = (odd.dir / "units").string();
    const std::string command = "XDG_CONFIG_HOME='" + (odd.dir / ".config").string() +
                                "' XDG_CONFIG_DIRS=/nonexistent SYSTEMD_LOG_LEVEL=err '" +
                                generator.string() + "' '" + units + "' '" + units + "' '" + units +
                                "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto unit = odd.dir / "units" / "app-velmora@autostart.service";
    ASSERT_TRUE(std::filesystem::exists(unit))
        << "no service from " << ReadBytes(*store.entryPath(odd.program.string()));
    auto words = unitExecStart(ReadBytes(unit));
    ASSERT_TRUE(words.has_value()) << ReadBytes(unit);
    if (!words->empty() && words->front() == "/usr/bin/env") {
        words->erase(words->begin());
    }
    EXPECT_EQ(*words, (std::vector<std::string>{odd.program.string(), "--tray"}));
}

// GLib's launcher, as GNOME's session and others start entries.
TEST(XdgAutostart, APercentInTheFolderStartsUnderGLib) {
    if (std::system("command -v gio >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no gio here";
    }
    OddProgram odd;
    XdgAutostart store(odd.dir / ".config");
    ASSERT_TRUE(SetAutostart(store, odd.program.string(), true));
    const std::string command =
        "gio launch '" + store.entryPath(odd.program.string())->string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(*store.entryPath(odd.program.string()));
    // The program runs on its own; its record appears whole, by a rename.
    for (int i = 0; i < 200 && !std::filesystem::exists(odd.record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(odd.record));
    EXPECT_EQ(ReadBytes(odd.record), odd.program.string() + "\n--tray\n");
}

TEST(XdgAutostart, WithoutAConfigFolderNothingExistsAndNothingIsWritten) {
    XdgAutostart store(std::nullopt);
    EXPECT_FALSE(store.exists("/opt/velmora/velmora"));
    EXPECT_FALSE(SetAutostart(store, "/opt/velmora/velmora", true));
    EXPECT_TRUE(SetAutostart(store, "/opt/velmora/velmora", false));
}

}  // namespace
}  // namespace velmora::platform
