#include "varn32reg/swap_wipe_unit.h"

#include <sys/stat.h>

#include <vector>

#include "run_tool.h"
#include "unit_files.h"
#include "varn32reg/exec_line.h"

namespace varn32reg {
namespace {

constexpr char unit_folder[] = "/etc/systemd/system";
constexpr char wants_folder[] = "/etc/systemd/system/multi-user.target.wants";

// The unit in the system under root; the manager is asked to reload and start it only on this
// machine.
unit_files swap_wipe_unit(const std::string& root) {
    return {swap_wipe_unit_name, swap_wipe_unit_path(root), root + wants_folder + "/" + swap_wipe_unit_name,
            swap_wipe_unit_path(), root.empty()};
}

systemctl_call system_systemctl(const std::string& root) {
    return [root](const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"systemctl"};
        if (!root.empty()) command.push_back("--root=" + root);
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_tool(command);
    };
}

} // namespace

std::string swap_wipe_unit_text(const std::string& helper_path) {
    // Started at boot and left active; systemd runs ExecStop when it stops the unit at
    // shutdown. Ordered after the swap areas and the local file systems, so at shutdown it
    // stops (and wipes) while swap files are still reachable. The helper does nothing when the
    // unit has been removed meanwhile (switching off never stops the unit, which would wipe now).
    return "[Unit]\n"
           "Description=Quenderlock: clear swap areas at shutdown\n"
           "After=local-fs.target swap.target\n"
           "\n"
           "[Service]\n"
           "Type=oneshot\n"
           "RemainAfterExit=yes\n"
           "ExecStart=/bin/true\n"
           "ExecStop=" + quote_exec_argument(helper_path) + " --at-shutdown\n"
           "TimeoutStopSec=infinity\n"
           "\n"
           "[Install]\n"
           "WantedBy=multi-user.target\n";
}

std::string swap_wipe_unit_path(const std::string& root) { return root + unit_folder + "/" + swap_wipe_unit_name; }

std::string swap_helper_refusal(const std::string& helper_path, const std::string& root) {
    const std::string refused = "The swap-wiping helper " + helper_path + " cannot be used: ";
    if (helper_path.empty() || helper_path.front() != '/' || helper_path.find("/../") != std::string::npos ||
        helper_path.find("/./") != std::string::npos)
        return refused + "its path is not a plain absolute one.";
    struct stat st {};
    const std::string file = root + helper_path;
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IXUSR))
        return refused + "it is not an executable file.";
    if (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return refused + "someone other than the administrator can change it.";
    // Every folder above it, from the top; a link among them could be turned elsewhere.
    for (std::size_t slash = helper_path.rfind('/');; slash = helper_path.rfind('/', slash - 1)) {
        const std::string folder = root + (slash == 0 ? std::string("/") : helper_path.substr(0, slash));
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return refused + "a folder above it is not a plain folder: " + folder;
        if (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)))
            return refused + "someone other than the administrator can change the folder " + folder;
        if (slash == 0) break;
    }
    return {};
}

bool set_clear_swap_at_shutdown(bool on, const std::string& helper_path, const std::string& root) {
    if (!on) return remove_unit(swap_wipe_unit(root), system_systemctl(root));
    if (!swap_helper_refusal(helper_path, root).empty()) return false;
    return install_unit(swap_wipe_unit(root), swap_wipe_unit_text(helper_path), system_systemctl(root));
}

bool is_clear_swap_at_shutdown(const std::string& root) { return unit_installed(swap_wipe_unit(root)); }

} // namespace varn32reg
