#include "varn32reg/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace varn32reg {
namespace {

std::string home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

// The variable's value when absolute (relative values are invalid by the XDG rules), else the
// fallback under the home folder.
std::string base_folder(const char* variable, const char* under_home) {
    std::string folder;
    if (const char* value = std::getenv(variable); value && *value == '/') {
        folder = value;
    } else {
        folder = home_folder();
        if (folder.empty()) return {};
        folder += under_home;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

} // namespace

std::string config_home() { return base_folder("XDG_CONFIG_HOME", "/.config"); }
std::string data_home() { return base_folder("XDG_DATA_HOME", "/.local/share"); }

} // namespace varn32reg
