#pragma once

// How the entries of a folder count when its files are walked.

#include "varn32/export.h"

namespace varn32 {

enum class entry_kind { file, folder, passed_over };

// The entry name of the open folder folder_fd, of the type readdir gave (DT_UNKNOWN where the
// file system does not tell): a folder; a file; a symbolic link by what it reaches (a dangling
// or looping one is a file, which will fail to open), except that a link to a folder leads out
// of the tree and is passed over.
VARN32_API entry_kind walk_entry_kind(int folder_fd, const char* name, unsigned char type);

} // namespace varn32
