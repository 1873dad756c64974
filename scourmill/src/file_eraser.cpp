#include "file_eraser.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "codec/stat_identity.h"
#include "scourmill/protocol.h"

using namespace scourmill;

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder, each component opened from the root without following links; -1 when one cannot
// be opened, with errno ELOOP or ENOTDIR when it is a link or no folder ("..": ELOOP too).
int open_folder_no_links(const std::string& folder) {
    int at = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t pos = 1;
    while (at >= 0 && pos < folder.size()) {
        std::size_t end = folder.find('/', pos);
        if (end == std::string::npos) end = folder.size();
        const std::string part = folder.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        int next = -1;
        if (part == "..")
            errno = ELOOP;
        else
            next = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int saved = errno;
        ::close(at);
        errno = saved;
        at = next;
    }
    return at;
}

// Flushed every so often on the way, so that no flush waits behind gigabytes of pending writes
// and a cancel is honoured at once.
constexpr off_t flush_every = off_t(32) << 20;

} // namespace

file_erasure::file_erasure(const std::string& path, const std::optional<file_record>& record, uid_t owner) {
    status_ = refused;
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos) return;
    if (path.find('\0') != std::string::npos) return;
    leaf_ = path.substr(slash + 1);
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (leaf_.empty() || leaf_ == "." || leaf_ == "..") return;

    status_ = failed;
    if (record) {
        dir_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (dir_ < 0 || ::fstat(dir_, &st) != 0) return;
        if (std::uint64_t(st.st_dev) != record->folder_device || std::uint64_t(st.st_ino) != record->folder_inode) {
            status_ = folder_changed;
            return;
        }
    } else {
        dir_ = open_folder_no_links(folder);
        if (dir_ < 0) {
            if (errno == ELOOP || errno == ENOTDIR) status_ = refused;
            return;
        }
    }

    struct stat before {};
    if (::fstatat(dir_, leaf_.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) return;
    status_ = refused;
    if (!S_ISREG(before.st_mode) || before.st_uid != owner) return;
    status_ = changed;
    if (record && !codec::same_identity(before, record->identity)) return;
    if (before.st_nlink == 1) {
        // O_NOFOLLOW and O_NONBLOCK: a link or a pipe put in its place since the check is not
        // followed or waited on; the descriptor is then checked to be the file that was checked.
        file_ = ::openat(dir_, leaf_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file_ < 0) {
            status_ = errno == ELOOP ? refused : failed;
            return;
        }
        status_ = failed;
        if (::fstat(file_, &opened_) != 0) return;
        status_ = refused;
        if (!S_ISREG(opened_.st_mode) || opened_.st_uid != owner || !same_file(before, opened_)) return;
        status_ = changed;
        if (record && !codec::same_identity(opened_, record->identity)) return;
    } else {
        opened_ = before;
    }
    if (opened_.st_nlink > 1) {
        // Data shared with other names stays: only this name goes.
        status_ = in_progress;
        status_ = finish(true) == erased ? link_removed : failed;
        return;
    }
    status_ = in_progress;
}

file_erasure::file_erasure(file_erasure&& other) noexcept
    : leaf_(std::move(other.leaf_)), dir_(other.dir_), file_(other.file_), opened_(other.opened_),
      unflushed_(other.unflushed_), stopped_(other.stopped_), status_(other.status_) {
    other.dir_ = other.file_ = -1;
}

file_erasure::~file_erasure() {
    if (file_ >= 0) ::close(file_);
    if (dir_ >= 0) ::close(dir_);
}

void file_erasure::overwrite(const std::function<bool()>& keep_going) {
    if (status_ != in_progress) return;
    const std::vector<char> zeros(1 << 20, 0);
    for (off_t done = 0; done < opened_.st_size;) {
        if (keep_going && !keep_going()) {
            stopped_ = true;
            return;
        }
        if (unflushed_ >= flush_every) {
            if (::fdatasync(file_) != 0) {
                status_ = failed;
                return;
            }
            unflushed_ = 0;
        }
        const std::size_t chunk = std::size_t(std::min<off_t>(opened_.st_size - done, off_t(zeros.size())));
        const ssize_t n = ::pwrite(file_, zeros.data(), chunk, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            status_ = failed;
            return;
        }
        done += n;
        unflushed_ += n;
    }
}

std::uint8_t file_erasure::finish(bool flushed) {
    if (status_ != in_progress) return status_;
    status_ = failed;
    if (!flushed && file_ >= 0 && ::fsync(file_) != 0) return status_;
    // Unlinks the name while it is still the file that was checked.
    struct stat now {};
    if (::fstatat(dir_, leaf_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(opened_, now)) return status_;
    if (::unlinkat(dir_, leaf_.c_str(), 0) != 0) return status_;
    // Part of a stopped one is zeros already: what is left is no longer the user's file.
    status_ = stopped_ ? interrupted : erased;
    return status_;
}

std::uint8_t erase_file(const std::string& path, const std::optional<file_record>& record, uid_t owner,
                        const std::function<bool()>& keep_going) {
    file_erasure erasure(path, record, owner);
    erasure.overwrite(keep_going);
    return erasure.finish(false);
}
