#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/originals.h"

// One erase request on the wire: the names as a drop block of file-system bytes, and the
// identity of each file as the program read it.
namespace scourmill {

// What the companion checks before it touches a file: the file as read, and its folder.
struct file_record {
    codec::file_identity identity;
    std::uint64_t folder_device = 0;
    std::uint64_t folder_inode = 0;
};

struct erase_item {
    std::string path; // the file system's bytes
    std::optional<file_record> record;
};

// A drop block (8-bit header) of the names' bytes, each as it is: no conversion. Empty names and
// names holding a zero byte have no place in a block and are the caller's to keep out.
std::string drop_payload(const std::vector<erase_item>& items);
// The names of a drop block, copied out of payload. An 8-bit block's names are taken as they are;
// a wide one's (UTF-16LE) are turned into file-system bytes with the lossless escape. False for
// a block that breaks off, holds more than max_names names, or names no file.
bool drop_names(const std::string& payload, std::vector<std::string>& names, std::size_t max_names);

std::string identity_payload(const std::vector<erase_item>& items);
// False unless the payload is a whole number of records.
bool identity_records(const std::string& payload, std::vector<file_record>& records);

} // namespace scourmill
