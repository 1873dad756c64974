/*
 * Collects each listed path under the skins folder tree that contains ".ini", numbering the skins
 * in listing order; a listing that fails gives no skins.
 */
#include "quenderlock/skin_files.h"

#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32/strings.h"

skin_file_list scan_skin_files(const std::u16string& skins_folder)
{
    skin_file_list skins;
    string_list listed;
    if (!get_dir_tree(skins_folder, listed, true))
        return skins;
    for (const string_ptr& path : listed) {
        if (!path || path->find(u".ini") == std::u16string::npos)
            continue;
        auto skin = std::make_shared<_skin_file>();
        skin->path = *path;
        // Every ".ini" in the file name is removed, not only the last one.
        skin->name = find_and_replace(extract_filename_from_path(*path), u".ini", u"");
        skin->index = int(skins.size());
        skins.push_back(std::move(skin));
    }
    return skins;
}
