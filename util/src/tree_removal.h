#pragma once

namespace varn32::detail {

// Deletes everything inside the folder open at fd (which stays open), descending by descriptor:
// symbolic links are removed, never followed. Sub-folders whose names begin with '.' are left
// alone unless enter_dot_folders. True when everything went.
bool empty_folder_at(int fd, bool enter_dot_folders);

} // namespace varn32::detail
