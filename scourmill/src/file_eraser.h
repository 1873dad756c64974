#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// Erases one file: its contents overwritten with zeros and flushed to disk, then its name
// unlinked. Only a regular file owned by owner is touched: a symbolic link, a folder, a device,
// a pipe or another user's file is refused and left as it is. The name is checked again before
// the unlink, so a file swapped in meanwhile is not removed.
std::uint8_t erase_file(const std::string& path, uid_t owner);
