/*
 * Installs, checks and removes the per-user context-menu actions for several file managers: a
 * Dolphin service menu, Nautilus and Caja scripts, Nemo action files, and blocks in Thunar's
 * shared uca.xml. groups() describes each manager's folder and files, with a generator for each
 * file's text. Installing first removes earlier actions, then makes the missing folders while
 * recording which ones it made, writes each file through a temporary file and a rename, and merges
 * Thunar last. Removal deletes only files that hold the handler marker, gathers the folders
 * recorded in them, unmerges Thunar, then removes the folders left empty.
 */
#include "shquenderlock/actions.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <pwd.h>
#include <sstream>

#include "action_texts.h"
#include "varn32reg/write_target.h"
#include "thunar_uca.h"

namespace shellext {
namespace {

using texts::command_text;

// One file manager's actions: the folder under a place's root and the files in it.
struct action_group {
    // The place the folder lives under: data_home for most groups, config_home for Caja.
    std::string root;
    std::string folder;   // relative to root, no leading or trailing '/'
    struct file {
        std::string name;
        // Builds the file's contents from the launcher path and the ';'-separated record of
        // folders this registration made.
        std::function<std::string(const std::string& launcher, const std::string& created)> text;
        // Scripts and the Dolphin entry get 0755, Nemo action files 0644.
        mode_t mode;
    };
    std::vector<file> files;
};

// Built anew by every public function, in the order Dolphin, Nautilus, Nemo, Caja; the Thunar file
// is handled on its own.
std::vector<action_group> groups(const action_places& places)
{
    std::vector<action_group> list;
    list.push_back({places.data_home, "kio/servicemenus",
                    {{"quenderlock-drp.desktop", texts::dolphin_service_menu, 0755}}});
    action_group nautilus{places.data_home, "nautilus/scripts/Quenderlock", {}};
    action_group caja{places.config_home, "caja/scripts/Quenderlock", {}};
    action_group nemo{places.data_home, "nemo/actions", {}};
    for (const command_text& c : texts::commands()) {
        // Nautilus and Caja share one generator, and each script is named after its menu text.
        auto script = [c](const std::string& l, const std::string& cr) { return texts::script(c, l, cr); };
        nautilus.files.push_back({c.text, script, 0755});
        caja.files.push_back({c.text, script, 0755});
        // The Nemo file is named after the verb, e.g. "view" gives "quenderlock-view.nemo_action".
        nemo.files.push_back({std::string("quenderlock-") + c.verb + ".nemo_action",
                              [c](const std::string& l, const std::string& cr) { return texts::nemo_action(c, l, cr); },
                              0644});
    }
    list.push_back(std::move(nautilus));
    list.push_back(std::move(nemo));
    list.push_back(std::move(caja));
    return list;
}

// Reads errno, so it must run right after the failing call.
std::string error_text(const std::string& path)
{
    return path + ": " + std::strerror(errno);
}

bool is_directory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Creates the missing folders of root/folder, the root's own missing parents included. The
// ones it made go into created (';' between): below the root relative to it, the root and its
// parents as absolute paths.
bool make_folders(const std::string& root, const std::string& folder, std::string& created, action_result& result)
{
    // A folder that already exists is neither made nor recorded, so removal later only takes
    // folders a registration made.
    auto make = [&](const std::string& full, const std::string& record) {
        if (is_directory(full))
            return true;
        if (mkdir(full.c_str(), 0755) != 0 && errno != EEXIST) {
            result.problems.push_back(error_text(full));
            return false;
        }
        created += (created.empty() ? "" : ";") + record;
        return true;
    };
    // The search starts at 1 to skip the leading '/'. For example, root "/home/u/.local/share"
    // tries "/home/u", "/home/u/.local", then the whole root once find gives npos; these are
    // recorded as absolute paths.
    for (std::size_t at = root.find('/', 1); ; at = root.find('/', at + 1)) {
        const std::string part = root.substr(0, at);
        if (!make(part, part))
            return false;
        if (at == std::string::npos)
            break;
    }
    // For example, folder "kio/servicemenus" tries "kio", then "kio/servicemenus", recorded
    // relative to the root as "kio;kio/servicemenus" when both were new.
    for (std::size_t at = folder.find('/'); ; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (!make(root + "/" + part, part))
            return false;
        if (at == std::string::npos)
            break;
    }
    return true;
}


// The recorded folders as absolute paths: only folders below the root, and the root and its
// parents, are ever taken.
void add_recorded_folders(const std::string& root, const std::vector<std::string>& recorded,
                          std::vector<std::string>& folders)
{
    for (const std::string& f : recorded) {
        // Records containing ".." are dropped so that no entry can climb out of the root.
        if (f.empty() || f.find("..") != std::string::npos)
            continue;
        if (f.front() != '/')
            folders.push_back(root + "/" + f);
        else if (root == f || (root.compare(0, f.size(), f) == 0 && root[f.size()] == '/'))
            folders.push_back(f);
    }
}

// Removes the folders that are empty now, deepest first.
void remove_empty_folders(std::vector<std::string> folders)
{
    // Duplicates recorded by several groups are dropped. The stable sort by '/' count then puts
    // children before their parents; rmdir fails on non-empty folders, and those failures are
    // ignored.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
    });
    for (const std::string& f : folders)
        rmdir(f.c_str());
}

namespace {

std::string home_folder()
{
    // HOME comes first, then the password database; the result is empty when neither gives a
    // folder.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

} // namespace

bool read_whole_file(const std::string& path, std::string& text)
{
    // Read in binary so the text is byte-exact; false when the file cannot be opened or a hard
    // read error occurs.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool write_whole_file(const std::string& link_or_path, const std::string& text, mode_t mode, action_result& result)
{
    // Written beside the target and renamed over it only when complete.
    // A linked file (a dotfiles manager's uca.xml) is written through to its target.
    const std::string path = varn32reg::write_target(link_or_path);
    // The temporary file sits beside the target so that the rename stays within one filesystem and
    // replaces the target in a single step.
    const std::string temporary = path + ".quenderlock-new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        result.problems.push_back(error_text(temporary));
        return false;
    }
    // The mode given to open is reduced by the umask and is ignored when the temporary file
    // already exists, so it is set explicitly.
    fchmod(fd, mode);
    std::size_t done = 0;
    // Loops over partial writes and retries on EINTR; any other error or a zero-byte write stops
    // early, leaving done short.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    const bool complete = done == text.size() && fsync(fd) == 0;
    // On any failure the temporary file is removed and the old target stays as it was.
    if (close(fd) != 0 || !complete || rename(temporary.c_str(), path.c_str()) != 0) {
        result.problems.push_back(error_text(path));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool current_action_places(action_places& places)
{
    const std::string home = home_folder();
    // For example, with HOME=/home/u and XDG_DATA_HOME unset or relative, data_home becomes
    // "/home/u/.local/share".
    auto place = [&home](const char* variable, const char* fallback) -> std::string {
        const char* value = std::getenv(variable);
        // Only an absolute path counts, as the base-directory rules say.
        if (value && value[0] == '/')
            return value;
        return home.empty() ? std::string() : home + fallback;
    };
    places.data_home = place("XDG_DATA_HOME", "/.local/share");
    places.config_home = place("XDG_CONFIG_HOME", "/.config");
    return !places.data_home.empty() && !places.config_home.empty();
}

// The same paths that install writes, in group order, with uca.xml last.
std::vector<std::string> action_files(const action_places& places)
{
    std::vector<std::string> files;
    for (const action_group& g : groups(places))
        for (const auto& f : g.files)
            files.push_back(g.root + "/" + g.folder + "/" + f.name);
    files.push_back(thunar::uca_path(places));
    return files;
}

action_result install_actions(const action_places& places, const std::string& launcher)
{
    // A second registration replaces the first one's actions.
    action_result result = remove_actions(places);
    // The removal's problems and status are dropped; only this install's outcome is reported.
    result = {};
    for (const action_group& g : groups(places)) {
        std::string created;
        // When a group's folders cannot be made, its files are skipped but the other groups still
        // go ahead.
        if (!make_folders(g.root, g.folder, created, result)) {
            result.ok = false;
            continue;
        }
        for (const auto& f : g.files) {
            if (!write_whole_file(g.root + "/" + g.folder + "/" + f.name, f.text(launcher, created), f.mode, result))
                result.ok = false;
        }
    }
    if (!thunar::merge(places, launcher, result))
        result.ok = false;
    return result;
}

action_result remove_actions(const action_places& places)
{
    action_result result;
    const std::string marker = texts::handler_marker();
    std::vector<std::string> folders;
    for (const action_group& g : groups(places)) {
        std::vector<std::string> created;
        for (const auto& f : g.files) {
            const std::string path = g.root + "/" + g.folder + "/" + f.name;
            std::string text;
            // A missing file, or one without the marker, is left alone.
            if (!read_whole_file(path, text) || text.find(marker) == std::string::npos)
                continue;   // not there, or not ours
            for (std::string& c : texts::created_folders(text))
                created.push_back(std::move(c));
            if (unlink(path.c_str()) != 0) {
                result.problems.push_back(error_text(path));
                result.ok = false;
            }
        }
        // Added per group because relative records are relative to that group's root.
        add_recorded_folders(g.root, created, folders);
    }
    if (!thunar::unmerge(places, result, folders))
        result.ok = false;
    // Folders shared by several file managers go once all of them are done.
    remove_empty_folders(std::move(folders));
    return result;
}

bool actions_installed(const action_places& places)
{
    const std::string marker = texts::handler_marker();
    for (const action_group& g : groups(places)) {
        for (const auto& f : g.files) {
            std::string text;
            // Any missing or unmarked file means the actions count as not installed.
            if (!read_whole_file(g.root + "/" + g.folder + "/" + f.name, text) ||
                text.find(marker) == std::string::npos)
                return false;
        }
    }
    return thunar::holds_all_actions(places);
}

std::string launcher_beside_server()
{
    Dl_info info{};
    // dladdr on a function of this library yields the path of the shared object that holds it.
    if (!dladdr(reinterpret_cast<void*>(&launcher_beside_server), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For example, "/opt/q/lib/libshquenderlock.so" becomes "/opt/q/lib/quenderlock-shellext"; a
    // relative path is first prefixed with the working folder.
    path.resize(slash + 1);
    if (path.front() != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return {};
        path = std::string(cwd) + "/" + path;
    }
    return path + "quenderlock-shellext";
}

} // namespace shellext
