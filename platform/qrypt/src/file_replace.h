#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

class SafeBuffer;

namespace varn32qrypt::detail {

// Closes a descriptor when it goes out of scope (a negative one is left alone).
struct fd_closer {
    int fd;
    ~fd_closer() {
        if (fd >= 0) close(fd);
    }
};

// Reads a whole regular file of at most limit bytes into a fresh secure buffer (never smaller
// than one byte); size receives the file's length. Symbolic links are not followed.
bool read_whole_file(const std::string& path, uint32_t limit, SafeBuffer& out, uint32_t& size);

// Replaces the file's contents so that a crash leaves either the old or the new contents: the
// new bytes go to a temporary file (mode 0600) beside it, which is synced and renamed over the
// path. With wipe_old set the old contents were secret in clear; they are overwritten with
// zeros after the rename, as far as the file system lets an overwrite reach the old blocks.
bool replace_file(const std::string& path, const uint8_t* data, size_t size, bool wipe_old);

// Reads or writes all bytes, or fails.
bool read_all(int fd, uint8_t* data, size_t size);
bool write_all(int fd, const uint8_t* data, size_t size);

// Syncs the folder holding path, so a rename or a new name survives a crash.
void sync_parent_folder(const std::string& path);

} // namespace varn32qrypt::detail
