// quenderlock-swapswitch: switches clearing swap at shutdown on or off for an administrator who
// is not root. Run as root through pkexec (the polkit action org.quenderlock.swapswitch names
// this file), it does one fixed thing: installs or removes the swap-wiping unit, naming the
// installed helper and nothing the caller chooses.
//
// Usage: quenderlock-swapswitch on|off [--root FOLDER]
//   --root: a system image instead of this machine (tests); refused when run through pkexec.
// Exit status: 0 done, 1 the change failed, 2 wrong use, 3 the helper is refused (the reason on
// standard error).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "varn32reg/swap_wipe_unit.h"

#ifndef QL_SWAPWIPE_HELPER
#error "QL_SWAPWIPE_HELPER names the installed swap-wiping helper"
#endif

int main(int argc, char** argv)
{
    const bool usage_ok = (argc == 2 || (argc == 4 && std::strcmp(argv[2], "--root") == 0)) &&
                          (std::strcmp(argv[1], "on") == 0 || std::strcmp(argv[1], "off") == 0);
    if (!usage_ok) {
        std::fprintf(stderr, "usage: quenderlock-swapswitch on|off [--root FOLDER]\n");
        return 2;
    }
    std::string root = argc == 4 ? argv[3] : "";
    // Through pkexec the caller is not trusted with a choice of where to write as root.
    if (!root.empty() && std::getenv("PKEXEC_UID")) {
        std::fprintf(stderr, "quenderlock-swapswitch: --root is not taken through pkexec\n");
        return 2;
    }
    if (root == "/")
        root.clear();
    if (!root.empty() && root.front() != '/') {
        std::fprintf(stderr, "quenderlock-swapswitch: --root takes an absolute path\n");
        return 2;
    }
    const bool on = std::strcmp(argv[1], "on") == 0;
    if (on) {
        const std::string refusal = varn32reg::swap_helper_refusal(QL_SWAPWIPE_HELPER, root);
        if (!refusal.empty()) {
            std::fprintf(stderr, "%s\n", refusal.c_str());
            return 3;
        }
    }
    if (geteuid() != 0) {
        std::fprintf(stderr, "quenderlock-swapswitch: only the administrator (root) can change the system\n");
        return 1;
    }
    return varn32reg::set_clear_swap_at_shutdown(on, QL_SWAPWIPE_HELPER, root) ? 0 : 1;
}
