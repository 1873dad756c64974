#pragma once

#include <string>

// Where the program and its helpers are, as UTF-8 paths for the system's mechanisms.

// The running program's full path.
std::string program_file_path();
// The installed swap-wiping helper (the library folder of the installed tree): the only one a
// unit run as root at shutdown may name, wherever the running program is.
std::string swap_wipe_helper_path();
// The installed swap switch run through pkexec.
std::string swap_switch_path();
