#pragma once

#include <optional>
#include <string>

// Small text files written whole: the new content goes to a temporary file beside the target,
// is flushed and renamed over it, so a reader never sees half a file.
namespace varn32reg {

// Creates the missing folders of path's parent. False when that fails.
bool make_parent_folders(const std::string& path);
// Writes content to path (mode applies to a newly made file); a symbolic link is written
// through to its target. False on any failure, and the old file, if any, is then unchanged.
bool replace_file(const std::string& path, const std::string& content, unsigned mode = 0644);
// The whole file; nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
// Removes path; true when it is gone afterwards (also when it never existed).
bool remove_file(const std::string& path);

} // namespace varn32reg
