// quenderlock-swapwipe [--at-shutdown] [AREA...]
// Wipes swap areas: each active one of /proc/swaps, or the AREAs named. An area that is in use
// is turned off first; anything without a swap signature is refused and left untouched. With
// --at-shutdown (the unit's stop step) nothing is done unless the unit is still installed, so
// switching the feature off takes effect even before the next boot.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/swap.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "active_swaps.h"
#include "swap_area.h"

namespace {

constexpr char unit_file[] = "/etc/systemd/system/quenderlock-swapwipe.service";

bool same_area(const struct stat& a, const struct stat& b) {
    if (S_ISBLK(a.st_mode) && S_ISBLK(b.st_mode)) return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the area is one of the swaps in use now.
bool is_active(const struct stat& area) {
    for (const std::string& active : active_swap_areas()) {
        struct stat st {};
        if (::stat(active.c_str(), &st) == 0 && same_area(st, area)) return true;
    }
    return false;
}

bool wipe(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "quenderlock-swapwipe: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    swap_signature signature;
    std::string failure;
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)))
        failure = "not a swap file or device";
    else if (!read_swap_signature(fd, signature))
        failure = "no swap signature; refused";
    else if (is_active(st) && ::swapoff(path.c_str()) != 0)
        failure = std::string("cannot turn it off: ") + std::strerror(errno);
    else
        failure = wipe_swap_area(fd, signature);
    ::close(fd);
    if (!failure.empty()) {
        std::fprintf(stderr, "quenderlock-swapwipe: %s: %s\n", path.c_str(), failure.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool at_shutdown = false;
    std::vector<std::string> areas;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--at-shutdown") == 0) at_shutdown = true;
        else areas.push_back(argv[i]);
    }
    if (at_shutdown && ::access(unit_file, F_OK) != 0) return 0;
    if (areas.empty()) areas = active_swap_areas();
    bool ok = true;
    for (const std::string& area : areas) ok = wipe(area) && ok;
    return ok ? 0 : 1;
}
