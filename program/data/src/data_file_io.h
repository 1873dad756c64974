#pragma once

#include <string>
#include <string_view>

// File operations shared by the data files. Paths are UTF-8 at this boundary.
namespace data_file_io {

// The file-system form of a path.
std::string fs_path(const std::u16string& path);

// Stand-ins for the file attributes the data files carry: "normal" leaves the file writable by
// its owner (0600), "hidden and read-only" leaves it readable by its owner only (0400).
bool make_normal(const std::string& path);
bool make_hidden_read_only(const std::string& path);

// Removes a file; a file that is not there counts as removed.
bool remove_file(const std::string& path);

// Renames from over to, syncing the folder so the new name survives a crash.
bool replace_file(const std::string& from, const std::string& to);

} // namespace data_file_io
