#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "varn32/export.h"
#include "varn32/string_list.h"

// File-system queries and operations on UTF-16 paths.

// True when path is a folder (symbolic links followed). A path that does not exist also counts
// as a folder, as the attribute query of the original platform reports; callers pass real paths.
VARN32_API bool is_directory(std::u16string_view path);
// True only when path can be queried and is a folder (symbolic links followed).
VARN32_API bool is_existing_directory(std::u16string_view path);
// True when something exists under that name (a dangling symbolic link counts).
VARN32_API bool file_or_dir_exists(std::u16string_view path);
// The size of the file in bytes; 0 when it cannot be found.
VARN32_API std::uint64_t get_filesize(std::u16string_view path);

// Appends the full path of every entry of folder, depth first, each folder before its contents,
// descending when recursive. Symbolic links are listed, never followed. False (list unchanged)
// when folder cannot be listed.
VARN32_API bool get_dir_tree(std::u16string_view folder, string_list& list, bool recursive);
// Appends the full path of every entry of folder that is not a folder itself, depth first,
// descending when recursive, so a job meets each file of the tree exactly once. Nothing is left
// out without a trace: a dangling or looping symbolic link, a name that is not UTF-8 and a path
// longer than the system's limit are all listed (opening one may then fail, with an error that
// names it), and a sub-folder that cannot be opened is listed itself. Folders are walked
// relative to their parent's descriptor, so depth does not matter. A symbolic link to a folder
// is not followed and not listed. False (list unchanged) when folder cannot be listed.
VARN32_API bool get_file_tree(std::u16string_view folder, string_list& list, bool recursive);
// Deletes the folder with its files and sub-folders; sub-folders whose names begin with '.' are
// left alone (so their presence keeps the folder). True when the folder itself was removed.
// Never changes the working directory and never follows symbolic links.
VARN32_API bool delete_directory_tree(std::u16string_view path);

// A 64-bit count of 100-nanosecond units since 1601-01-01 UTC, low half first.
struct file_time {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint64_t value() const { return (std::uint64_t(high) << 32) | low; }
};
// Creation (birth time where the file system keeps it, else the earlier of change and
// modification time), last access and last write time. False when path does not exist.
VARN32_API bool get_file_or_dir_creation_time(std::u16string_view path, file_time& creation,
                                              file_time& last_access, file_time& last_write);

// Copies a file or folder tree to to (into it when to is an existing folder), replacing existing
// files only once their new content is complete. allow_interface is accepted for the callers'
// sake; nothing is ever shown. True on success.
VARN32_API bool silent_copy_file(std::u16string_view from, std::u16string_view to, bool allow_interface);
// Deletes every listed file or folder tree (permanently). True when all were removed.
VARN32_API bool silent_delete_object(const string_list& paths, bool allow_interface);
// Creates the folder and all missing parents. False when it already existed or cannot be made.
VARN32_API bool silent_create_directory(std::u16string_view path);

// Serial of the volume holding path: FAT and NTFS as the 8 upper-case hex digits Windows shows,
// other file systems the first 8 hex digits of their UUID. "" or 0 when it cannot be told
// (also for removable devices).
VARN32_API std::u16string get_diskserial(std::u16string_view path);
VARN32_API std::uint32_t get_diskserial2(std::u16string_view path);

namespace varn32::detail {
// The serial text of a volume with file-system type and UUID as blkid reports them.
VARN32_API std::u16string volume_serial_text(std::string_view type, std::string_view uuid);
} // namespace varn32::detail
