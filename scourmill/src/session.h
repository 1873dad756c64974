#pragma once

#include <atomic>
#include <mutex>

// The state of one connection that the listener shares with the thread serving it.
struct session_slot {
    explicit session_slot(int connection) : fd(connection) {}

    int fd;
    std::mutex mutex;      // guards the three flags and the descriptor's life
    bool idle = true;      // waiting for the program's next request
    bool closed = false;   // the listener shut the connection (to make room, or at the end)
    bool finished = false; // the session is over and the descriptor closed
};

// How long a program may stay silent between requests before it is hung up on.
inline constexpr int session_idle_timeout_ms = 10000;

// One conversation with the program over an accepted connection: answers the availability query
// and the preparation, erases the files of each drop in order and reports their statuses, and
// honours a cancel (or stop, the companion's own end) within a second while it works. Returns
// when the program hangs up, stays silent too long, or sends something malformed; the peer must
// be the companion's own user. Closes the connection and marks the slot finished.
void serve_connection(session_slot& slot, const std::atomic<bool>& stop);
