// Known folders of the user and of the system, on the XDG base directory layout.
#include "varn32/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "unicode.h"

namespace {

// A lone "/" is kept so the root never becomes empty; "/home/u//" becomes "/home/u".
std::string without_trailing_slash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string home_bytes()
{
    // HOME is used only when absolute; otherwise the password database entry for the real user id
    // supplies it, and an empty result means neither gave an absolute path.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return without_trailing_slash(home);
    // getpwuid_r needs caller storage for the entry's strings; this fixed size is not grown on
    // retry.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return without_trailing_slash(found->pw_dir);
    return {};
}

// An XDG variable when it holds an absolute path (relative ones are ignored by the standard).
std::string xdg_variable(const char* name)
{
    const char* value = std::getenv(name);
    return (value && value[0] == '/') ? without_trailing_slash(value) : std::string();
}

bool deliver(const std::string& bytes, std::u16string& path)
{
    // Empty bytes mean the folder could not be determined: path is left unchanged and false is
    // returned.
    if (bytes.empty())
        return false;
    path = varn32::detail::from_fs(bytes);
    return true;
}

} // namespace

bool get_home_folder(std::u16string& path)
{
    return deliver(home_bytes(), path);
}

bool get_path_to_appdata_folder(std::u16string& path)
{
    std::string folder = xdg_variable("XDG_CONFIG_HOME");
    if (folder.empty()) {
        const std::string home = home_bytes();
        // A home of "/" yields "/.config" rather than "//.config".
        if (!home.empty())
            folder = (home == "/" ? "" : home) + "/.config";
    }
    return deliver(folder, path);
}

bool get_path_common_appdata_folder(std::u16string& path)
{
    std::string folder = "/etc/xdg";
    // Only the first entry of the colon-separated list counts, e.g. "/etc/a:/etc/b" gives
    // "/etc/a"; an absent or relative value keeps /etc/xdg.
    if (const char* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs && dirs[0] == '/') {
        const std::string list(dirs);
        folder = without_trailing_slash(list.substr(0, list.find(':')));
    }
    return deliver(folder, path);
}

bool get_path_to_my_documents_folder(std::u16string& path)
{
    const std::string home = home_bytes();
    if (home.empty())
        return false;
    // user-dirs.dirs holds lines like XDG_DOCUMENTS_DIR="$HOME/Documents".
    std::string config = xdg_variable("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        // rfind takes the last quote on the line, so only a double-quoted value is read and its
        // closing quote dropped.
        const auto quote = value.rfind('"');
        if (quote == std::string::npos)
            break;
        value.resize(quote);
        // Only a leading $HOME is expanded, e.g. "$HOME/Docs" becomes home + "/Docs"; any other
        // non-absolute value ends the search.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return deliver(without_trailing_slash(value), path);
        break;
    }
    // Reached when the file is absent, has no documents line, or that line's value is not
    // absolute.
    return deliver(home + "/Documents", path);
}

bool get_path_to_program_files_folder(std::u16string& path)
{
    return deliver("/opt", path);
}

bool get_path_to_program_files_common_folder(std::u16string& path)
{
    return deliver("/usr/local/share", path);
}
