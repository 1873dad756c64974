#pragma once

#include <string>
#include <sys/types.h>

// Who is at the other end of a local socket.
namespace scourmill {

// The connected peer's user id; false when the system does not tell.
bool peer_uid(int fd, uid_t& uid);
// The companion's socket path: "Scourmill" in the user's runtime folder; empty without one.
std::string socket_path();
// A Unix stream socket connected to path, close-on-exec; -1 when nothing listens there or the
// path is not a socket of this user, or the listener runs as someone else.
int connect_to_companion(const std::string& path);

} // namespace scourmill
