#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "scourmill/request.h"

// Erasing one file, named by its bytes: its contents overwritten with zeros, the zeros flushed to
// disk, then its name unlinked, relative to its folder. Only a regular file owned by owner is
// touched: a symbolic link, a folder, a device, a pipe or another user's file is refused.
//
// With a record, the folder must still be the one that held the file (device and inode) and the
// file still the one that was read (device, inode, size, modification and change times);
// without one, the folder is reached from the root without following any link. A file with other
// names is not overwritten: only this name goes (link_removed).
class file_erasure {
public:
    // Checks the file and opens it. When status() is no longer in_progress, that is the answer.
    file_erasure(const std::string& path, const std::optional<scourmill::file_record>& record, uid_t owner);
    ~file_erasure();
    file_erasure(file_erasure&& other) noexcept;
    file_erasure(const file_erasure&) = delete;
    file_erasure& operator=(const file_erasure&) = delete;
    file_erasure& operator=(file_erasure&&) = delete;

    static constexpr std::uint8_t in_progress = 0xFF;
    std::uint8_t status() const { return status_; }

    // Fills the file with zeros, asking keep_going between chunks (flushing every so often on
    // the way, so no flush waits behind gigabytes). When keep_going says no, the file is left
    // partly zeroed and will be reported as interrupted.
    void overwrite(const std::function<bool()>& keep_going);
    // The bytes written by overwrite() that may not be on disk yet, and the file system they are on.
    off_t unflushed() const { return unflushed_; }
    dev_t device() const { return opened_.st_dev; }
    int descriptor() const { return file_; }
    // Once the zeros are on disk (flushed: the caller made sure, else this flushes the file):
    // unlinks the name while it is still this file. The final status.
    std::uint8_t finish(bool flushed);

private:
    std::string leaf_;
    int dir_ = -1;
    int file_ = -1;
    struct stat opened_ {};
    off_t unflushed_ = 0;
    bool stopped_ = false;
    std::uint8_t status_ = in_progress;
};

// The whole of it for one file: keep_going is asked between chunks of the overwrite; when it
// says no, the file is unlinked as it is (interrupted).
std::uint8_t erase_file(const std::string& path, const std::optional<scourmill::file_record>& record, uid_t owner,
                        const std::function<bool()>& keep_going);
