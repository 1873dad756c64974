#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quenderlock {

// A skin found in the skins folder: its settings file, its name and where the scan found it.
struct _skin_file {
    std::u16string path;
    std::u16string name;  // the file name with every ".ini" removed
    int index = 0;        // 0, 1, ... in listing order
};

} // namespace quenderlock

using skin_file_list = std::vector<std::shared_ptr<quenderlock::_skin_file>>;

// Lists the skins folder and its sub-folders; every listed path that contains ".ini" (exactly
// so, anywhere in the path) is a skin. A folder that cannot be listed gives no skins.
skin_file_list scan_skin_files(const std::u16string& skins_folder);
// The same, appended to skins with the indices going on.
void append_skin_files(const std::u16string& skins_folder, skin_file_list& skins);

// The skin names in list order, each once (the user's own folder may repeat a shipped name).
std::vector<std::u16string> skin_names(const skin_file_list& skins);
