#include "data_file_io.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "varn32/strings.h"

namespace data_file_io {
namespace {

void sync_folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

std::string fs_path(const std::u16string& path) { return wstr_to_mbstr2(path); }

namespace {

// Changes the mode of the file itself: a symbolic link put in its place is not followed, so
// the change never reaches a file elsewhere.
bool set_mode(const std::string& path, mode_t mode) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool ok = fchmod(fd, mode) == 0;
    close(fd);
    return ok;
}

} // namespace

bool make_normal(const std::string& path) { return set_mode(path, 0600); }

bool make_hidden_read_only(const std::string& path) { return set_mode(path, 0400); }

bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

bool replace_file(const std::string& from, const std::string& to) {
    if (rename(from.c_str(), to.c_str()) != 0) return false;
    sync_folder_of(to);
    return true;
}

} // namespace data_file_io
