/*
 * Works out where the program's files are from the executable's path: shipped data files, files
 * beside the executable, and the user's data files. build_program_paths fills paths in place, so
 * on a failure the fields set before it stay filled.
 */
#include "quenderlock/program_paths.h"

#include <QString>

#include "quenderlock/data_paths.h"
#include "varn32/paths.h"

#include <sys/stat.h>

namespace {

// A file that ships with the program: beside the executable (the build tree), else in the
// installed data folder "../share/quenderlock/" next to the executable's folder.
std::u16string shipped_file(const std::u16string& folder, const std::u16string& name)
{
    const std::u16string beside = folder + name;
    const std::u16string installed = folder + u"../share/quenderlock/" + name;
    const auto exists = [](const std::u16string& path) {
        const QString text = QString::fromStdU16String(path);
        struct stat st{};
        return ::stat(text.toLocal8Bit().constData(), &st) == 0;
    };
    // The installed copy is chosen only when the copy beside the executable is missing and the
    // installed one exists; when neither exists, the path beside the executable is returned.
    return !exists(beside) && exists(installed) ? installed : beside;
}

} // namespace

paths_result build_program_paths(const std::u16string& program_file, program_paths& paths)
{
    const std::u16string folder = extract_path_from_filename(program_file);
    if (folder.empty())
        return paths_result::no_program_folder;
    paths.program_file = program_file;
    paths.program_folder = folder;
    paths.update_data = shipped_file(folder, u"program.dat");
    paths.help_file = shipped_file(folder, u"help/index.html");
    // These names are joined straight onto folder, so folder must already end with a separator.
    paths.sfx_stub = folder + u"win32.sfx";
    paths.skins_folder = folder + u"skins/";
    paths.sounds_folder = folder + u"ogg/";
    paths.keyboard_hook_library = folder + u"libvarn32kbhook.so";
    paths.shell_extension = folder + u"libshquenderlock.so";
    paths.registration_tool = folder + u"varn32shextupd";

    user_data_paths user;
    // The program fields are already filled when this fails.
    if (!find_user_data_paths(user))
        return paths_result::no_data_folder;
    // The last character of user.folder (its trailing separator) is dropped, so this takes the
    // folder that holds user.folder.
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
