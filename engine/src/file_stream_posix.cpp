// POSIX side of the engine's file access (see platform_file.h).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "codec/stat_identity.h"
#include "platform_file.h"
#include "varn32/paths.h"

namespace codec::platform {
namespace {

// The file system's bytes of a path, lossless (see path_to_native); "" for a path that names no file.
std::string native(const std::u16string& path) {
    std::string bytes;
    if (!path_to_native(path, bytes)) bytes.clear();
    return bytes;
}

int fd_of(file_handle h) { return static_cast<int>(h); }

int64_t modified_of(const struct stat& st) { return identity_from_stat(st).modified_ns; }

// Splits a path (the file system's bytes) into its folder and its last component.
bool split_path(const std::string& name, std::string& folder, std::string& leaf) {
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        leaf = name;
    } else {
        folder.assign(name, 0, slash == 0 ? 1 : slash);
        leaf.assign(name, slash + 1);
    }
    return !leaf.empty();
}

int open_folder(const std::string& folder) {
    int fd;
    do fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens the folder part of a path; leaf receives the last component. The file is then opened
// relative to that folder, so the folder recorded is the one the file was really found in.
int open_parent(const std::string& name, std::string& leaf) {
    std::string folder;
    if (!split_path(name, folder, leaf)) return -1;
    return open_folder(folder);
}

} // namespace

struct folder_reuse::folder {
    std::string path;
    int fd = -1;
    struct stat st {};
    bool read_only = false;
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        path.clear();
    }
};

namespace {

thread_local folder_reuse* active_reuse = nullptr;
thread_local uid_t reuse_user = 0; // the real user, asked once per folder_reuse

// The open folder of path while a folder_reuse lives (nullptr without one, or when it cannot be
// opened); leaf receives the last component.
folder_reuse::folder* reused_folder(folder_reuse::folder* slots, const std::string& name, std::string& leaf) {
    std::string path;
    if (!split_path(name, path, leaf)) return nullptr;
    for (int i = 0; i < 2; ++i)
        if (slots[i].fd >= 0 && slots[i].path == path) {
            if (i == 1) std::swap(slots[0], slots[1]); // the most recent first
            return &slots[0];
        }
    folder_reuse::folder opened;
    opened.fd = open_folder(path);
    if (opened.fd < 0) return nullptr;
    struct statvfs system {};
    if (::fstat(opened.fd, &opened.st) != 0 || ::fstatvfs(opened.fd, &system) != 0) {
        opened.close();
        return nullptr;
    }
    opened.path = std::move(path);
    opened.read_only = (system.f_flag & ST_RDONLY) != 0;
    slots[1].close();
    slots[1] = slots[0];
    slots[0] = opened;
    return &slots[0];
}

// What opening needs to know of an open file: its type, owner, bits, size and modification time
// (in st), and whether it may be immutable (also when the system does not tell).
bool query_open_file(int fd, struct stat& st, bool& may_be_immutable) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_UID | STATX_SIZE | STATX_MTIME, &sx) != 0)
        return false;
    st.st_mode = sx.stx_mode;
    st.st_uid = sx.stx_uid;
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_mtim.tv_sec = sx.stx_mtime.tv_sec;
    st.st_mtim.tv_nsec = sx.stx_mtime.tv_nsec;
    may_be_immutable = (sx.stx_attributes_mask & STATX_ATTR_IMMUTABLE) == 0 || (sx.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
    return true;
}

void note_folder(const struct stat& folder, file_facts* facts) {
    if (!facts) return;
    facts->folder_device = static_cast<uint64_t>(folder.st_dev);
    facts->folder_inode = static_cast<uint64_t>(folder.st_ino);
}

void fill_facts(const struct stat& st, file_facts* facts) {
    if (!facts) return;
    facts->size = static_cast<uint64_t>(st.st_size);
    facts->permissions = static_cast<uint32_t>(st.st_mode & 0777);
    facts->modified = modified_of(st);
}

// From this size on the kernel is told the file is read in order (a call that costs more than it
// saves on small files).
constexpr off_t sequential_hint_size = 1 << 20;

} // namespace

folder_reuse::folder_reuse() : outer_(active_reuse), slots_(new folder[2]) {
    active_reuse = this;
    reuse_user = ::getuid();
}

folder_reuse::~folder_reuse() {
    active_reuse = outer_;
    slots_[0].close();
    slots_[1].close();
    delete[] slots_;
}

bool open_file(const std::u16string& path, int access, int creation, bool sequential, file_handle& handle,
               file_facts* facts, uint32_t permissions) {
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
    // A FIFO or a device would block or never end: open without waiting, keep regular files
    // only. On a regular file the flag changes nothing, so it stays set.
    flags |= O_NONBLOCK;
    const mode_t mode = static_cast<mode_t>(permissions & 07777);
    // A file read is opened relative to its folder, whose identity is recorded with the file's;
    // so is a new file while folders are reused (its file system is its folder's).
    const bool reading = access != 1 && creation == 2;
    folder_reuse::folder* reused = nullptr;
    std::string leaf;
    if (active_reuse && (reading || creation == 3)) {
        reused = reused_folder(active_reuse->slots(), name, leaf);
        if (!reused && reading) return false;
    }
    int folder = -1;
    struct stat folder_st {};
    if (reused) {
        folder = reused->fd;
        folder_st = reused->st;
    } else if (reading) {
        folder = open_parent(name, leaf);
        if (folder < 0) return false;
        if (::fstat(folder, &folder_st) != 0) {
            ::close(folder);
            return false;
        }
    }
    int fd;
    do fd = folder >= 0 ? ::openat(folder, leaf.c_str(), flags, mode) : ::open(name.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    if (folder >= 0 && !reused) ::close(folder);
    if (fd < 0) return false;
    struct stat st {};
    if (creation == 3) {
        // A file this call created is a new regular file: nothing to check, nothing to tell but
        // that it is empty (and where it is, when known).
        if (facts) {
            *facts = file_facts{0, permissions & 0777, 0};
            if (reused) note_folder(folder_st, facts);
        }
    } else {
        bool may_be_immutable = true;
        if (!query_open_file(fd, st, may_be_immutable) || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return false;
        }
        fill_facts(st, facts);
        if (facts && reading) {
            note_folder(folder_st, facts);
            // The access test would grant reading and writing: the real user owns the file, its
            // owner's bits allow both, it is not immutable and the file system takes writes.
            facts->surely_writable = reused && !reused->read_only && !may_be_immutable && st.st_uid == reuse_user &&
                                     (st.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
        }
        if (sequential && access != 1 && st.st_size >= sequential_hint_size)
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    handle = fd;
    return true;
}

bool identity_of(file_handle handle, file_identity& identity) {
    struct stat st {};
    if (::fstat(fd_of(handle), &st) != 0) return false;
    identity = identity_from_stat(st);
    return true;
}

bool set_permissions(file_handle handle, uint32_t permissions) {
    return ::fchmod(fd_of(handle), static_cast<mode_t>(permissions & 07777)) == 0;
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
    if (a.empty() || b.empty()) return false;
    if (replace) return ::rename(a.c_str(), b.c_str()) == 0;
    // Nothing that appeared under the name meanwhile is replaced: one call where the file system
    // offers it, else a hard link, which fails when the name is taken.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(a.c_str(), b.c_str()) != 0) return false;
    ::unlink(a.c_str());
    return true;
}

bool same_file(const std::u16string& a, const std::u16string& b) {
    struct stat sa {}, sb {};
    if (::stat(native(a).c_str(), &sa) != 0 || ::stat(native(b).c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

bool is_part_name(const char* name) {
    static constexpr char prefix[] = ".ql-", suffix[] = ".part";
    if (std::strlen(name) != 4 + 16 + 5 || std::memcmp(name, prefix, 4) != 0 || std::memcmp(name + 20, suffix, 5) != 0)
        return false;
    for (int i = 4; i < 20; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
    return true;
}

} // namespace

void remove_stale_parts(const std::u16string& folder, int64_t before) {
    const std::string name = native(folder.empty() ? u"." : folder);
    if (name.empty()) return;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_part_name(entry->d_name)) continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == me && modified_of(st) < before) ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

bool sync_file_system(const std::u16string& folder) {
    const std::string name = native(folder.empty() ? u"." : folder);
    if (name.empty()) return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

// Erases leaf of the open folder when it is still the file original recorded.
erase_result erase_in_folder(int folder, const std::string& leaf, const original_file& original, std::string& reason) {
    struct stat st {};
    if (::fstatat(folder, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        reason = std::strerror(errno);
        return erase_result::failed;
    }
    // The batch read a symbolic link's file: that file must still be the one read.
    const bool link = S_ISLNK(st.st_mode);
    struct stat file = st;
    if (link && ::fstatat(folder, leaf.c_str(), &file, 0) != 0) return erase_result::changed;
    if (!same_identity(file, original.identity)) return erase_result::changed;
    if (::unlinkat(folder, leaf.c_str(), 0) != 0) {
        reason = std::strerror(errno);
        return erase_result::failed;
    }
    if (link) return erase_result::link_only;
    return st.st_nlink > 1 ? erase_result::erased_other_links : erase_result::erased;
}

} // namespace

void erase_folder::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

erase_result erase_original(const original_file& original, std::string& reason, erase_folder& kept) {
    const std::string name = native(original.path);
    const std::size_t slash = name.find_last_of('/');
    const std::string folder_path = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    // The folder is reached as the batch reached it when reading; that it is the same folder
    // (not one swapped in, or a link put in its place, meanwhile) is checked on the open folder,
    // and the name is removed relative to it. A folder kept open from the original before stays
    // the folder that was checked, wherever its path leads now.
    std::string leaf;
    if (name.empty() || kept.fd_ < 0 || kept.path_ != folder_path) {
        kept.close();
        const int folder = name.empty() ? -1 : open_parent(name, leaf);
        if (folder < 0) {
            reason = std::strerror(name.empty() ? ENOENT : errno);
            return erase_result::failed;
        }
        struct stat st {};
        if (::fstat(folder, &st) != 0) {
            ::close(folder);
            return erase_result::folder_replaced;
        }
        kept.fd_ = folder;
        kept.path_ = folder_path;
        kept.device_ = static_cast<uint64_t>(st.st_dev);
        kept.inode_ = static_cast<uint64_t>(st.st_ino);
    } else {
        leaf = name.substr(slash + 1);
        if (leaf.empty()) {
            reason = std::strerror(ENOENT);
            return erase_result::failed;
        }
    }
    if (kept.device_ != original.folder_device || kept.inode_ != original.folder_inode)
        return erase_result::folder_replaced;
    return erase_in_folder(kept.fd_, leaf, original, reason);
}

} // namespace codec::platform
