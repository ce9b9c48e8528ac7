#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::base {

// Reading and replacing whole small files (settings, logon entries) so that a crash, a kill
// or a full disk never leaves a torn file behind. atomic_file.cpp does it with POSIX calls,
// atomic_file_windows.cpp with Win32 ones; where the two systems differ, it says so below.

struct FileContent {
    enum class Status {
        Read,     // `bytes` holds the whole file
        Missing,  // nothing at the path (or a folder on the way is missing or a file)
        Failed,   // something is there but could not be read: a folder, a pipe, a device, no
                  // permission, an I/O error, or larger than the limit
    };
    Status status = Status::Missing;
    std::string bytes;
};

// The whole content of the regular file at `path`, if it holds at most maxBytes bytes.
// Never blocks on a pipe or a device and never creates anything.
//
//   ReadWholeFile("/home/ann/.config/delp.ini", 1 << 20)  ->  {Read, "[配置1]\r\n..."}
FileContent ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces the content of the file at `path` by `bytes`, or creates it. The new content goes
// to a temporary file in the same folder, is flushed to disk and then renamed over the old
// file, and the folder is flushed too; so at any moment the path holds either the old content
// or the new, in full.
//
// POSIX: a symbolic link at the path is followed (dotfile managers link settings into place),
// and the file it points to is replaced, through a temporary file in that file's folder, when
// SaveTargetIsUsersOwn(path). The replaced file's permission bits (and owner, when allowed)
// carry over; a new file gets 0666 less the umask. Missing folders are created with mode 0700
// as the user's own, never through a link.
//
// Windows: the rename is MoveFileExW with MOVEFILE_WRITE_THROUGH. The replaced file's
// hidden, system, archive and not-indexed attributes carry over; the new file's access comes
// from its folder, as a new folder's does from the folder above.
//
// Returns false, and leaves the old file as it was and no temporary file behind, when
// SaveTargetIsUsersOwn(path) is false, when the folder cannot be written, the disk is full, the
// path is not a regular file (a folder, a pipe, a device), or the existing file is read-only to us;
// on Windows also while another program has the file open, whatever sharing it allows.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// POSIX: whether a write to `path` stays among what the user owns, so that no other user can
// steer it with a link. Each symbolic link from the path to the file must belong to the user
// (or to the system, root: no other user can make one of those); when links were followed,
// the file they reach must be the user's, in an existing folder of the user's. The folder of
// a path that is no link, and of each missing folder above it up to the first existing one,
// must not be a link of another user's or a dangling link (creating the folder would follow
// it). Not checked: that the folders can be written.
//
//   ~/.config/delp.ini -> ~/dotfiles/delp.ini, both the user's       ->  true
//   ~/.config/delp.ini -> /tmp/x/delp.ini, the link another user's   ->  false
//   ~/.config a dangling link, delp.ini missing                      ->  false
//
// Windows: always true; the system follows links itself.
bool SaveTargetIsUsersOwn(const std::filesystem::path& path);

// Removes what saves of `path` left behind when their process was killed or the machine went
// down mid-save: the temporary files ".delp.ini.tmp-<pid>-<n>" beside the file (beside the
// file a link points to, on POSIX) whose process no longer runs. A file of a running process
// stays (its save may be under way), and so does every other name, a folder or a link.
// Nothing is removed where SaveTargetIsUsersOwn(path) is false. Returns how many files it
// removed; a folder that cannot be listed removes none.
//
//   RemoveStaleTemporaryFiles("/home/ann/.config/delp.ini")  ->  2
int RemoveStaleTemporaryFiles(const std::filesystem::path& path);

}  // namespace velmora::base
