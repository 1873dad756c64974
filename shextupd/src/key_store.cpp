/*
 * Keeps registry-style values as files under the config home: the key's backslash-separated path
 * becomes folders under Quenderlock/registry/<root>, and each value is a file named "@" plus the
 * value name, holding raw bytes. set_value makes any missing folders and lists, in the store's
 * ".created" file, the folders it made from the config home up to the store. delete_key removes a
 * key's value files, its folder and any parents that end up empty, and once the store holds
 * nothing but that list, removes the store and the listed folders.
 */
#include "key_store.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <vector>

namespace key_store {
namespace {

std::string config_home()
{
    // XDG_CONFIG_HOME counts only when absolute; otherwise HOME or the password database gives the
    // home.
    if (const char* v = std::getenv("XDG_CONFIG_HOME"); v && v[0] == '/')
        return v;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config";
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return std::string(pw->pw_dir) + "/.config";
    return {};
}

// The folders from the config home down to the key: "Quenderlock", "registry", the root, then
// one per part of the key's path. Empty when a part is not a plain name.
std::vector<std::string> key_folders(const char* root, const std::string& key)
{
    std::vector<std::string> parts = {"Quenderlock", "registry", root};
    std::size_t start = 0;
    // For example, key "a\b" gives Quenderlock, registry, root, a, b. An empty key, a doubled
    // backslash or a trailing backslash produces an empty part, and the whole key is refused.
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string::npos)
            end = key.size();
        const std::string part = key.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos)
            return {};
        parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// Joins the first count parts onto base; count 2 is the store folder, base/Quenderlock/registry.
std::string join(const std::string& base, const std::vector<std::string>& parts, std::size_t count)
{
    std::string path = base;
    for (std::size_t i = 0; i < count; ++i)
        path += "/" + parts[i];
    return path;
}

} // namespace

bool set_value(const char* root, const std::string& key, const std::string& name, const std::string& value)
{
    const std::string base = config_home();
    const std::vector<std::string> parts = key_folders(root, key);
    // A value name with '/' is refused so that the value file stays inside the key folder.
    if (base.empty() || parts.empty() || name.find('/') != std::string::npos)
        return false;
    // The folders above the store that this makes are listed in it, so that the last key
    // deleted takes them away again.
    std::string created;
    // Any existing path counts as present; folders made here get 0700 and are appended to created,
    // one per line.
    auto make = [&created](const std::string& folder) {
        struct stat st {};
        if (stat(folder.c_str(), &st) == 0)
            return true;
        if (mkdir(folder.c_str(), 0700) != 0)
            return false;
        created += folder + "\n";
        return true;
    };
    // The config home and its parents are made first if missing, e.g. "/home/u" then
    // "/home/u/.config", and recorded as absolute paths.
    for (std::size_t at = base.find('/', 1);; at = base.find('/', at + 1)) {
        if (!make(base.substr(0, at)))
            return false;
        if (at == std::string::npos)
            break;
    }
    if (!make(join(base, parts, 1)))
        return false;
    // The list is written only when this call made folders above the store or the list is missing,
    // so an existing store's list is not appended to again.
    const bool new_store = !created.empty() || !std::ifstream(join(base, parts, 2) + "/.created");
    for (std::size_t i = 2; i <= parts.size(); ++i) {
        if (!make(join(base, parts, i)))
            return false;
        // Written right after the store folder is made, so the list includes the store itself.
        if (i == 2 && new_store)
            std::ofstream(join(base, parts, 2) + "/.created", std::ios::app) << created;
    }
    // The "@" prefix keeps value files apart from sub-key folders.
    const std::string file = join(base, parts, parts.size()) + "/@" + name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << value;
    out.close();
    // Success is read from the stream state after close, so a failed flush also counts as a
    // failure.
    return bool(out);
}

std::optional<std::string> query_value(const char* root, const std::string& key, const std::string& name)
{
    const std::string base = config_home();
    const std::vector<std::string> parts = key_folders(root, key);
    if (base.empty() || parts.empty() || name.find('/') != std::string::npos)
        return std::nullopt;
    std::ifstream in(join(base, parts, parts.size()) + "/@" + name, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool delete_key(const char* root, const std::string& key)
{
    const std::string base = config_home();
    const std::vector<std::string> parts = key_folders(root, key);
    if (base.empty() || parts.empty())
        return false;
    const std::string folder = join(base, parts, parts.size());
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    std::vector<std::string> values;
    while (const dirent* entry = readdir(dir)) {
        // Only value files are deleted; sub-key folders stay and make the rmdir below fail.
        if (entry->d_name[0] == '@')
            values.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
    for (const std::string& v : values)
        unlink(v.c_str());
    // When sub-keys remain, the values are already gone and the key folder stays.
    if (rmdir(folder.c_str()) != 0)
        return false;   // it still has sub-keys
    // Folders of the key's path that hold nothing else now go as well.
    for (std::size_t i = parts.size() - 1; i >= 3; --i) {
        if (rmdir(join(base, parts, i).c_str()) != 0)
            return true;
    }
    // An empty store goes with the folders it made above itself.
    const std::string store = join(base, parts, 2);
    // When the store cannot be opened, the check is skipped and removal proceeds.
    if (DIR* d = opendir(store.c_str())) {
        bool only_the_list = true;
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name != ".created")
                only_the_list = false;
        }
        closedir(d);
        if (!only_the_list)
            return true;
    }
    std::ifstream list(store + "/.created");
    std::vector<std::string> made;
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            made.push_back(line);
    list.close();
    unlink((store + "/.created").c_str());
    rmdir(store.c_str());
    // The list runs from outer to inner, so walking it backwards removes children before parents;
    // rmdir leaves any folder that still holds something.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        rmdir(it->c_str());
    return true;
}

} // namespace key_store
