// The silent copy, delete and create operations as plain file-system operations.
#include "varn32/files.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "tree_removal.h"
#include "unicode.h"

using varn32::detail::fs_path;

namespace {

// Returns the last component after trailing slashes are dropped: "/a/b//" gives "b", a name
// without '/' comes back whole, and "/" gives an empty name.
std::string base_name(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool copy_regular_file(const std::string& from, const std::string& to, mode_t mode)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // The copy goes to a unique sibling that mkostemp makes from the "XXXXXX" pattern. It is on
    // the destination's file system, so the rename can replace the destination in one step.
    std::string temp = to + ".XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::vector<char> buffer(256 * 1024);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // Writes may be partial, so this loop resumes at done until the whole block is out; a zero
        // or failed write ends the copy as a failure.
        for (ssize_t done = 0; done < n && ok;) {
            const ssize_t w = ::write(out, buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
    }
    ::close(in);
    // Mode bits, including setuid, setgid and sticky (07777), are set and the data is flushed only
    // after a successful copy; close is always called, and its result still counts.
    ok = ok && ::fchmod(out, mode & 07777) == 0 && ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    // The destination is replaced only by a complete copy.
    if (ok)
        ok = ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool copy_any(const std::string& from, const std::string& to)
{
    struct stat st{};
    if (::lstat(from.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        // A link's size is its target's length. The extra byte lets the check below catch a target
        // that grew after lstat instead of cutting it short, and a reported size of zero gets
        // 4096.
        std::vector<char> target(st.st_size > 0 ? std::size_t(st.st_size) + 1 : 4096);
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0 || std::size_t(n) >= target.size())
            return false;
        ::unlink(to.c_str());
        return ::symlink(std::string(target.data(), std::size_t(n)).c_str(), to.c_str()) == 0;
    }
    if (S_ISREG(st.st_mode))
        return copy_regular_file(from, to, st.st_mode);
    if (!S_ISDIR(st.st_mode))
        return false;
    // An existing destination folder is merged into rather than refused.
    if (::mkdir(to.c_str(), st.st_mode & 07777) != 0 && errno != EEXIST)
        return false;
    DIR* dir = ::opendir(from.c_str());
    if (!dir)
        return false;
    // Names are collected and the stream is closed before recursing, so a deep tree does not keep
    // one directory open per level.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    bool all = true;
    for (const auto& name : names)
        all = copy_any(from + "/" + name, to + "/" + name) && all;
    return all;
}

// Links and other non-folders are unlinked, never followed. A folder is opened with O_NOFOLLOW and
// emptied by empty_folder_at, whose result is ignored, so a non-empty folder shows up as a failed
// rmdir.
bool delete_any(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    varn32::detail::empty_folder_at(fd, true);
    ::close(fd);
    return ::rmdir(path.c_str()) == 0;
}

} // namespace

bool silent_copy_file(std::u16string_view from, std::u16string_view to, bool /*allow_interface*/)
{
    const auto source = fs_path(from);
    auto target = fs_path(to);
    if (!source || !target || source->empty() || target->empty())
        return false;
    struct stat st{};
    // When the destination is an existing folder (stat follows links), the source lands inside it
    // under its own base name.
    if (::stat(target->c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        target->append("/").append(base_name(*source));
    // A folder copied into itself would never end.
    const auto slash = target->rfind('/');
    // The target's parent: "." for a bare name, "/" for a top-level name.
    const std::string parent = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target->substr(0, slash);
    char real_source[PATH_MAX], real_parent[PATH_MAX];
    if (::realpath(source->c_str(), real_source) && ::realpath(parent.c_str(), real_parent)) {
        std::string s(real_source), p(real_parent);
        s.append("/");
        p.append("/");
        // Both paths end in '/', so a source "/data" with parent "/data/sub" is refused, while
        // "/database" does not match "/data/". When either realpath fails, this check is skipped.
        if (p.compare(0, s.size(), s) == 0)
            return false;
    }
    return copy_any(*source, *target);
}

bool silent_delete_object(const string_list& paths, bool /*allow_interface*/)
{
    if (paths.empty())
        return false;
    bool all = true;
    for (const auto& item : paths) {
        // A null entry, or one that cannot be converted, counts as a failure; because all is
        // tested last, every later path is still deleted.
        const auto path = item ? fs_path(*item) : std::nullopt;
        all = path && !path->empty() && delete_any(*path) && all;
    }
    return all;
}

bool silent_create_directory(std::u16string_view path)
{
    const auto bytes = fs_path(path);
    if (!bytes || bytes->empty())
        return false;
    // Parent folders are made first, as in create_directory, and their errors are ignored.
    for (std::size_t i = 1; i < bytes->size(); ++i)
        if ((*bytes)[i] == '/' && (*bytes)[i - 1] != '/')
            ::mkdir(bytes->substr(0, i).c_str(), 0777);
    // Success means this call made the folder itself; an existing one reports failure.
    return ::mkdir(bytes->c_str(), 0777) == 0;
}
