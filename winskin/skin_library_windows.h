#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "skin/velmora_skin.h"

// The Windows program's side of the skinning library, velmora-skin.dll: the
// library's file image and the 33 skins, carried inside the program; writing
// the library beside the program; loading it and calling its entries.
//
// Use, on the thread that owns the program's windows (winapp/):
//
//   velmora::winskin::SkinLibraryLoader skins(programFolder);
//   if (const std::optional<std::string> error = skins.load()) {
//       // the fatal error box with *error as its message, then exit code -1
//   }
//   skins.apply(8);   // skin 8 on every window of this thread, those to come too
//   skins.apply(0);   // no skin: the default look

namespace velmora::winskin {

// The library as it is written beside the program, and as messages name it.
inline constexpr const wchar_t* kSkinLibraryFileName = L"velmora-skin.dll";
inline constexpr const char* kSkinLibraryName = "velmora-skin.dll";

// The library's file image, embedded when the program was built.
std::span<const unsigned char> SkinLibraryImage();

// Skin `number`'s bytes (ui/skins/skinNN.vskin), 1 to kSkinCount; empty for
// any other number.
inline constexpr int kSkinCount = 33;
std::span<const unsigned char> SkinBytes(int number);

enum class LibraryFile {
    Written,       // there was nothing of that name; the library is there now, hidden
    AlreadyThere,  // an entry of that name (of any kind, or one that cannot be looked at)
    NotWritten,    // nothing was there and nothing could be written
};

// Writes SkinLibraryImage() to programFolder \ velmora-skin.dll when nothing of
// that name is there, and makes it hidden (its attributes exactly "hidden"). An
// entry of any kind (a file of any content or attributes, a folder) is never
// replaced nor changed. The file appears whole or not at all: it is written
// under a name of its own first and then renamed without replacing, so a second
// copy of the program starting at the same moment never loads half a library.
// An empty programFolder writes nothing.
LibraryFile EnsureSkinLibraryFile(const std::filesystem::path& programFolder);

// Writes SkinLibraryImage() to programFolder \ velmora-skin.dll over whatever
// file is there (hidden, read-only or foreign: the name is ours), hidden, whole
// or not at all: written under a name of its own first, then renamed over the
// old file. ERROR_SUCCESS, or Windows' code of the step that failed (the folder
// not writable, the file in use); a failure leaves the old file as it was.
DWORD RewriteSkinLibraryFile(const std::filesystem::path& programFolder);

// "无法找到指定DLL库文件“velmora-skin.dll”中的输出命令“<entry>”".
std::string SkinLibraryFailureMessage(const char* entry);

// The library loaded at run time. load() writes the library beside the program
// when it is missing, loads it with LoadLibraryW by its full path and finds both
// entries with GetProcAddress. A file there that does not load or lacks the
// entries (damaged, or someone else's) is written afresh from the program's own
// copy and loaded again. Without a program folder, or where nothing is there
// and nothing can be written, the library is loaded by its bare name through
// the system's search. Once ready, glass is switched on and
// the library stays loaded for the life of the process.
class SkinLibraryLoader {
public:
    explicit SkinLibraryLoader(std::filesystem::path programFolder);
    SkinLibraryLoader(const SkinLibraryLoader&) = delete;
    SkinLibraryLoader& operator=(const SkinLibraryLoader&) = delete;

    // Nothing when the library is ready; else the fatal error box's message,
    // naming the file, why it did not load and why it could not be written
    // again. systemError() then holds Windows' code of the last failure.
    std::optional<std::string> load();

    // VelmoraSkinAttach with skin `number`'s bytes (a buffer of the call's own),
    // or with none for a number outside 1 to kSkinCount. Writes the library
    // file again first when it went missing. Does nothing before a good load().
    void apply(int number);
    // VelmoraSkinAttach with any bytes; the entry's result (0 before a good load()).
    int attach(const void* data, int size);
    // VelmoraSkinSetGlass(on); the entry's result (0 before a good load()).
    int setGlass(int on);

    DWORD systemError() const { return m_systemError; }
    const std::filesystem::path& libraryPath() const { return m_libraryPath; }

private:
    // Loads the library of that name or path and finds both entries; on failure
    // nothing stays loaded and the reason is returned, in words.
    std::optional<std::string> tryLoad(const wchar_t* name);

    std::filesystem::path m_programFolder;
    std::filesystem::path m_libraryPath;
    HMODULE m_module = nullptr;
    skin::SetGlassEntry m_setGlass = nullptr;
    skin::AttachEntry m_attach = nullptr;
    DWORD m_systemError = ERROR_SUCCESS;
};

}  // namespace velmora::winskin
