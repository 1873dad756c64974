/*
 * Reads a file whole, or replaces one by writing a synced temporary file beside it and renaming it
 * over the target. read_whole_file reads until end of file and retries interrupted reads. Through
 * missing it tells a nonexistent path apart from an unreadable one. replace_file depends on
 * write_all to push every byte through short writes before the sync and the rename.
 */
#include "file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varn32::detail {

std::optional<std::string> read_whole_file(const std::string& path, bool* missing)
{
    if (missing)
        *missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (missing)
            *missing = errno == ENOENT;
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return data;
}

namespace {
bool write_all(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return is treated as failure, so a descriptor that accepts nothing cannot loop
        // forever.
        if (n <= 0)
            return false;
        data.remove_prefix(std::size_t(n));
    }
    return true;
}
} // namespace

bool replace_file(const std::string& path, std::string_view data, unsigned mode)
{
    if (path.empty())
        return false;
    std::string target = path;
    struct stat st{};
    // stat follows symbolic links, so a link to a regular file passes and realpath then aims the
    // replacement at the link's destination.
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return false;
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            target = resolved;
        // Existing permission bits, special bits included, override the mode argument.
        mode = st.st_mode & 07777;
    }
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data) && ::fsync(fd) == 0;
    // close runs even after an earlier failure, and its own error also fails the call.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace varn32::detail
