/*
 * Implements whole-file writes, reads and removals, and the symbolic-link following behind
 * write_target. replace_file resolves the link chain, creates missing parent folders, writes a
 * mkstemp file beside the target, syncs it and renames it over the target. read_file and
 * remove_file act on the path exactly as given.
 */
#include "text_files.h"

#include "varn32reg/write_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace varn32reg {

std::string write_target(const std::string& path) {
    std::string target = path;
    // At most 40 hops, so a link loop ends at the last name reached; a dangling link ends at its
    // missing target, which a write then creates.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        // A size of 0 falls back to 4096 bytes; the extra byte shows truncation, since a full
        // buffer (n equal to its size) stops the walk.
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || std::size_t(n) >= link.size()) break;
        link.resize(std::size_t(n));
        if (link.front() != '/') {
            const std::size_t slash = target.rfind('/');
            // A relative link is read from the link's folder, e.g. ~/.config/a.conf pointing to
            // "dots/a.conf" gives ~/.config/dots/a.conf.
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = link;
    }
    return target;
}

bool make_parent_folders(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    return std::filesystem::is_directory(parent, error);
}

bool replace_file(const std::string& link_or_path, const std::string& content, unsigned mode) {
    const std::string path = write_target(link_or_path);
    if (!make_parent_folders(path)) return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp creates the file with owner-only access; fchmod sets the requested mode before
    // anything is written, and the renamed file keeps it.
    bool ok = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += std::size_t(n);
    }
    // The data is synced before the rename, and the descriptor is closed even after an earlier
    // failure.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // The temporary file is in the same folder, so the rename replaces the target in one step; on
    // any failure the temporary file is deleted and the target is left as it was.
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened fails above; this catches a read error partway through.
    if (in.bad()) return std::nullopt;
    return content;
}

bool remove_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace varn32reg
