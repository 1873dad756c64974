#pragma once

// The record the program keeps of a file it read: what the companion compares before erasing.

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "scourmill/request.h"

inline std::optional<scourmill::file_record> record_of(const std::filesystem::path& file) {
    struct stat st {}, folder {};
    if (::lstat(file.c_str(), &st) != 0 || ::stat(file.parent_path().c_str(), &folder) != 0) return std::nullopt;
    scourmill::file_record r;
    r.identity.device = st.st_dev;
    r.identity.inode = st.st_ino;
    r.identity.size = st.st_size;
    r.identity.modified_ns = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    r.identity.changed_ns = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    r.folder_device = folder.st_dev;
    r.folder_inode = folder.st_ino;
    return r;
}
