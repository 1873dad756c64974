/*
 * Finds or makes the per-user 32-byte key file. load_key opens without following links, then
 * checks the opened file's type, owner, permission bits and exact size before reading.
 * load_or_create_key creates a key only when the file is missing and then loads again, so a new
 * key passes the same checks as an old one.
 */
#include "key_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "aead.h"
#include "file_replace.h"
#include "varn32cipher/safe_buffer.h"

namespace varn32qrypt::detail {
namespace {

enum class load_result { loaded, missing, unusable };

load_result load_key(const std::string& path, SafeBuffer& key) {
    fd_closer file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    // Only ENOENT counts as missing and leads to creation; any other open error refuses the key.
    if (file.fd < 0) return errno == ENOENT ? load_result::missing : load_result::unusable;
    struct stat st{};
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_size != static_cast<off_t>(key_size))
        return load_result::unusable;
    if (!key.Allocate(key_size)) return load_result::unusable;
    if (!read_all(file.fd, key.data(), key_size)) {
        // A partly read key is released, so key holds nothing after a failure.
        key.Release();
        return load_result::unusable;
    }
    return load_result::loaded;
}

// Writes a new key under a temporary name and links it into place, so a second process that
// creates the key at the same moment either wins or finds this one complete.
bool create_key(const std::string& path) {
    SafeBuffer fresh;
    if (!fresh.Allocate(key_size) || !kernel_random(fresh.data(), key_size)) return false;
    std::string temp = path + ".XXXXXX";
    fd_closer file{mkostemp(temp.data(), O_CLOEXEC)}; // mode 0600
    if (file.fd < 0) return false;
    const bool written = write_all(file.fd, fresh.data(), key_size) && fsync(file.fd) == 0;
    // EEXIST means another process linked its key first; the following load then reads that key
    // instead of this one.
    const bool linked = written && (link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST);
    // The temporary name goes away in every case; after a successful link the key remains under
    // path.
    unlink(temp.c_str());
    if (linked) sync_parent_folder(path);
    return linked;
}

} // namespace

bool load_or_create_key(const std::string& path, SafeBuffer& key) {
    switch (load_key(path, key)) {
    case load_result::loaded: return true;
    case load_result::unusable: return false;
    case load_result::missing: break;
    }
    return create_key(path) && load_key(path, key) == load_result::loaded;
}

} // namespace varn32qrypt::detail
