/*
 * Claims the single-instance name by taking a non-blocking exclusive flock on "<name>.lock" in the
 * runtime folder, and keeps the lock for as long as the descriptor stays open. claim_instance does
 * the work, setup_new_instance reduces its result to 1 or 0, and release_instance unlocks and
 * closes the descriptor.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "varn32/strings.h"
#include "varn32instance/instance.h"

// The handle is the lock file's descriptor plus one, so that 0 means "none".

instance_claim claim_instance(const char16_t* name, std::uint32_t* handle, std::string* problem) {
    const auto unavailable = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return instance_claim::unavailable;
    };
    if (!handle) return unavailable("No place for the single-instance handle.");
    *handle = 0;
    const std::string leaf = name ? wstr_to_mbstr2(name) : std::string();
    // A name with a slash would place the lock file outside the runtime folder, so such names are
    // refused along with empty ones.
    if (leaf.empty() || leaf.find('/') != std::string::npos)
        return unavailable("The instance name is not a file name.");
    const runtime_folder_choice runtime =
        find_runtime_folder(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"));
    if (runtime.folder.empty()) return unavailable(runtime.problem);
    const std::string lock_path = runtime.folder + "/" + leaf + ".lock";
    // O_NOFOLLOW makes the open fail when the lock path is a symbolic link. O_CLOEXEC stops
    // programs this process executes from inheriting the descriptor, and with it the lock.
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return unavailable("The lock file " + lock_path + " cannot be opened: " + std::strerror(errno) + ".");
    int rc;
    // The lock is retried when a signal interrupts it. LOCK_NB makes a lock held elsewhere fail
    // with EWOULDBLOCK instead of waiting for it.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        // Only EWOULDBLOCK means another holder; any other error leaves the question open, so it
        // is reported as unavailable.
        if (error == EWOULDBLOCK) return instance_claim::other_running;
        return unavailable("The lock file " + lock_path + " cannot be locked: " + std::strerror(error) + ".");
    }
    *handle = static_cast<std::uint32_t>(fd) + 1;
    return instance_claim::first;
}

std::uint32_t setup_new_instance(const char16_t* name, std::uint32_t* handle, std::uint32_t, std::uint32_t) {
    return claim_instance(name, handle, nullptr) == instance_claim::first ? 1 : 0;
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
