#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "varn32/strings.h"
#include "varn32instance/instance.h"

namespace {

// A folder of this user that no one else can enter or write to.
bool is_private_folder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace

std::string user_runtime_folder() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
        std::string folder(xdg);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (is_private_folder(folder)) return folder;
    }
    // No usable session folder: a private one in /tmp, as Qt falls back to.
    const std::string fallback = "/tmp/runtime-" + std::to_string(::getuid());
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return is_private_folder(fallback) ? fallback : std::string();
}

std::string instance_path(const char16_t* name) {
    const std::string folder = user_runtime_folder();
    const std::string leaf = name ? wstr_to_mbstr2(name) : std::string();
    if (folder.empty() || leaf.empty() || leaf.find('/') != std::string::npos) return {};
    return folder + "/" + leaf;
}
