#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "base/atomic_file.h"
#include "base/temporary_files.h"

namespace velmora::base {

namespace {

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (valid()) {
            ::CloseHandle(m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    // Closes now and says whether the close succeeded: a network share may report a failed
    // write only here.
    bool close() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// The attributes a new content keeps of the file it replaces: what the user or another
// program set on purpose (hidden, system, not indexed, the archive bit for backups).
// Read-only never gets this far: such a file is not replaced.
constexpr DWORD kCarriedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Creates the folder and the missing folders above it, with the access the folders above
// pass on. Win32 itself rather than std::filesystem, whose MinGW build faults on device
// paths such as \\.\NUL.
bool makeFolders(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        return false;
    }
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !makeFolders(parent)) {
        return false;
    }
    return ::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

// A link at the path is replaced, not followed (MoveFileExW's way).
std::filesystem::path SaveTarget(const std::filesystem::path& path) {
    return path;
}

bool ProcessMayRun(unsigned long pid) {
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        // No such process; any other failure (access denied) is a process that runs.
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    }
    // Ended, but someone still holds a handle to it: its id is not free yet.
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return !ended;
}

FileContent ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Every sharing allowed: a program that has the file open keeps its right to write it,
    // and a save of our own may replace it meanwhile.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? FileContent::Status::Missing : FileContent::Status::Failed, {}};
    }
    // A device or a pipe is never read: it could block or never end.
    LARGE_INTEGER size{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size) ||
        size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        return {FileContent::Status::Failed, {}};
    }
    // One byte more than the file holds, so that the end shows without growing the buffer
    // (growing it would copy the whole file).
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // The file may have grown since its size was read; read on, within the limit.
            if (bytes.size() >= maxBytes + 1) {
                return {FileContent::Status::Failed, {}};
            }
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
        }
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - used, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + used, chunk, &got, nullptr)) {
            return {FileContent::Status::Failed, {}};
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    if (used > maxBytes) {
        return {FileContent::Status::Failed, {}};
    }
    bytes.resize(used);
    return {FileContent::Status::Read, std::move(bytes)};
}

// Links on Windows need a right that users rarely have, and the system follows them on its
// own; nothing is checked.
bool SaveTargetIsUsersOwn(const std::filesystem::path& /*path*/) {
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (!path.has_filename()) {
        return false;
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!makeFolders(folder)) {
        return false;
    }

    DWORD carried = 0;
    const DWORD old = ::GetFileAttributesW(path.c_str());
    if (old != INVALID_FILE_ATTRIBUTES) {
        if ((old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) !=
            0) {
            return false;
        }
        carried = old & kCarriedAttributes;
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }

    std::filesystem::path temp;
    HANDLE rawFile = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && rawFile == INVALID_HANDLE_VALUE; ++attempt) {
        temp = folder / TemporaryFileName<wchar_t>(path.filename().native(),
                                                   ::GetCurrentProcessId(), g_tempCounter++);
        rawFile = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (rawFile == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    Handle file(rawFile);
    if (!file.valid()) {
        return false;
    }
    bool ok = writeAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
    ok = file.close() && ok;
    if (ok && carried != 0) {
        ok = ::SetFileAttributesW(temp.c_str(), carried);
    }
    // One rename that replaces the old file, flushed before it returns: at every moment the
    // path holds the old content or the new. It fails, and the old file stays, while another
    // program holds the file open without sharing its deletion.
    ok = ok && ::MoveFileExW(temp.c_str(), path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace velmora::base
