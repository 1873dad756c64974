#pragma once

// Whether the file-manager context menu for encrypted files is switched on, and switching it
// through the registration tool.

#include <string>

// Non-zero when the actions of the handler with that class identifier are installed for the
// current user (every file manager's entries in place).
int check_contextmenuhandler_state(const char* clsid);

// The registration tool's exit code for "the tool could not do its work" (-1 as an exit status).
inline constexpr int shextupd_cannot_run = 255;

// Runs program_folder + "varn32shextupd" with the main program's arguments (install: "-i",
// else "-u"), silently, and waits for it. Its exit code: 1 success, 0 failure, 255 the tool or
// the server could not run (also when the tool cannot be started).
int run_shell_extension_tool(const std::u16string& program_folder, bool install);
