#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <sys/types.h>
#include <thread>

struct session_slot;

// The companion's listening socket. A socket file left behind by a companion that died is
// replaced; one where a companion still answers, or a path that is not a socket of this user,
// is left alone and the start fails.
//
// Each connection is served on a thread of its own, up to max_sessions at once. When all are
// taken, an idle connection (one waiting between requests) is closed to make room; when none is
// idle the newcomer is turned away, so its program deletes plainly and says so.
class listener {
public:
    static constexpr std::size_t max_sessions = 16;

    listener() = default;
    ~listener();
    listener(const listener&) = delete;
    listener& operator=(const listener&) = delete;

    // Empty on success, else why the socket could not be opened.
    std::string open(const std::string& path);
    // Serves connections until stop becomes true (checked at least every 200 ms), then ends
    // every session (work in progress stops within a second) and returns.
    void run(const std::atomic<bool>& stop);

private:
    struct session {
        std::shared_ptr<session_slot> slot;
        std::thread thread;
    };
    void reap();
    bool make_room();

    std::string path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::list<session> sessions_;
};
