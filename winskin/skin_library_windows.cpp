#include "winskin/skin_library_windows.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velmora::winskin {

namespace {

// Closes a file handle at the end of the scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    bool close() {
        const bool closed = !valid() || CloseHandle(m_handle) != FALSE;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

bool WriteAll(HANDLE file, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

}  // namespace

LibraryFile EnsureSkinLibraryFile(const std::filesystem::path& programFolder) {
    if (programFolder.empty()) {
        return LibraryFile::NotWritten;
    }
    const std::filesystem::path path = programFolder / kSkinLibraryFileName;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return LibraryFile::AlreadyThere;
    }
    const DWORD why = GetLastError();
    if (why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND) {
        // Something there that cannot be looked at (no right to), or a folder
        // that cannot be searched: leave it.
        return LibraryFile::AlreadyThere;
    }
    // Written whole under a name of its own, then renamed without replacing:
    // the rename fails when something took the name meanwhile.
    std::filesystem::path part = path;
    part += L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
            std::to_wstring(GetTickCount64()) + L".part";
    FileHandle file(CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file.valid()) {
        return LibraryFile::NotWritten;
    }
    const bool written =
        WriteAll(file.get(), SkinLibraryImage()) && FlushFileBuffers(file.get()) != FALSE;
    if (!file.close() || !written ||
        !MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(part.c_str());
        return LibraryFile::NotWritten;
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    return LibraryFile::Written;
}

std::string SkinLibraryFailureMessage(const char* entry) {
    return std::string("无法找到指定DLL库文件“") + kSkinLibraryName + "”中的输出命令“" + entry +
           "”";
}

SkinLibraryLoader::SkinLibraryLoader(std::filesystem::path programFolder)
    : m_programFolder(std::move(programFolder)),
      m_libraryPath(m_programFolder.empty() ? std::filesystem::path()
                                            : m_programFolder / kSkinLibraryFileName) {
}

std::optional<std::string> SkinLibraryLoader::load() {
    if (m_module == nullptr) {
        EnsureSkinLibraryFile(m_programFolder);
        if (!m_libraryPath.empty()) {
            m_module = LoadLibraryW(m_libraryPath.c_str());
        }
        if (m_module == nullptr) {
            m_module = LoadLibraryW(kSkinLibraryFileName);
        }
        if (m_module == nullptr) {
            m_systemError = GetLastError();
            return SkinLibraryFailureMessage(skin::kSetGlassEntry);
        }
    }
    // GetProcAddress gives a FARPROC, to be cast to the entry's own type.
    m_setGlass = reinterpret_cast<skin::SetGlassEntry>(
        reinterpret_cast<void*>(GetProcAddress(m_module, skin::kSetGlassEntry)));
    if (m_setGlass == nullptr) {
        m_systemError = GetLastError();
        return SkinLibraryFailureMessage(skin::kSetGlassEntry);
    }
    m_attach = reinterpret_cast<skin::AttachEntry>(
        reinterpret_cast<void*>(GetProcAddress(m_module, skin::kAttachEntry)));
    if (m_attach == nullptr) {
        m_systemError = GetLastError();
        m_setGlass = nullptr;
        return SkinLibraryFailureMessage(skin::kAttachEntry);
    }
    m_systemError = ERROR_SUCCESS;
    m_setGlass(1);
    return std::nullopt;
}

void SkinLibraryLoader::apply(int number) {
    if (m_attach == nullptr) {
        return;
    }
    EnsureSkinLibraryFile(m_programFolder);
    // A buffer of this call's own, freed on return: the library copies what it
    // keeps.
    const std::span<const unsigned char> stored = SkinBytes(number);
    const std::vector<unsigned char> bytes(stored.begin(), stored.end());
    attach(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
}

int SkinLibraryLoader::attach(const void* data, int size) {
    return m_attach != nullptr ? m_attach(data, size, "", 0, 0, 0) : 0;
}

int SkinLibraryLoader::setGlass(int on) {
    return m_setGlass != nullptr ? m_setGlass(on) : 0;
}

}  // namespace velmora::winskin
