#pragma once

// The command line of quenderlock-cli. A usage error carries the message to print (exit 2).

#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure that is no misuse of the command line (exit 1, no hint to read --help).
struct input_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct arguments {
    bool help = false;
    bool version = false;
    bool info = false;
    std::vector<std::string> paths;
    std::string password_file; // "" asks on the terminal; "-" reads standard input
    int algorithm = 0;
    std::string hint;
    std::string output_dir;
    int filter = 0; // 0 all, 1 encrypted only, 2 plain only
    bool recurse = true;
    bool obfuscate = false;
    bool strong = false; // --strong: the authenticated format (version 4096)
    bool erase_originals = false;
    bool overwrite = false;
    bool keep_tree = false; // --keep-tree: outputs keep their folders below --output-dir
    bool quiet = false;
    bool sfx = false;  // --sfx: make self-extracting programs (sfx_mode.h)
    std::string stub;  // --stub: the SFX stub; "" takes win32.sfx beside the program
    std::string exit_list; // --run-exit-list END: run the encrypt-on-exit list (exit_list_mode.h)
    std::string list_file; // --list: that list file instead of the user's own
};

// Throws usage_error for unknown options, missing values and bad values.
arguments parse_arguments(const std::vector<std::string>& args);

// "aes", "twofish", "cast256", "serpent" (any case) or "0" to "3"; -1 for anything else.
int parse_algorithm(const std::string& text);

extern const char* const help_text;
extern const char* const version_text;

} // namespace cli
