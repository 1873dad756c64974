/*
 * Opens a Unix stream socket to the companion's socket path and accepts it only when the socket
 * file and the process at its far end both belong to the current user. connect_to_companion checks
 * the path's length and the file before connecting, then asks peer_uid for the peer's user. Any
 * failed check returns -1 and closes any descriptor already opened.
 */
#include "scourmill/socket_checks.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "scourmill/protocol.h"
#include "varn32instance/instance.h"

namespace scourmill {

bool peer_uid(int fd, uid_t& uid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel fills ucred for a connected Unix socket; a size other than the full record is
    // refused like an error.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) return false;
    uid = credentials.uid;
    return true;
}

std::string socket_path() { return instance_path(socket_name); }

int connect_to_companion(const std::string& path) {
    sockaddr_un address{};
    // The zeroed address supplies the terminator, so a path must be at least one byte shorter than
    // sun_path.
    if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link placed at path fails S_ISSOCK.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    uid_t uid = 0;
    // The peer is checked as well as the file's owner, since the file's owner says nothing about
    // which process listens on it.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !peer_uid(fd, uid) ||
        uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace scourmill
