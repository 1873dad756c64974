#pragma once

#include <functional>
#include <string>
#include <vector>

// A systemd unit this program installs: its file, and the link in a target's wants folder that
// enables it (what `systemctl enable` makes, made by hand where no systemctl can).
namespace varn32reg {

struct unit_files {
    std::string name;        // the unit's name, as systemctl takes it
    std::string path;        // where its file is written
    std::string link;        // the enabling link
    std::string link_target; // what that link points at
    // The service manager runs this system: reload it after a change and start the unit.
    bool live = true;
};

// Runs systemctl with these arguments (the options that choose the manager already given); its
// exit code.
using systemctl_call = std::function<int(const std::vector<std::string>& arguments)>;

// Writes the unit with text, enables it and (live) reloads the manager and starts the unit. A unit
// already installed with this text and enabled is left as it is, with no systemctl run. True
// when the unit is then installed and enabled.
bool install_unit(const unit_files& unit, const std::string& text, const systemctl_call& systemctl);
// Disables and removes the unit without stopping it; nothing is run when neither its file nor its
// link is there. True when both are gone.
bool remove_unit(const unit_files& unit, const systemctl_call& systemctl);
// Whether its file and its enabling link are there.
bool unit_installed(const unit_files& unit);

} // namespace varn32reg
