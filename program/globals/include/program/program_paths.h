#pragma once

#include <string>

// Every file and folder the program uses. What ships with the program sits beside its
// executable; what the user creates lives in "Quenderlock/" of the per-user settings folder.
// Folders end with '/'.
struct program_paths {
    std::u16string program_folder;
    std::u16string data_folder;           // the per-user settings folder ($XDG_CONFIG_HOME)
    std::u16string settings_file;         // data folder + "Quenderlock/Quenderlock.ini"
    std::u16string encrypt_folders_file;  // data folder + "Quenderlock/encryptfolders.dat"
    std::u16string bookmarks_file;        // data folder + "Quenderlock/bookmarks.ini"
    std::u16string update_data;           // program folder + "program.dat" (or the data folder)
    std::u16string help_file;             // program folder + "help/index.html" (or the data folder)
    std::u16string sfx_stub;              // program folder + "win32.sfx"
    std::u16string skins_folder;          // program folder + "skins/" (installed: ../share/quenderlock/skins/)
    std::u16string user_skins_folder;     // the user's own: $XDG_DATA_HOME/quenderlock/skins/
    std::u16string sounds_folder;         // program folder + "ogg/"
    std::u16string program_file;          // the running executable
    std::u16string keyboard_hook_library; // "libvarn32kbhook.so" (see private_library_file)
    std::u16string shell_extension;       // "libshquenderlock.so" (see private_library_file)
    std::u16string registration_tool;     // program folder + "varn32shextupd"
};

enum class paths_result { ok, no_program_folder, no_data_folder };

// Fills every path from the running executable's folder and the per-user settings folder.
paths_result find_program_paths(program_paths& paths);
// The same for a given program file (tests).
paths_result build_program_paths(const std::u16string& program_file, program_paths& paths);

// A library or helper program of ours that is not started by name: beside the program in the
// build tree, else in the installed tree's library folder (../lib/quenderlock, or
// ../lib/<multiarch>/quenderlock under /usr). The path beside the program when neither exists,
// so a message can name it.
std::u16string private_library_file(const std::u16string& program_folder, const std::u16string& name);
