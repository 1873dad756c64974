#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "varn32/strings.h"
#include "varn32instance/instance.h"

namespace {

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Why path cannot hold the lock and the socket, or empty when it is a folder of this user that
// no one else can enter or write to.
std::string private_folder_problem(const std::string& path, const char* what) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "The runtime folder " + path + what + " cannot be used: " + std::strerror(errno) + ".";
    if (!S_ISDIR(st.st_mode)) return "The runtime folder " + path + what + " is not a folder.";
    if (st.st_uid != ::getuid())
        return "The runtime folder " + path + what + " belongs to another user (uid " +
               std::to_string(st.st_uid) + ").";
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        return "The runtime folder " + path + what + " can be entered or changed by other users (mode " +
               mode + ").";
    }
    return {};
}

} // namespace

runtime_folder_choice find_runtime_folder(const char* xdg_runtime_dir, const char* tmpdir) {
    runtime_folder_choice choice;
    // A session's folder that is set but unsafe is a fault of the session: said, not bypassed.
    if (xdg_runtime_dir && *xdg_runtime_dir) {
        const std::string folder = without_trailing_slashes(xdg_runtime_dir);
        if (folder.front() != '/') {
            choice.problem = "The runtime folder " + folder + " (XDG_RUNTIME_DIR) is not an absolute path.";
            return choice;
        }
        choice.problem = private_folder_problem(folder, " (XDG_RUNTIME_DIR)");
        if (choice.problem.empty()) choice.folder = folder;
        return choice;
    }
    // No session folder: a private one in the temporary folder, as Qt falls back to.
    const std::string temp =
        tmpdir && *tmpdir == '/' ? without_trailing_slashes(tmpdir) : std::string("/tmp");
    const std::string fallback =
        (temp == "/" ? std::string() : temp) + "/runtime-" + std::to_string(::getuid());
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        choice.problem =
            "The runtime folder " + fallback + " cannot be created: " + std::strerror(errno) + ".";
        return choice;
    }
    choice.problem = private_folder_problem(fallback, "");
    if (choice.problem.empty()) choice.folder = fallback;
    return choice;
}

std::string user_runtime_folder() {
    return find_runtime_folder(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR")).folder;
}

std::string instance_path(const char16_t* name) {
    const std::string folder = user_runtime_folder();
    const std::string leaf = name ? wstr_to_mbstr2(name) : std::string();
    if (folder.empty() || leaf.empty() || leaf.find('/') != std::string::npos) return {};
    return folder + "/" + leaf;
}
