#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codec {

// What a file was when the batch last read it. The erase step removes an original only while it
// is still this file: same device and inode, same size, same modification and change times.
struct file_identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;   // st_mtim
    std::int64_t changed_ns = 0;    // st_ctim
    bool operator==(const file_identity&) const = default;
};

// An original collected for erasing: its path (the engine's lossless form, see path_to_native),
// the file as read, and the folder that held it then (device and inode), so that a folder swapped
// for a link meanwhile is noticed.
struct original_file {
    std::u16string path;
    file_identity identity;
    std::uint64_t folder_device = 0;
    std::uint64_t folder_inode = 0;
};

using original_list = std::vector<original_file>;

// Records the file at path as the batch would after reading it (path kept as given); false when
// it cannot be opened for reading.
bool identify_original(const std::u16string& path, original_file& original);

} // namespace codec
