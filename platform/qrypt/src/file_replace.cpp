/*
 * Gives qrypt2 POSIX file helpers: complete reads and writes that retry on EINTR, a bounded
 * whole-file read into secure memory, and an atomic replace. replace_file writes a 0600 temporary
 * beside the target, syncs it, and opens the old file when its clear bytes must be wiped. It then
 * renames the temporary over the path, syncs the folder, and zeroes the old file through the
 * descriptor that is still open.
 */
#include "file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "varn32cipher/safe_buffer.h"

namespace varn32qrypt::detail {
namespace {

// Writes zeros over the old file's length in 4096-byte chunks, then syncs; for 5000 bytes that is
// 4096 then 904. A failing step just stops, because the rename has already succeeded.
void overwrite_with_zeros(int fd) {
    struct stat st{};
    if (fstat(fd, &st) != 0 || st.st_size <= 0) return;
    const std::vector<uint8_t> zeros(4096, 0);
    off_t left = st.st_size;
    if (lseek(fd, 0, SEEK_SET) != 0) return;
    while (left > 0) {
        const size_t n = left < static_cast<off_t>(zeros.size()) ? static_cast<size_t>(left) : zeros.size();
        if (!write_all(fd, zeros.data(), n)) return;
        left -= static_cast<off_t>(n);
    }
    fdatasync(fd);
}

} // namespace

bool read_all(int fd, uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, data + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        // A read of zero means end of file before size bytes arrived, which counts as failure.
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool write_all(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

void sync_parent_folder(const std::string& path) {
    const auto slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    fd_closer dir{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) fsync(dir.fd);
}

bool read_whole_file(const std::string& path, uint32_t limit, SafeBuffer& out, uint32_t& size) {
    fd_closer file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd < 0) return false;
    struct stat st{};
    // The size comes from fstat on the opened descriptor, so it describes the file actually read;
    // O_NOFOLLOW makes a symbolic link fail the open.
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > limit)
        return false;
    size = static_cast<uint32_t>(st.st_size);
    // An empty file still gets a one-byte buffer, while size stays 0.
    if (!out.Allocate(size ? size : 1)) return false;
    return read_all(file.fd, out.data(), size);
}

bool replace_file(const std::string& path, const uint8_t* data, size_t size, bool wipe_old) {
    std::string temp = path + ".XXXXXX";
    fd_closer fresh{mkostemp(temp.data(), O_CLOEXEC)}; // mode 0600
    if (fresh.fd < 0) return false;
    // On failure the temporary is unlinked, so no half-written file stays beside the target.
    if (!write_all(fresh.fd, data, size) || fsync(fresh.fd) != 0) {
        unlink(temp.c_str());
        return false;
    }
    // Held open across the rename so the old contents can still be reached afterwards.
    fd_closer old{wipe_old ? open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC) : -1};
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    sync_parent_folder(path);
    if (old.fd >= 0) overwrite_with_zeros(old.fd);
    return true;
}

} // namespace varn32qrypt::detail
