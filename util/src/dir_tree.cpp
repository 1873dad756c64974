// Listing a folder tree: depth first, each folder before its contents.
#include "varn32/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "unicode.h"
#include "varn32/folder_entries.h"

namespace {

bool is_dot_or_dotdot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

DIR* open_folder(int fd)
{
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir && fd >= 0)
        ::close(fd);
    return dir;
}

// Lists dir (closed at the end), whose path is prefix (ending in '/'). Descends by descriptor,
// so nothing depends on the working directory and a folder swapped for a symbolic link while we
// list is not followed.
void list_folder(DIR* dir, const std::u16string& prefix, string_list& list, bool recursive)
{
    while (const dirent* entry = ::readdir(dir)) {
        if (is_dot_or_dotdot(entry->d_name))
            continue;
        const std::u16string full = prefix + varn32::detail::from_fs(entry->d_name);
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st{};
            folder = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        list.push_back(make_string(full));
        if (folder && recursive) {
            DIR* child = open_folder(::openat(::dirfd(dir), entry->d_name,
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child)
                list_folder(child, full + u'/', list, true);
        }
    }
    ::closedir(dir);
}

// Lists the files of dir (closed at the end) as get_file_tree describes.
void list_files(DIR* dir, const std::u16string& prefix, string_list& list, bool recursive)
{
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (is_dot_or_dotdot(entry->d_name))
            continue;
        std::u16string full = prefix + varn32::detail::from_fs(entry->d_name);
        const varn32::entry_kind kind = varn32::walk_entry_kind(fd, entry->d_name, entry->d_type);
        if (kind == varn32::entry_kind::passed_over)
            continue;
        if (kind == varn32::entry_kind::file) {
            list.push_back(make_string(std::move(full)));
            continue;
        }
        if (!recursive)
            continue;
        DIR* child = open_folder(::openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child)
            list_files(child, full + u'/', list, true);
        else
            list.push_back(make_string(std::move(full))); // unreadable: the job reports it
    }
    ::closedir(dir);
}

} // namespace

namespace {

// Opens folder and hands it, with its path ending in '/', to the walk; false when it cannot be
// opened.
template <typename walk_fn>
bool walk_folder(std::u16string_view folder, walk_fn walk)
{
    const auto bytes = varn32::detail::fs_path(folder);
    if (!bytes || bytes->empty())
        return false;
    DIR* dir = open_folder(::open(bytes->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return false;
    std::u16string prefix(folder);
    if (prefix.back() != u'/')
        prefix.push_back(u'/');
    walk(dir, prefix);
    return true;
}

} // namespace

bool get_file_tree(std::u16string_view folder, string_list& list, bool recursive)
{
    return walk_folder(folder, [&](DIR* dir, const std::u16string& prefix) { list_files(dir, prefix, list, recursive); });
}

bool get_dir_tree(std::u16string_view folder, string_list& list, bool recursive)
{
    return walk_folder(folder, [&](DIR* dir, const std::u16string& prefix) { list_folder(dir, prefix, list, recursive); });
}
