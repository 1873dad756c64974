/*
 * Reads, writes, removes and renames the program's data files through POSIX calls, retrying reads
 * and writes that a signal interrupts. write_file syncs the file's bytes before closing, and
 * replace_file syncs the folder after a rename, so both the contents and the new name reach the
 * disk. Mode changes and writes refuse to follow a symbolic link at the path.
 */
#include "data_file_io.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "varn32/strings.h"

namespace data_file_io {
namespace {

// Fsyncs the folder that holds path, so a new name made there is kept; a folder that cannot be
// opened is skipped silently. For example, "a/b.dat" gives "a", "/b.dat" gives "/" and "b.dat"
// gives ".".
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

std::optional<std::string> read_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char block[16384];
    ssize_t got;
    // Loops while bytes arrive or a signal interrupts the read; it ends at end of file (0) or on a
    // real error.
    while ((got = read(fd, block, sizeof block)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) text.append(block, static_cast<std::size_t>(got));
    close(fd);
    // A read error throws away any text gathered so far.
    if (got < 0) return std::nullopt;
    return text;
}

bool write_file(const std::string& path, std::string_view text) {
    // The mode 0600 applies only when the file is created; an existing file is truncated and keeps
    // its mode.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !text.empty()) {
        const ssize_t put = write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        // A write that returns 0 counts as a failure, so the loop cannot spin forever.
        ok = put > 0;
        if (ok) text.remove_prefix(static_cast<std::size_t>(put));
    }
    ok = ok && fsync(fd) == 0;
    // The descriptor is closed even after a failure, and a failing close also fails the call.
    return close(fd) == 0 && ok;
}

// A file that is already gone counts as removed.
bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

bool replace_file(const std::string& from, const std::string& to) {
    if (rename(from.c_str(), to.c_str()) != 0) return false;
    // The rename has already succeeded, so a failing folder sync does not change the result.
    sync_folder_of(to);
    return true;
}

} // namespace data_file_io
