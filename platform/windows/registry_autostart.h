#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/autostart.h"

namespace velmora::platform {

// A registry key: its root, its path below the root, and the view of the registry it is
// seen in (KEY_WOW64_64KEY or KEY_WOW64_32KEY; 0 for the caller's own).
struct RegistryKeyPlace {
    HKEY root;
    std::wstring path;
    REGSAM view = 0;
};

// Logon entries as values of the "Run" keys: a value named by the program file's name
// ("velmora.exe"), holding the program's full path in double quotes, REG_SZ.
//
// Entries are written under HKEY_CURRENT_USER, which every user may write. Older
// installations wrote theirs under HKEY_LOCAL_MACHINE, which needs an administrator (and
// a 32-bit program's lands in the registry's 32-bit view); those count as existing, so no
// second entry is added beside them, and cancelling removes them too where the rights
// allow it.
//
//   RegistryAutostart store;
//   store.add("C:\\Program Files\\Velmora\\velmora.exe");
//   // HKCU\Software\Microsoft\Windows\CurrentVersion\Run:
//   //   velmora.exe = "C:\Program Files\Velmora\velmora.exe"
class RegistryAutostart final : public AutostartStore {
public:
    // The user's Run key and, for entries of older installations, both views of the
    // machine's.
    RegistryAutostart();
    // Other keys, for tests: `user` is written; `former` are read and cleaned only.
    RegistryAutostart(RegistryKeyPlace user, std::vector<RegistryKeyPlace> former);

    // Whether a value of the program file's name is in the user's key or a former one.
    bool exists(std::string_view programPath) const override;
    // Writes the value in the user's key. False when the path cannot start a program (not a
    // full path, holding a quotation mark or a control character) or the key refuses.
    bool add(std::string_view programPath) override;
    // Removes the value from every key that has it. False when there was none, or one is
    // left that could not be removed (a machine key without administrator rights).
    bool remove(std::string_view programPath) override;

private:
    RegistryKeyPlace m_user;
    std::vector<RegistryKeyPlace> m_former;
};

// The Run key's path below its root.
inline constexpr std::wstring_view kRunKeyPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value's name and data for a program path (UTF-8): the file name, and the full path in
// double quotes, so that a path with blanks never starts "C:\Program.exe" first. Nothing
// when the path cannot be written so.
//
//   RunValueFor("C:\\Program Files\\Velmora\\velmora.exe")
//       == {L"velmora.exe", L"\"C:\\Program Files\\Velmora\\velmora.exe\""}
struct RunValue {
    std::wstring name;
    std::wstring data;
    bool operator==(const RunValue&) const = default;
};
std::optional<RunValue> RunValueFor(std::string_view programPath);

}  // namespace velmora::platform
