#include "platform/linux/xdg_autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "base/atomic_file.h"
#include "base/utf8.h"
#include "platform/program_location.h"

namespace velmora::platform {

namespace {

// Escapes a value by the Desktop Entry rules for strings. Blanks at the ends would be
// dropped by readers, so they are written as "\s".
std::string escapeString(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case ' ':
                out += i == 0 || i + 1 == text.size() ? "\\s" : " ";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One argument of an Exec line, always quoted so that no character of it is taken for a
// separator or for the shell, and with '%' doubled so that no field code is expanded.
std::string quoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '%') {
            out += "%%";
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

bool writable(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t' && c != '\r') || byte == 0x7F) {
            return false;
        }
    }
    return base::IsUtf8(text);
}

// The Exec value of an entry for programPath, before the string escapes. Desktops do not
// unescape "%%" in the program's own path (GLib looks the program up as written, systemd's
// autostart generator too), only in the arguments after it: a path with a '%' is started
// through env, which runs its first argument. env would take a path with a '=' for a
// variable, so such a path has no entry.
std::optional<std::string> execValue(std::string_view programPath) {
    const std::string line = quoteExecArgument(programPath) + " " + std::string(kLogonArgument);
    if (programPath.find('%') == std::string_view::npos) {
        return line;
    }
    if (programPath.find('=') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(kEnvProgram) + " " + line;
}

// Reverses escapeString; nothing for an escape the rules do not know.
std::optional<std::string> unescapeString(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The words of an Exec value as the Desktop Entry rules split it: blanks separate, "..."
// quotes (a backslash before " ` $ \ takes it literally) and "%%" is a '%'. Other field codes
// stay as they are written: no entry of ours holds one. Nothing for an unclosed quote.
std::optional<std::vector<std::string>> splitExec(std::string_view value) {
    std::vector<std::string> words;
    std::string current;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            current += '%';
            inWord = true;
            ++i;
        } else if (quoted && c == '\\' && i + 1 < value.size() &&
                   std::string_view("\"`$\\").find(value[i + 1]) != std::string_view::npos) {
            current += value[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) {
                words.push_back(current);
                current.clear();
                inWord = false;
            }
        } else {
            current += c;
            inWord = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inWord) {
        words.push_back(current);
    }
    return words;
}

// The keys of an entry's [Desktop Entry] group that matter here, as written (localised keys
// such as Exec[de] are other keys).
struct EntryKeys {
    std::optional<std::string> exec;
    bool hidden = false;
    bool disabled = false;
};

bool isTrue(std::string_view value) {
    return value == "true" || value == "1";
}

EntryKeys readKeys(std::string_view entry) {
    EntryKeys keys;
    bool inMainGroup = false;
    std::size_t begin = 0;
    while (begin < entry.size()) {
        std::size_t end = entry.find('\n', begin);
        if (end == std::string_view::npos) {
            end = entry.size();
        }
        std::string_view line = entry.substr(begin, end - begin);
        begin = end + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        std::string_view key = line.substr(0, equals);
        while (key.ends_with(' ')) {
            key.remove_suffix(1);
        }
        std::string_view value = line.substr(equals + 1);
        while (value.starts_with(' ')) {
            value.remove_prefix(1);
        }
        if (key == "Exec") {
            keys.exec = std::string(value);
        } else if (key == "Hidden") {
            keys.hidden = isTrue(value);
        } else if (key == "X-GNOME-Autostart-enabled") {
            keys.disabled = !isTrue(value);
        }
    }
    return keys;
}

std::optional<std::vector<std::string>> execWords(const std::optional<std::string>& exec) {
    if (!exec) {
        return std::nullopt;
    }
    const auto unescaped = unescapeString(*exec);
    return unescaped ? splitExec(*unescaped) : std::nullopt;
}

}  // namespace

std::optional<std::string> DesktopEntryFor(std::string_view programPath) {
    const std::string fileName = SplitProgramPath(std::string(programPath)).fileName;
    // Only a full path starts exactly this program; a bare name would be looked up in PATH.
    if (fileName.empty() || !programPath.starts_with('/') || !writable(programPath)) {
        return std::nullopt;
    }
    const std::optional<std::string> exec = execValue(programPath);
    if (!exec) {
        return std::nullopt;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           escapeString(fileName) + "\nExec=" + escapeString(*exec) + "\n";
}

std::optional<std::filesystem::path> XdgAutostart::entryPath(std::string_view programPath) const {
    const std::string fileName = SplitProgramPath(std::string(programPath)).fileName;
    if (!m_configHome || fileName.empty()) {
        return std::nullopt;
    }
    return *m_configHome / "autostart" / (fileName + ".desktop");
}

AutostartState XdgAutostart::state(std::string_view programPath) const {
    const auto path = entryPath(programPath);
    struct stat info {};
    if (!path || ::lstat(path->c_str(), &info) != 0) {
        return AutostartState::Missing;
    }
    // Something unreadable in the entry's place starts nothing: writing anew is the way out.
    const base::FileContent content = base::ReadWholeFile(*path, kMaxEntryBytes);
    if (content.status != base::FileContent::Status::Read) {
        return AutostartState::Stale;
    }
    const EntryKeys keys = readKeys(content.bytes);
    if (keys.hidden || keys.disabled) {
        return AutostartState::SwitchedOff;
    }
    const std::optional<std::string> ours = execValue(programPath);
    const auto words = execWords(keys.exec);
    if (!ours || !words) {
        return AutostartState::Stale;
    }
    if (words == splitExec(*ours)) {
        return AutostartState::Current;
    }
    return words == std::vector<std::string>{std::string(programPath)} ? AutostartState::Older
                                                                       : AutostartState::Stale;
}

bool XdgAutostart::add(std::string_view programPath) {
    const auto path = entryPath(programPath);
    const auto entry = DesktopEntryFor(programPath);
    return path && entry && base::WriteFileAtomically(*path, *entry);
}

bool XdgAutostart::remove(std::string_view programPath) {
    const auto path = entryPath(programPath);
    return path && ::unlink(path->c_str()) == 0;
}

}  // namespace velmora::platform
