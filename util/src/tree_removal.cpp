// Deleting folder trees without touching the process's working directory: every step goes
// through the *at calls on the folder's descriptor, so other threads' relative paths keep
// working and a folder swapped for a symbolic link midway is not followed.
#include "tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "unicode.h"
#include "varn32/files.h"

namespace varn32::detail {

namespace {
struct entry {
    std::string name;
    bool folder;
};

// The folder's entries, read before anything is deleted from it.
bool read_entries(int fd, std::vector<entry>& entries)
{
    const int dup_fd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = dup_fd >= 0 ? ::fdopendir(dup_fd) : nullptr;
    if (!dir) {
        if (dup_fd >= 0)
            ::close(dup_fd);
        return false;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st{};
            folder = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({name, folder});
    }
    ::closedir(dir);
    return true;
}
} // namespace

bool empty_folder_at(int fd, bool enter_dot_folders)
{
    std::vector<entry> entries;
    if (!read_entries(fd, entries))
        return false;
    bool all = true;
    for (const auto& e : entries) {
        if (!e.folder) {
            all = ::unlinkat(fd, e.name.c_str(), 0) == 0 && all;
            continue;
        }
        if (e.name[0] == '.' && !enter_dot_folders) {
            all = false;
            continue;
        }
        const int child = ::openat(fd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            all = false;
            continue;
        }
        all = empty_folder_at(child, enter_dot_folders) && all;
        ::close(child);
        all = ::unlinkat(fd, e.name.c_str(), AT_REMOVEDIR) == 0 && all;
    }
    return all;
}

} // namespace varn32::detail

bool delete_directory_tree(std::u16string_view path)
{
    const auto bytes = varn32::detail::fs_path(path);
    if (!bytes || bytes->empty())
        return false;
    const int fd = ::open(bytes->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        varn32::detail::empty_folder_at(fd, false);
        ::close(fd);
    }
    // The result is whether the folder itself went.
    return ::rmdir(bytes->c_str()) == 0;
}
