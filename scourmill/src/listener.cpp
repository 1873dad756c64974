/*
 * Opens a per-user Unix stream socket and runs its accept loop, which hands each accepted
 * connection to serve_connection on a thread of its own. open replaces a socket file left by a
 * dead process and binds with owner-only permissions. It records the new file's device and inode,
 * so the destructor unlinks only that same file. run polls with a 200 ms timeout so that the stop
 * flag is seen, reaps finished sessions, and calls make_room before starting another. The listener
 * and each session thread share a session_slot whose mutex guards the idle, closed and finished
 * flags; at stop, idle sessions are shut and every thread is joined.
 */
#include "listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <cstring>

#include "scourmill/socket_checks.h"
#include "session.h"

namespace {

// A connect that succeeds means a process still accepts on the path, so the socket is live rather
// than left behind; open checks the length before calling, so the path fits sun_path.
bool someone_listens(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

// Ends the connection of a session that waits idle for a request (its thread then ends at once);
// false when it is at work or ended already.
bool close_if_idle(session_slot& slot) {
    std::lock_guard lock(slot.mutex);
    // Sessions that are at work, already shut or ended are left alone; shutdown rather than close
    // leaves the descriptor to the session thread, which closes it itself when its conversation
    // returns.
    if (!slot.idle || slot.closed || slot.finished) return false;
    slot.closed = true;
    ::shutdown(slot.fd, SHUT_RDWR);
    return true;
}

} // namespace

listener::~listener() {
    if (fd_ < 0) return;
    ::close(fd_);
    // Removes the socket only while it is still the one this companion made.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path_.c_str());
}

std::string listener::open(const std::string& path) {
    sockaddr_un address{};
    if (path.empty()) return "no runtime folder for the socket";
    // The path and its terminating zero must both fit in sun_path, so a path of exactly sizeof
    // sun_path bytes is refused.
    if (path.size() >= sizeof address.sun_path) return "socket path too long: " + path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        // lstat does not follow links, so a symbolic link at the path fails S_ISSOCK and is
        // refused as well.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) return path + " exists and is not our socket";
        if (someone_listens(path)) return "Scourmill is already running";
        ::unlink(path.c_str());
    }
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return std::strerror(errno);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    // With umask 077, bind creates the socket file readable and writable by its owner only; the
    // old mask is restored right after.
    const mode_t old_mask = ::umask(077);
    const int bound = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(old_mask);
    if (bound != 0 || ::listen(fd_, 64) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd_);
        // Resetting fd_ to -1 makes the destructor return before it touches the path.
        fd_ = -1;
        return path + ": " + reason;
    }
    path_ = path;
    if (::lstat(path.c_str(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    return {};
}

void listener::reap() {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        bool finished = false;
        {
            std::lock_guard lock(it->slot->mutex);
            finished = it->slot->finished;
        }
        if (!finished) {
            ++it;
            continue;
        }
        // The join returns promptly because finished is set in the last step of serve_connection.
        it->thread.join();
        it = sessions_.erase(it);
    }
}

bool listener::make_room() {
    reap();
    // Example: 16 live sessions after reaping means the list is full, so the loop closes the first
    // idle one found, scanning in accept order.
    if (sessions_.size() < max_sessions) return true;
    // The oldest idle connection goes; its thread ends at once and is reaped later.
    for (session& s : sessions_)
        if (close_if_idle(*s.slot)) return true;
    return false;
}

void listener::run(const std::atomic<bool>& stop) {
    while (!stop.load()) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) {
            reap();
            continue;
        }
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        if (!make_room()) {
            ::close(connection); // every session is at work: busy
            continue;
        }
        auto slot = std::make_shared<session_slot>(connection);
        // The lambda holds its own shared_ptr, so the slot stays alive while the thread runs; stop
        // is captured by reference, which holds because run joins every thread before it returns.
        sessions_.push_back({slot, std::thread([slot, &stop] { serve_connection(*slot, stop); })});
    }
    for (session& s : sessions_) close_if_idle(*s.slot);
    for (session& s : sessions_) s.thread.join();
    sessions_.clear();
}
