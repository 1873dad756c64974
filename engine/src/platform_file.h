#pragma once

// The few operating-system file calls the engine needs, behind one small interface so that the
// rest of the engine stays plain C++: file_stream_posix.cpp implements it with POSIX calls, and a
// Windows build drops a file_stream_win32.cpp beside it. Paths are UTF-16; each variant converts
// them to what its system takes.

#include <cstdint>
#include <string>

#include "codec/originals.h"

namespace codec::platform {

using file_handle = std::intptr_t; // a descriptor, or a Windows HANDLE
inline constexpr file_handle no_file = -1;

// What opening a file tells about it, from the one query made while opening.
struct file_facts {
    uint64_t size = 0;
    uint32_t permissions = 0; // POSIX permission bits (0 where the system has none)
    int64_t modified = 0;     // last modification, nanoseconds since 1970
    // The folder the file was opened in (files opened for reading, and files created while a
    // folder_reuse lives; 0 where unknown).
    uint64_t folder_device = 0;
    uint64_t folder_inode = 0;
    // Reading and writing are certainly allowed (the owner's bits grant both on a writable file
    // system, read while a folder_reuse lives): no access test needed. False says nothing.
    bool surely_writable = false;
};

// While one lives on a thread, the files read and created there are opened relative to their
// folder, which stays open from one file to the next of that folder (a batch goes folder by
// folder): one open and one check of the folder per folder instead of per file. A folder
// renamed or replaced meanwhile is the one still used, and the one recorded for the files read
// in it.
class folder_reuse {
public:
    folder_reuse();
    ~folder_reuse();
    folder_reuse(const folder_reuse&) = delete;
    folder_reuse& operator=(const folder_reuse&) = delete;

    struct folder;
    folder* slots() const { return slots_; }

private:
    folder_reuse* outer_;
    folder* slots_; // the last two folders used: a source's and its outputs'
};

// access: 0 read, 1 write. creation: 1 create always (truncate), 2 open existing,
// 3 create new (fails when the name exists). Only regular files open. A file that is created
// gets the given permission bits from the start (the system's umask still applies). facts,
// when given, receives what the open found.
bool open_file(const std::u16string& path, int access, int creation, bool sequential, file_handle& handle,
               file_facts* facts = nullptr, uint32_t permissions = 0666);
// What the open file is now: device, inode, size, modification and change times.
bool identity_of(file_handle handle, file_identity& identity);
// Sets the permission bits of an open file exactly (no umask).
bool set_permissions(file_handle handle, uint32_t permissions);
// Reads until count bytes or the end of the file; done receives the bytes read.
bool read_file(file_handle handle, void* data, uint32_t count, uint32_t& done);
// Writes all count bytes unless the system refuses; done receives the bytes written.
bool write_file(file_handle handle, const void* data, uint32_t count, uint32_t& done);
bool seek_file(file_handle handle, int64_t position);
// Cuts or extends the file at the current position.
bool set_end_of_file(file_handle handle);
// Makes the written data durable on disk.
bool flush_file(file_handle handle);
bool close_file(file_handle handle);
// The size of the open file.
bool handle_size(file_handle handle, uint64_t& size);

// The access test for reading and writing: true only when the system reports access denied
// (a missing file is not denied; opening it fails later).
bool access_denied(const std::u16string& path);
// Removes a file (never a folder).
bool remove_file(const std::u16string& path);
// Moves a finished file to its final name. replace false: fails when the name is taken.
bool move_file(const std::u16string& from, const std::u16string& to, bool replace);
// True when both names reach the same file.
bool same_file(const std::u16string& a, const std::u16string& b);

// Removes what interrupted jobs left in folder: hidden ".ql-" + 16 hex digits + ".part" files
// owned by this user and last written before the given time (nanoseconds since 1970).
void remove_stale_parts(const std::u16string& folder, int64_t before);

// Makes everything written to the file system that holds folder durable (one barrier for the
// whole file system: data, names and folders).
bool sync_file_system(const std::u16string& folder);

// Erasing an original after its job, only while it is still the file that was read, in the
// folder it was read in (both checked against what original recorded), removed relative to that
// folder. erased_other_links: the name went but the data remains under other names. link_only:
// the name was a symbolic link, which is gone, while the file it named is untouched. changed and
// folder_replaced: nothing was removed. failed: reason receives the system's words.
enum class erase_result { erased, erased_other_links, link_only, changed, folder_replaced, failed };

#if !defined(_WIN32)
// The folder of the last original erased, kept open for the next ones of that folder (originals
// come folder by folder): one open and one check per folder instead of per file.
class erase_folder {
public:
    erase_folder() = default;
    ~erase_folder() { close(); }
    erase_folder(const erase_folder&) = delete;
    erase_folder& operator=(const erase_folder&) = delete;
    void close();

private:
    friend erase_result erase_original(const original_file&, std::string&, erase_folder&);
    std::string path_;
    int fd_ = -1;
    uint64_t device_ = 0, inode_ = 0;
};
// Erases original, with the folder kept open in folder.
erase_result erase_original(const original_file& original, std::string& reason, erase_folder& folder);
#endif

} // namespace codec::platform
