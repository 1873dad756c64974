/*
 * Works out where the program's own files are, from the running executable's folder, and where the
 * user's files are, from the per-user settings folder. Shipped data such as help, skins, sounds
 * and the self-extractor stub sits under the shipped data folder; private libraries are looked for
 * beside the program and then in the install library folder; the user's skins folder follows the
 * XDG data rules.
 */
#include "program/program_paths.h"

#include "program/data_paths.h"
#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32/shipped_data.h"
#include "varn32/strings.h"

#include <unistd.h>

#include <cstdlib>

namespace {

// $XDG_DATA_HOME (else ~/.local/share) + "/quenderlock/skins/"; "" without a home folder.
std::u16string user_skins_folder()
{
    std::u16string base;
    // Only an absolute XDG_DATA_HOME counts; a relative or empty one falls back to the home
    // folder.
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && data_home[0] == '/') {
        base = mbstr_to_wstr2(data_home);
    } else if (get_home_folder(base)) {
        base += u"/.local/share";
    } else {
        return std::u16string();
    }
    ensure_backslash(base);
    return base + u"quenderlock/skins/";
}

} // namespace

std::u16string private_library_file(const std::u16string& program_folder, const std::u16string& name)
{
    const std::u16string beside = program_folder + name;
    for (const std::u16string& path : {beside, program_folder + u"../" QL_INSTALL_LIBDIR u"/" + name})
        if (::access(wstr_to_mbstr2(path).c_str(), F_OK) == 0)
            return path;
    // When neither file exists, the path beside the program is returned anyway.
    return beside;
}

paths_result build_program_paths(const std::u16string& program_file, program_paths& paths)
{
    const std::u16string folder = extract_path_from_filename(program_file);
    if (folder.empty())
        return paths_result::no_program_folder;
    paths.program_file = program_file;
    paths.program_folder = folder;
    const std::u16string data = shipped_data_folder(folder);
    paths.update_data = data + u"program.dat";
    paths.help_file = data + u"help/index.html";
    paths.sfx_stub = data + u"win32.sfx";
    paths.skins_folder = data + u"skins/";
    paths.user_skins_folder = user_skins_folder();
    paths.sounds_folder = data + u"ogg/";
    paths.keyboard_hook_library = private_library_file(folder, u"libvarn32kbhook.so");
    paths.shell_extension = private_library_file(folder, u"libshquenderlock.so");
    paths.registration_tool = folder + u"varn32shextupd";

    user_data_paths user;
    if (!find_user_data_paths(user))
        return paths_result::no_data_folder;
    // user.folder ends with '/', so dropping that character and taking the path of the rest gives
    // its parent folder, e.g. "/home/u/.config/Quenderlock/" gives "/home/u/.config/".
    paths.data_folder = extract_path_from_filename(user.folder.substr(0, user.folder.size() - 1));
    paths.settings_file = user.settings_file;
    paths.encrypt_folders_file = user.encrypt_folders_file;
    paths.bookmarks_file = user.bookmarks_file;
    return paths_result::ok;
}

paths_result find_program_paths(program_paths& paths)
{
    std::u16string program_file;
    if (!get_module_path(nullptr, program_file, false))
        return paths_result::no_program_folder;
    return build_program_paths(program_file, paths);
}
