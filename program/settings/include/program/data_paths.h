#pragma once

#include <string>

// The files the program keeps for the user, all in the folder "Quenderlock" of the per-user
// settings folder ($XDG_CONFIG_HOME, else ~/.config).
struct user_data_paths {
    std::u16string folder;                // ends with '/'
    std::u16string settings_file;         // "Quenderlock.ini"
    std::u16string encrypt_folders_file;  // "encryptfolders.dat"
    std::u16string bookmarks_file;        // "bookmarks.ini"
};

// Fills paths; false when the per-user settings folder cannot be found. Creates nothing.
bool find_user_data_paths(user_data_paths& paths);
