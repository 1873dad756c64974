#pragma once

#include <string>

// Where the program and its helpers are, as UTF-8 paths for the system's mechanisms.

// The running program's full path.
std::string program_file_path();
// The swap-wiping helper: beside the program (build tree), else in the installed tree's library
// folder (../lib/quenderlock, or ../lib/<multiarch>/quenderlock under /usr). Empty when neither
// exists.
std::string swap_wipe_helper_path();
