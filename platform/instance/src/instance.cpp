#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "varn32instance/instance.h"

// The handle is the lock file's descriptor plus one, so that 0 means "none".

std::uint32_t setup_new_instance(const char16_t* name, std::uint32_t* handle, std::uint32_t, std::uint32_t) {
    if (!handle) return 0;
    *handle = 0;
    const std::string path = instance_path(name);
    if (path.empty()) return 0;
    const std::string lock_path = path + ".lock";
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return 0;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return 0;
    }
    *handle = static_cast<std::uint32_t>(fd) + 1;
    return 1;
}

void release_instance(std::uint32_t* handle) {
    if (!handle || *handle == 0) return;
    const int fd = static_cast<int>(*handle - 1);
    // The file stays: removing it could let a starting instance lock a name that a third one
    // opened just before, and two would run. Closing drops the lock.
    ::flock(fd, LOCK_UN);
    ::close(fd);
    *handle = 0;
}
