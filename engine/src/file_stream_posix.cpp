// POSIX side of the engine's file access (see platform_file.h).

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_file.h"
#include "varn32/strings.h"

namespace codec::platform {
namespace {

std::string native(const std::u16string& path) { return wstr_to_mbstr2(path); }

int fd_of(file_handle h) { return static_cast<int>(h); }

} // namespace

bool open_file(const std::u16string& path, int access, int creation, bool sequential, file_handle& handle) {
    handle = no_file;
    const std::string name = native(path);
    if (name.empty()) return false;
    int flags = O_CLOEXEC | (access == 1 ? O_WRONLY : O_RDONLY);
    switch (creation) {
    case 1: flags |= O_CREAT | O_TRUNC; break;
    case 2: break;
    case 3: flags |= O_CREAT | O_EXCL; break;
    default: return false;
    }
    // A FIFO or a device would block or never end: open without waiting, keep regular files only.
    flags |= O_NONBLOCK;
    int fd;
    do fd = ::open(name.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (sequential && access != 1) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    handle = fd;
    return true;
}

bool read_file(file_handle handle, void* data, uint32_t count, uint32_t& done) {
    done = 0;
    auto* p = static_cast<char*>(data);
    while (done < count) {
        const ssize_t n = ::read(fd_of(handle), p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return true;
}

bool write_file(file_handle handle, const void* data, uint32_t count, uint32_t& done) {
    done = 0;
    const auto* p = static_cast<const char*>(data);
    while (done < count) {
        const ssize_t n = ::write(fd_of(handle), p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<uint32_t>(n);
    }
    return true;
}

bool seek_file(file_handle handle, int64_t position) {
    if (position < 0) return false;
    return ::lseek(fd_of(handle), static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

bool set_end_of_file(file_handle handle) {
    const off_t here = ::lseek(fd_of(handle), 0, SEEK_CUR);
    return here >= 0 && ::ftruncate(fd_of(handle), here) == 0;
}

bool flush_file(file_handle handle) { return ::fdatasync(fd_of(handle)) == 0; }

bool close_file(file_handle handle) {
    // The descriptor is gone after close even when it reports an error; never retry.
    return ::close(fd_of(handle)) == 0;
}

bool handle_size(file_handle handle, uint64_t& size) {
    struct stat st {};
    if (::fstat(fd_of(handle), &st) != 0) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool access_denied(const std::u16string& path) {
    const std::string name = native(path);
    if (::access(name.c_str(), R_OK | W_OK) == 0) return false;
    return errno == EACCES || errno == EROFS || errno == EPERM;
}

bool remove_file(const std::u16string& path) {
    const std::string name = native(path);
    return !name.empty() && ::unlink(name.c_str()) == 0;
}

bool move_file(const std::u16string& from, const std::u16string& to, bool replace) {
    const std::string a = native(from), b = native(to);
    if (replace) return ::rename(a.c_str(), b.c_str()) == 0;
    // A hard link fails when the name is taken, so nothing that appeared meanwhile is replaced.
    if (::link(a.c_str(), b.c_str()) != 0) {
        if (errno == EEXIST) return false;
        // File systems without hard links: rename without replacing where the kernel offers it.
        if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
        return false;
    }
    ::unlink(a.c_str());
    return true;
}

bool same_file(const std::u16string& a, const std::u16string& b) {
    struct stat sa {}, sb {};
    if (::stat(native(a).c_str(), &sa) != 0 || ::stat(native(b).c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace codec::platform
