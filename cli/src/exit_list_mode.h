#pragma once

#include <string>

// quenderlock-cli --run-exit-list END: encrypts the folders of the desktop program's
// encrypt-on-exit list that run at END ("logoff", "shutdown", or "session-end": shutdown while
// the system stops, else logoff), each with its own password and options, from the protected
// list file the program keeps (list_file, or the user's own). The passwords never leave that
// file. Files already encrypted are left alone, so a list the program has run already finds
// nothing to do. One line per folder: its result, or why it was not done.
namespace cli {

int run_exit_list(const std::string& end, const std::string& list_file, bool quiet);

} // namespace cli
