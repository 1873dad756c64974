/*
 * Composes the user's file paths in "Quenderlock/" of the per-user settings folder; fails only
 * when that folder is unknown.
 */
#include "program/data_paths.h"

#include "varn32/paths.h"

bool find_user_data_paths(user_data_paths& paths) {
    std::u16string appdata;
    if (!get_path_to_appdata_folder(appdata)) return false;
    ensure_backslash(appdata);
    paths.folder = appdata + u"Quenderlock/";
    paths.settings_file = paths.folder + u"Quenderlock.ini";
    paths.encrypt_folders_file = paths.folder + u"encryptfolders.dat";
    paths.bookmarks_file = paths.folder + u"bookmarks.ini";
    return true;
}
