#pragma once

#include <atomic>
#include <string>
#include <sys/types.h>

// The companion's listening socket. A socket file left behind by a companion that died is
// replaced; one where a companion still answers, or a path that is not a socket of this user,
// is left alone and the start fails.
class listener {
public:
    listener() = default;
    ~listener();
    listener(const listener&) = delete;
    listener& operator=(const listener&) = delete;

    // Empty on success, else why the socket could not be opened.
    std::string open(const std::string& path);
    // Serves one connection after another until stop becomes true (checked at least every
    // 200 ms while idle).
    void run(const std::atomic<bool>& stop);

private:
    std::string path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
