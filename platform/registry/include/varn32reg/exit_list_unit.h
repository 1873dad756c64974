#pragma once

#include <functional>
#include <string>
#include <vector>

// The safety net for the encrypt-on-exit list: the per-user systemd unit
// quenderlock-exit-list.service in the user's own unit folder ($XDG_CONFIG_HOME/systemd/user).
// Enabled, it becomes active when the user's service manager starts; the manager stops it when
// the user's last session ends and when the machine shuts down, and its stop step then runs
// quenderlock-cli --run-exit-list session-end, which encrypts the folders listed for that end
// from the protected list file (no password in the unit or on a command line). The stop step may
// take up to exit_list_stop_timeout.
namespace varn32reg {

inline constexpr char exit_list_unit_name[] = "quenderlock-exit-list.service";
inline constexpr char exit_list_stop_timeout[] = "30min";

// Runs `systemctl --user ...` (the arguments after "systemctl"); the exit code, -1 when it could
// not run. Tests give one that never reaches the real service manager.
using systemctl_runner = std::function<int(const std::vector<std::string>& arguments)>;
systemctl_runner user_systemctl();

// The unit's text, running cli_path (kept one argument even with blanks).
std::string exit_list_unit_text(const std::string& cli_path);
// Its path in the user's unit folder; empty when no config folder is known.
std::string exit_list_unit_path();

// Needed: writes the unit, enables and starts it (so that it is stopped at this session's end),
// or leaves it alone when it is installed with the same text and enabled already (the manager
// started it at its own start); not needed: disables and removes it without stopping it (a stop
// would run the list now).
// False when the change could not be made.
bool set_exit_list_unit(bool needed, const std::string& cli_path, const systemctl_runner& systemctl);
bool has_exit_list_unit();
// Whether the user's own service manager runs (its socket in $XDG_RUNTIME_DIR/systemd).
bool user_service_manager_present();

} // namespace varn32reg
