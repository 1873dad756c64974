#pragma once

#include <string>

// Clearing swap at shutdown: the systemd unit quenderlock-swapwipe.service, installed to
// /etc/systemd/system and enabled. It becomes active at start-up and, when the system goes
// down, its stop step runs the helper that turns every active swap area off and fills it with
// zeros after its header page, which it keeps (the area stays swap with the same UUID and
// label). Only root can install it; an administrator is asked by polkit (quenderlock-swapswitch).
//
// root is the folder the system lives under: "" for this machine, another folder for an image
// of one (systemctl --root), so tests never touch the real system.
namespace varn32reg {

inline constexpr char swap_wipe_unit_name[] = "quenderlock-swapwipe.service";

// The unit's text, running helper_path (kept one argument even with blanks).
std::string swap_wipe_unit_text(const std::string& helper_path);
std::string swap_wipe_unit_path(const std::string& root = {});

// Why the unit may not name helper_path (a path in the system under root), or "" when it may:
// the helper runs as root at every shutdown, so it must be a regular executable file owned by
// root that no one else can change, in folders (from "/" down) owned by root that no one else
// can write.
std::string swap_helper_refusal(const std::string& helper_path, const std::string& root = {});

// On: writes and enables the unit (and starts it on this machine so it runs at this shutdown),
// or leaves it alone when it is installed with the same text and enabled already; off: disables
// and removes it. False when the change could not be made, or the helper is
// refused (swap_helper_refusal).
bool set_clear_swap_at_shutdown(bool on, const std::string& helper_path, const std::string& root = {});
// Whether the unit is installed and enabled.
bool is_clear_swap_at_shutdown(const std::string& root = {});

} // namespace varn32reg
