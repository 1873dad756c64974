// Existence, kind, size and times of files.
#include "varn32/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "unicode.h"

using varn32::detail::fs_path;

bool is_directory(std::u16string_view path)
{
    const auto bytes = fs_path(path);
    struct stat st{};
    // A path that cannot be queried counts as a folder, as the original attribute query said.
    if (!bytes || ::stat(bytes->c_str(), &st) != 0)
        return true;
    return S_ISDIR(st.st_mode);
}

bool is_existing_directory(std::u16string_view path)
{
    const auto bytes = fs_path(path);
    struct stat st{};
    return bytes && !bytes->empty() && ::stat(bytes->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_or_dir_exists(std::u16string_view path)
{
    const auto bytes = fs_path(path);
    struct stat st{};
    return bytes && !bytes->empty() && ::lstat(bytes->c_str(), &st) == 0;
}

std::uint64_t get_filesize(std::u16string_view path)
{
    const auto bytes = fs_path(path);
    struct stat st{};
    if (!bytes || ::stat(bytes->c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    return std::uint64_t(st.st_size);
}

namespace {
// Seconds and nanoseconds since 1970 as 100 ns units since 1601.
file_time to_file_time(std::int64_t seconds, std::uint32_t nanoseconds)
{
    constexpr std::int64_t epoch_difference = 11644473600LL;
    const std::int64_t ticks = (seconds + epoch_difference) * 10000000LL + nanoseconds / 100;
    const std::uint64_t value = ticks < 0 ? 0 : std::uint64_t(ticks);
    return {std::uint32_t(value & 0xFFFFFFFFu), std::uint32_t(value >> 32)};
}
} // namespace

bool get_file_or_dir_creation_time(std::u16string_view path, file_time& creation, file_time& last_access,
                                   file_time& last_write)
{
    const auto bytes = fs_path(path);
    if (!bytes)
        return false;
    struct statx sx{};
    if (::statx(AT_FDCWD, bytes->c_str(), 0, STATX_BTIME | STATX_ATIME | STATX_MTIME | STATX_CTIME, &sx) != 0)
        return false;
    last_access = to_file_time(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    last_write = to_file_time(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    if (sx.stx_mask & STATX_BTIME) {
        creation = to_file_time(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    } else {
        // No birth time on this file system: the earliest time it can tell.
        const file_time changed = to_file_time(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
        creation = changed.value() < last_write.value() ? changed : last_write;
    }
    return true;
}
