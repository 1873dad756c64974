#include "codec/job_file_list.h"

#include "codec/file_item.h"
#include "varn32/files.h"

namespace codec {
namespace {

void classify_and_add(const string_ptr& path, int filter, string_list& files, file_list_flags& flags) {
    const bool encrypted = is_encrypted_path(*path);
    if (filter == filter_encrypted && !encrypted) return;
    if (filter == filter_plain && encrypted) return;
    if (!encrypted) flags.decrypt_mode = false;
    files.push_back(path);
}

} // namespace

file_list_flags rebuild_file_list(const string_list& dropped, bool recurse, int filter, string_list& files) {
    files.clear();
    file_list_flags flags;
    for (const string_ptr& item : dropped) {
        if (!item) continue;
        // Whatever cannot be queried or listed stays in the list as a file: opening it fails
        // with an error that names it, so nothing drops out of the job unreported.
        if (!is_existing_directory(*item)) {
            classify_and_add(item, filter, files, flags);
            continue;
        }
        flags.has_folders = true;
        string_list tree;
        if (!get_file_tree(*item, tree, recurse)) {
            classify_and_add(item, filter, files, flags);
            continue;
        }
        for (const string_ptr& entry : tree) classify_and_add(entry, filter, files, flags);
    }
    return flags;
}

} // namespace codec
