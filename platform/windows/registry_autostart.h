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

// A Run key and the key where the desktop keeps its switch for each of that key's values
// (Task Manager's and Settings' start-up lists): a REG_BINARY value of the same name whose
// first byte is even while the entry is switched on (2, or 6) and odd once the user switched
// it off (3); no value means on.
struct RunKeyPlace {
    RegistryKeyPlace run;
    RegistryKeyPlace approval;
};

// Logon entries as values of the "Run" keys: a value named by the program file's name
// ("velmora.exe"), holding the program's full path in double quotes and kLogonArgument,
// REG_SZ.
//
// Entries are written under HKEY_CURRENT_USER, which every user may write. Older
// installations wrote theirs under HKEY_LOCAL_MACHINE, which needs an administrator (and a
// 32-bit program's lands in the registry's 32-bit view), with the bare path: such an entry is
// Stale (SwitchedOff when switched off), add() writes the user's entry and removes the older
// one where the rights allow it, and cancelling removes it too where they allow it.
//
//   RegistryAutostart store;
//   store.add("C:\\Program Files\\Velmora\\velmora.exe");
//   // HKCU\Software\Microsoft\Windows\CurrentVersion\Run:
//   //   velmora.exe = "C:\Program Files\Velmora\velmora.exe" --tray
class RegistryAutostart final : public AutostartStore {
public:
    // The user's Run key and, for entries of older installations, both views of the
    // machine's, each with its switches.
    RegistryAutostart();
    // Other keys, for tests: `user` is written; `former` are read and cleaned only.
    RegistryAutostart(RunKeyPlace user, std::vector<RunKeyPlace> former);

    // The value of the program file's name in the user's key, else in a former one (Stale). The
    // user's is Current when it holds what add() writes (the path's letters in any case), Older
    // when it holds the quoted path alone.
    AutostartState state(std::string_view programPath) const override;
    // Writes the value in the user's key, then removes older ones from the former keys where
    // the rights allow it. False when the path cannot start a program (not a full path,
    // holding a quotation mark or a control character) or the user's key refuses. The
    // switches are left as they are.
    bool add(std::string_view programPath) override;
    // Removes the value from every key that has it. False when there was none, or one is
    // left that could not be removed (a machine key without administrator rights).
    bool remove(std::string_view programPath) override;

private:
    RunKeyPlace m_user;
    std::vector<RunKeyPlace> m_former;
};

// Where the desktop keeps the switches of a Run key's values.
inline constexpr std::wstring_view kRunApprovalPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// ... of the machine's Run key in the registry's 32-bit view (kept in the 64-bit view).
inline constexpr std::wstring_view kRun32ApprovalPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32";

// The Run key's path below its root.
inline constexpr std::wstring_view kRunKeyPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value's name and data for a program path (UTF-8): the file name, and the full path in
// double quotes, so that a path with blanks never starts "C:\Program.exe" first, followed by
// kLogonArgument. Nothing when the path cannot be written so.
//
//   RunValueFor("C:\\Program Files\\Velmora\\velmora.exe")
//       == {L"velmora.exe", L"\"C:\\Program Files\\Velmora\\velmora.exe\" --tray"}
struct RunValue {
    std::wstring name;
    std::wstring data;
    bool operator==(const RunValue&) const = default;
};
std::optional<RunValue> RunValueFor(std::string_view programPath);

}  // namespace velmora::platform
