#pragma once

#include <optional>
#include <string>

// Start at logon: the XDG autostart entry $XDG_CONFIG_HOME/autostart/quenderlock.desktop that
// the desktop runs when the user logs on. Per user, so no administrator is needed.
namespace varn32reg {

std::string autostart_entry_path();

// On: writes the entry with Exec set to command (an Exec line, already quoted). False when the
// entry cannot be written.
bool write_autostart_command(const std::string& command);
// The entry's Exec line; nothing when there is no readable entry, or the desktop is told to
// skip it (Hidden=true).
std::optional<std::string> autostart_command();
// Removes the entry; false when it is still there afterwards.
bool remove_autostart_entry();

// The switch: on writes the entry starting program_path (full path, kept one argument even with
// blanks) with "/minimized"; off removes it. False when the change could not be made.
bool set_run_at_logon(bool on, const std::string& program_path);
// Whether the entry exists, read back from the file.
bool is_run_at_logon();

} // namespace varn32reg
