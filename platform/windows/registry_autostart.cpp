#include "platform/windows/registry_autostart.h"

#include <utility>

#include "base/utf8.h"
#include "base/wide_text_windows.h"
#include "platform/program_location.h"

namespace velmora::platform {

namespace {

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
    return RunValue{name, L"\"" + path + L"\""};
}

RegistryAutostart::RegistryAutostart()
    : RegistryAutostart({HKEY_CURRENT_USER, std::wstring(kRunKeyPath)},
                        {{HKEY_LOCAL_MACHINE, std::wstring(kRunKeyPath), KEY_WOW64_64KEY},
                         {HKEY_LOCAL_MACHINE, std::wstring(kRunKeyPath), KEY_WOW64_32KEY}}) {
}

RegistryAutostart::RegistryAutostart(RegistryKeyPlace user, std::vector<RegistryKeyPlace> former)
    : m_user(std::move(user)), m_former(std::move(former)) {
}

bool RegistryAutostart::exists(std::string_view programPath) const {
    const std::wstring name = valueName(programPath);
    if (name.empty()) {
        return false;
    }
    if (Key(m_user, KEY_QUERY_VALUE).hasValue(name)) {
        return true;
    }
    for (const RegistryKeyPlace& place : m_former) {
        if (Key(place, KEY_QUERY_VALUE).hasValue(name)) {
            return true;
        }
    }
    return false;
}

bool RegistryAutostart::add(std::string_view programPath) {
    const std::optional<RunValue> value = RunValueFor(programPath);
    if (!value) {
        return false;
    }
    HKEY key = nullptr;
    if (::RegCreateKeyExW(m_user.root, m_user.path.c_str(), 0, nullptr, 0,
                          KEY_SET_VALUE | m_user.view, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // REG_SZ, not REG_EXPAND_SZ: a folder named %PATH% stays a folder of that name.
    const DWORD bytes = static_cast<DWORD>((value->data.size() + 1) * sizeof(wchar_t));
    const bool written = ::RegSetValueExW(key, value->name.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value->data.c_str()),
                                          bytes) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return written;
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
    removeFrom(m_user);
    for (const RegistryKeyPlace& place : m_former) {
        removeFrom(place);
    }
    return found && allRemoved;
}

}  // namespace velmora::platform
