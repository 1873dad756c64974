#pragma once

// The record the program keeps of a file it read: what the companion compares before erasing.

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "codec/stat_identity.h"
#include "scourmill/request.h"

inline std::optional<scourmill::file_record> record_of(const std::filesystem::path& file) {
    struct stat st {}, folder {};
    if (::lstat(file.c_str(), &st) != 0 || ::stat(file.parent_path().c_str(), &folder) != 0) return std::nullopt;
    scourmill::file_record r;
    r.identity = codec::identity_from_stat(st);
    r.folder_device = folder.st_dev;
    r.folder_inode = folder.st_ino;
    return r;
}
