// quenderlock-swapwipe [--at-shutdown] [--swaps TABLE] [--fstab FSTAB] [AREA...]
// Wipes swap areas: each active one of the kernel's table (/proc/swaps), or the AREAs named. An
// area is wiped only when it carries a swap signature and the system knows it as swap beyond
// that: it is in use (TABLE), set up in FSTAB (/etc/fstab), or its header counts exactly the
// pages it has. Anything else is refused and left untouched. An area in use is turned off first.
// The header page is kept, so an interrupted wipe leaves an area that is still found as swap.
// With --at-shutdown (the unit's stop step) nothing is done unless the unit is still installed,
// so switching the feature off takes effect even before the next boot.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/swap.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "swap_area.h"
#include "swap_lists.h"

namespace {

constexpr char unit_file[] = "/etc/systemd/system/quenderlock-swapwipe.service";

bool same_area(const struct stat& a, const struct stat& b) {
    if (S_ISBLK(a.st_mode) && S_ISBLK(b.st_mode)) return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool listed(const struct stat& area, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && same_area(st, area)) return true;
    }
    return false;
}

struct system_lists {
    std::vector<std::string> active;
    std::vector<std::string> configured;
};

bool wipe(const std::string& path, const system_lists& lists) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "quenderlock-swapwipe: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    swap_signature signature;
    std::string failure;
    bool active = false;
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)))
        failure = "not a swap file or device";
    else if (!read_swap_signature(fd, signature))
        failure = "no swap signature; refused";
    else if (active = listed(st, lists.active); !active && !listed(st, lists.configured) && !page_count_matches(fd, signature))
        failure = "not known as swap (not in use, not in fstab, and its header does not fit its size); refused";
    else if (active && ::swapoff(path.c_str()) != 0 && errno != EINVAL) // EINVAL: already off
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
    std::string swaps_table = "/proc/swaps", fstab = "/etc/fstab";
    std::vector<std::string> areas;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--at-shutdown") == 0) {
            at_shutdown = true;
        } else if ((std::strcmp(argv[i], "--swaps") == 0 || std::strcmp(argv[i], "--fstab") == 0) && i + 1 < argc) {
            (argv[i][2] == 's' ? swaps_table : fstab) = argv[i + 1];
            ++i;
        } else {
            areas.push_back(argv[i]);
        }
    }
    if (at_shutdown && ::access(unit_file, F_OK) != 0) return 0;
    const system_lists lists{active_swap_areas(swaps_table), configured_swap_areas(fstab)};
    if (areas.empty()) areas = lists.active;
    bool ok = true;
    for (const std::string& area : areas) ok = wipe(area, lists) && ok;
    return ok ? 0 : 1;
}
