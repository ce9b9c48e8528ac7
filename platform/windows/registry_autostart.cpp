#include "platform/windows/registry_autostart.h"

#include <optional>
#include <utility>

#include "base/utf8.h"
#include "base/wide_text_windows.h"
#include "platform/program_location.h"

namespace velmora::platform {

namespace {

// A command line of a Run value is at most a path and an argument.
constexpr DWORD kMaxValueBytes = 64 * 1024;

// Closes a registry key when it goes out of scope.
class Key {
public:
    // Opens the key of `place` with `access`; the system's error is kept for the caller.
    Key(const RegistryKeyPlace& place, REGSAM access)
        : m_error(::RegOpenKeyExW(place.root, place.path.c_str(), 0, access | place.view, &m_key)) {
    }
    ~Key() {
        if (m_error == ERROR_SUCCESS) {
            ::RegCloseKey(m_key);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    bool open() const { return m_error == ERROR_SUCCESS; }
    bool hasValue(const std::wstring& name) const {
        return open() && ::RegQueryValueExW(m_key, name.c_str(), nullptr, nullptr, nullptr,
                                            nullptr) == ERROR_SUCCESS;
    }
    // The value's text when it is a string (REG_SZ or REG_EXPAND_SZ, as written).
    std::optional<std::wstring> text(const std::wstring& name) const {
        DWORD type = 0;
        DWORD bytes = 0;
        if (!open() ||
            ::RegQueryValueExW(m_key, name.c_str(), nullptr, &type, nullptr, &bytes) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ) || bytes > kMaxValueBytes) {
            return std::nullopt;
        }
        std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
        if (::RegQueryValueExW(m_key, name.c_str(), nullptr, nullptr,
                               reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        data.resize(bytes / sizeof(wchar_t));
        while (!data.empty() && data.back() == L'\0') {
            data.pop_back();
        }
        return data;
    }
    // The first byte of a binary value; nothing without one.
    std::optional<BYTE> firstByte(const std::wstring& name) const {
        BYTE data[64] = {};
        DWORD bytes = sizeof data;
        DWORD type = 0;
        if (!open() ||
            ::RegQueryValueExW(m_key, name.c_str(), nullptr, &type, data, &bytes) !=
                ERROR_SUCCESS ||
            type != REG_BINARY || bytes == 0) {
            return std::nullopt;
        }
        return data[0];
    }
    bool deleteValue(const std::wstring& name) const {
        return open() && ::RegDeleteValueW(m_key, name.c_str()) == ERROR_SUCCESS;
    }

private:
    HKEY m_key = nullptr;
    LONG m_error;
};

bool isAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// "C:\..." or "\\server\share\...": a path that means the same from every working folder.
bool isFullPath(std::wstring_view path) {
    const bool drive =
        path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == L':' && isSeparator(path[2]);
    const bool unc =
        path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
    return drive || unc;
}

std::wstring valueName(std::string_view programPath) {
    return base::WideFromUtf8(SplitProgramPath(std::string(programPath)).fileName);
}

// Whether the user switched the value off in the desktop's start-up list.
bool switchedOff(const RunKeyPlace& place, const std::wstring& name) {
    const std::optional<BYTE> first = Key(place.approval, KEY_QUERY_VALUE).firstByte(name);
    return first && (*first & 1) != 0;
}

// File names are the same in any case.
bool sameText(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<RunValue> RunValueFor(std::string_view programPath) {
    if (!base::IsUtf8(programPath)) {
        return std::nullopt;
    }
    const std::wstring path = base::WideFromUtf8(programPath);
    const std::wstring name = valueName(programPath);
    if (name.empty() || !isFullPath(path)) {
        return std::nullopt;
    }
    // No file name holds these, and a quotation mark would end the quoted path early.
    for (const wchar_t c : path) {
        if (c < 0x20 || c == L'"') {
            return std::nullopt;
        }
    }
    return RunValue{name, L"\"" + path + L"\" " + base::WideFromUtf8(kLogonArgument)};
}

RegistryAutostart::RegistryAutostart()
    : RegistryAutostart(
          {{HKEY_CURRENT_USER, std::wstring(kRunKeyPath)},
           {HKEY_CURRENT_USER, std::wstring(kRunApprovalPath)}},
          {{{HKEY_LOCAL_MACHINE, std::wstring(kRunKeyPath), KEY_WOW64_64KEY},
            {HKEY_LOCAL_MACHINE, std::wstring(kRunApprovalPath), KEY_WOW64_64KEY}},
           {{HKEY_LOCAL_MACHINE, std::wstring(kRunKeyPath), KEY_WOW64_32KEY},
            {HKEY_LOCAL_MACHINE, std::wstring(kRun32ApprovalPath), KEY_WOW64_64KEY}}}) {
}

RegistryAutostart::RegistryAutostart(RunKeyPlace user, std::vector<RunKeyPlace> former)
    : m_user(std::move(user)), m_former(std::move(former)) {
}

AutostartState RegistryAutostart::state(std::string_view programPath) const {
    const std::wstring name = valueName(programPath);
    if (name.empty()) {
        return AutostartState::Missing;
    }
    const Key user(m_user.run, KEY_QUERY_VALUE);
    if (user.hasValue(name)) {
        if (switchedOff(m_user, name)) {
            return AutostartState::SwitchedOff;
        }
        const std::optional<RunValue> ours = RunValueFor(programPath);
        const std::optional<std::wstring> data = user.text(name);
        if (!ours || !data) {
            return AutostartState::Stale;
        }
        if (sameText(*data, ours->data)) {
            return AutostartState::Current;
        }
        // As older versions wrote it: the quoted path alone.
        const std::wstring path = ours->data.substr(0, ours->data.rfind(L'"') + 1);
        return sameText(*data, path) ? AutostartState::Older : AutostartState::Stale;
    }
    for (const RunKeyPlace& place : m_former) {
        if (Key(place.run, KEY_QUERY_VALUE).hasValue(name)) {
            return switchedOff(place, name) ? AutostartState::SwitchedOff : AutostartState::Stale;
        }
    }
    return AutostartState::Missing;
}

bool RegistryAutostart::add(std::string_view programPath) {
    const std::optional<RunValue> value = RunValueFor(programPath);
    if (!value) {
        return false;
    }
    HKEY key = nullptr;
    if (::RegCreateKeyExW(m_user.run.root, m_user.run.path.c_str(), 0, nullptr, 0,
                          KEY_SET_VALUE | m_user.run.view, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // REG_SZ, not REG_EXPAND_SZ: a folder named %PATH% stays a folder of that name.
    const DWORD bytes = static_cast<DWORD>((value->data.size() + 1) * sizeof(wchar_t));
    const bool written = ::RegSetValueExW(key, value->name.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value->data.c_str()),
                                          bytes) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    if (!written) {
        return false;
    }
    // An older installation's entry would start a second copy, without the argument; a
    // machine key opens for writing only to an administrator.
    for (const RunKeyPlace& place : m_former) {
        if (Key(place.run, KEY_QUERY_VALUE).hasValue(value->name)) {
            Key(place.run, KEY_SET_VALUE).deleteValue(value->name);
        }
    }
    return true;
}

bool RegistryAutostart::remove(std::string_view programPath) {
    const std::wstring name = valueName(programPath);
    if (name.empty()) {
        return false;
    }
    bool found = false;
    bool allRemoved = true;
    const auto removeFrom = [&](const RegistryKeyPlace& place) {
        if (!Key(place, KEY_QUERY_VALUE).hasValue(name)) {
            return;
        }
        found = true;
        // A machine key opens for writing only to an administrator.
        allRemoved = Key(place, KEY_SET_VALUE).deleteValue(name) && allRemoved;
    };
    removeFrom(m_user.run);
    for (const RunKeyPlace& place : m_former) {
        removeFrom(place.run);
    }
    return found && allRemoved;
}

}  // namespace velmora::platform
