#include "codec/job_file_list.h"

#include "codec/file_walk.h"

namespace codec {

// The list is the walk written down: one way of meeting the files of a tree.
file_list_flags rebuild_file_list(const string_list& dropped, bool recurse, int filter, string_list& files) {
    files.clear();
    std::vector<std::u16string> items;
    for (const string_ptr& item : dropped)
        if (item) items.push_back(*item);
    file_walk walk(std::move(items), recurse, filter);
    std::u16string path, subfolder;
    while (walk.next(path, subfolder)) files.push_back(make_string(path));
    return walk.flags();
}

} // namespace codec
