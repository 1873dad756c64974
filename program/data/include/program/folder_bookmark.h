#pragma once

#include <memory>
#include <string>
#include <vector>

#include "varn32/string_list.h"

namespace quenderlock {

// A named group of folders. Names are unique among bookmarks and a folder belongs to at most one
// bookmark, both compared without regard to case (the bookmarks dialog keeps it so).
struct _folder_bookmark {
    std::u16string name;
    string_list folders;
};

} // namespace quenderlock

using bookmark_list = std::vector<std::shared_ptr<quenderlock::_folder_bookmark>>;
