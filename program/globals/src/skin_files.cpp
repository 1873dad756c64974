/*
 * Finds skin settings files under a folder tree and lists their names; indices continue across
 * calls, so a second folder appended after the first numbers its skins after the first's.
 */
#include "program/skin_files.h"

#include <algorithm>

#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32/strings.h"

skin_file_list scan_skin_files(const std::u16string& skins_folder)
{
    skin_file_list skins;
    append_skin_files(skins_folder, skins);
    return skins;
}

std::vector<std::u16string> skin_names(const skin_file_list& skins)
{
    std::vector<std::u16string> names;
    for (const auto& skin : skins)
        if (skin && std::find(names.begin(), names.end(), skin->name) == names.end())
            names.push_back(skin->name);
    return names;
}

void append_skin_files(const std::u16string& skins_folder, skin_file_list& skins)
{
    string_list listed;
    if (skins_folder.empty() || !get_dir_tree(skins_folder, listed, true))
        return;
    for (const string_ptr& path : listed) {
        if (!path || path->find(u".ini") == std::u16string::npos)
            continue;
        auto skin = std::make_shared<quenderlock::_skin_file>();
        skin->path = *path;
        // Every ".ini" in the file name is removed, e.g. "dark.ini" gives "dark".
        skin->name = find_and_replace(extract_filename_from_path(*path), u".ini", u"");
        skin->index = int(skins.size());
        skins.push_back(std::move(skin));
    }
}
