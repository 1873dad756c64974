#include "file_eraser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "scourmill/protocol.h"

using namespace scourmill;

namespace {

class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool overwrite(int fd, off_t size) {
    const std::vector<char> zeros(1 << 20, 0);
    for (off_t done = 0; done < size;) {
        const std::size_t chunk = std::size_t(std::min<off_t>(size - done, off_t(zeros.size())));
        const ssize_t n = ::pwrite(fd, zeros.data(), chunk, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

} // namespace

std::uint8_t erase_file(const std::string& path, uid_t owner) {
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos) return refused;
    const std::string leaf = path.substr(slash + 1);
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (leaf.empty() || leaf == "." || leaf == "..") return refused;

    const descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return failed;
    struct stat before {};
    if (::fstatat(dir.get(), leaf.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) return failed;
    if (!S_ISREG(before.st_mode) || before.st_uid != owner) return refused;

    // O_NOFOLLOW and O_NONBLOCK: a link or a pipe put in its place since the check is not followed
    // or waited on; the descriptor is then checked to be the file that was checked.
    const descriptor file(::openat(dir.get(), leaf.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return errno == ELOOP ? refused : failed;
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) return failed;
    if (!S_ISREG(opened.st_mode) || opened.st_uid != owner || !same_file(before, opened)) return refused;

    if (!overwrite(file.get(), opened.st_size)) return failed;

    struct stat now {};
    if (::fstatat(dir.get(), leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(opened, now)) return failed;
    if (::unlinkat(dir.get(), leaf.c_str(), 0) != 0) return failed;
    ::fsync(dir.get());
    return erased;
}
