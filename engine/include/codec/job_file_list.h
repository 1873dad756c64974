#pragma once

// The job file list built from dropped items (files and folders), as a drop on the main window
// or a command line gives them.

#include "varn32/string_list.h"

namespace codec {

enum file_filter : int { filter_all = 0, filter_encrypted = 1, filter_plain = 2 };

struct file_list_flags {
    bool decrypt_mode = true; // every file taken counts as encrypted (also for an empty list)
    bool has_folders = false; // some dropped item is a folder
};

// Empties files, then adds every dropped file and every file inside a dropped folder (its whole
// tree when recurse is set), in listing order, keeping encrypted paths only (filter_encrypted),
// plain paths only (filter_plain) or both. An item or entry that cannot be queried, and a folder
// that cannot be listed, is taken as a file, so processing it reports the failure.
file_list_flags rebuild_file_list(const string_list& dropped, bool recurse, int filter, string_list& files);

} // namespace codec
