/*
 * Installs, removes and checks a systemd unit as two file-system objects: the unit file at path
 * and the enablement link at link. systemctl enable is asked first, and the link is made directly
 * when it fails. daemon-reload and start run only for a unit marked live. unit_installed requires
 * the unit file to be a regular file and the link entry to exist.
 */
#include "unit_files.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "text_files.h"

namespace varn32reg {
namespace {

bool exists_or_link(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

bool install_unit(const unit_files& unit, const std::string& text, const systemctl_call& systemctl) {
    // An installed unit with identical text is left alone, so repeating an install neither reloads
    // nor starts anything.
    if (unit_installed(unit) && read_file(unit.path) == text) return true;
    if (!replace_file(unit.path, text)) return false;
    if (unit.live) systemctl({"daemon-reload"});
    if (systemctl({"enable", unit.name}) != 0) {
        // Without a service manager to ask (or a system image it cannot handle), the link it
        // would make.
        if (!make_parent_folders(unit.link)) return false;
        // An entry already present at the link is accepted as made.
        if (::symlink(unit.link_target.c_str(), unit.link.c_str()) != 0 && errno != EEXIST) return false;
    }
    if (unit.live) systemctl({"start", unit.name});
    return unit_installed(unit);
}

bool remove_unit(const unit_files& unit, const systemctl_call& systemctl) {
    // symlink_status counts a dangling link too, so a leftover link alone still triggers removal.
    if (!exists_or_link(unit.path) && !exists_or_link(unit.link)) return true;
    // The disable result is ignored; both files are removed directly afterwards either way.
    systemctl({"disable", unit.name});
    bool ok = remove_file(unit.link);
    ok = remove_file(unit.path) && ok;
    if (unit.live) systemctl({"daemon-reload"});
    return ok;
}

bool unit_installed(const unit_files& unit) {
    std::error_code error;
    return std::filesystem::is_regular_file(unit.path, error) && exists_or_link(unit.link);
}

} // namespace varn32reg
