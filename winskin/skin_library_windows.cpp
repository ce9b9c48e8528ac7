#include "winskin/skin_library_windows.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/wide_text_windows.h"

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

// A name of this write's own beside `path`, for writing it whole before renaming.
std::filesystem::path PartName(const std::filesystem::path& path) {
    std::filesystem::path part = path;
    part += L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
            std::to_wstring(GetTickCount64()) + L".part";
    return part;
}

// "错误代码 5：拒绝访问。": Windows' code and its own words for it, in the system's language.
std::string SystemErrorText(DWORD code) {
    wchar_t* words = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring text(words != nullptr ? words : L"", length);
    if (words != nullptr) {
        LocalFree(words);
    }
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    std::string result = "错误代码 " + std::to_string(code);
    if (!text.empty()) {
        result += "：" + base::Utf8FromWide(text);
    }
    return result;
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
    const std::filesystem::path part = PartName(path);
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

DWORD RewriteSkinLibraryFile(const std::filesystem::path& programFolder) {
    if (programFolder.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    const std::filesystem::path path = programFolder / kSkinLibraryFileName;
    const std::filesystem::path part = PartName(path);
    FileHandle file(CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file.valid()) {
        return GetLastError();
    }
    DWORD why = ERROR_SUCCESS;
    if (!WriteAll(file.get(), SkinLibraryImage()) || FlushFileBuffers(file.get()) == FALSE) {
        why = GetLastError();
    }
    if (!file.close() && why == ERROR_SUCCESS) {
        why = GetLastError();
    }
    if (why != ERROR_SUCCESS) {
        DeleteFileW(part.c_str());
        return why;
    }
    // A read-only file is not replaced: plain first, its attributes back if the rename fails.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    if (!MoveFileExW(part.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = GetLastError();
        DeleteFileW(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            SetFileAttributesW(path.c_str(), attributes);
        }
        return why;
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    return ERROR_SUCCESS;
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
        if (m_libraryPath.empty()) {
            // No folder of the program's to write in: whatever the system's search finds.
            if (tryLoad(kSkinLibraryFileName)) {
                return SkinLibraryFailureMessage(skin::kSetGlassEntry);
            }
        } else {
            EnsureSkinLibraryFile(m_programFolder);
            if (const std::optional<std::string> unusable = tryLoad(m_libraryPath.c_str())) {
                // Our own file, hidden from the user: a damaged or foreign one is written
                // afresh. Loading again also takes a library that another copy of the
                // program mended meanwhile; where nothing is there and nothing can be
                // written, the system's search may still find one.
                const DWORD rewrite = RewriteSkinLibraryFile(m_programFolder);
                const std::optional<std::string> still = tryLoad(m_libraryPath.c_str());
                if (still &&
                    (GetFileAttributesW(m_libraryPath.c_str()) != INVALID_FILE_ATTRIBUTES ||
                     tryLoad(kSkinLibraryFileName))) {
                    if (rewrite != ERROR_SUCCESS) {
                        m_systemError = rewrite;
                    }
                    return "无法使用DLL库文件“" + base::Utf8FromPath(m_libraryPath) + "”：" +
                           *unusable + "；重新写入" +
                           (rewrite == ERROR_SUCCESS ? "后仍然" + *still
                                                     : "失败（" + SystemErrorText(rewrite) + "）");
                }
            }
        }
    }
    m_systemError = ERROR_SUCCESS;
    m_setGlass(1);
    return std::nullopt;
}

std::optional<std::string> SkinLibraryLoader::tryLoad(const wchar_t* name) {
    m_module = LoadLibraryW(name);
    if (m_module == nullptr) {
        m_systemError = GetLastError();
        return "无法载入（" + SystemErrorText(m_systemError) + "）";
    }
    // GetProcAddress gives a FARPROC, to be cast to the entry's own type.
    m_setGlass = reinterpret_cast<skin::SetGlassEntry>(
        reinterpret_cast<void*>(GetProcAddress(m_module, skin::kSetGlassEntry)));
    m_attach = reinterpret_cast<skin::AttachEntry>(
        reinterpret_cast<void*>(GetProcAddress(m_module, skin::kAttachEntry)));
    if (m_setGlass != nullptr && m_attach != nullptr) {
        return std::nullopt;
    }
    m_systemError = GetLastError();
    const char* missing = m_setGlass == nullptr ? skin::kSetGlassEntry : skin::kAttachEntry;
    FreeLibrary(m_module);
    m_module = nullptr;
    m_setGlass = nullptr;
    m_attach = nullptr;
    return std::string("缺少输出命令“") + missing + "”";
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
