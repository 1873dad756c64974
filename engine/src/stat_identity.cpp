/*
 * Turns a stat result into a file_identity made of device, inode, size and modification and change
 * times in nanoseconds, and compares one against a stored identity.
 */
#include "codec/stat_identity.h"

namespace codec {
namespace {

std::int64_t nanoseconds(const struct timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

} // namespace

file_identity identity_from_stat(const struct stat& st) {
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size), nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim)};
}

bool same_identity(const struct stat& st, const file_identity& identity) { return identity_from_stat(st) == identity; }

} // namespace codec
