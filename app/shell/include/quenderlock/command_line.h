#pragma once

#include <string>
#include <vector>

#include "varn32/string_list.h"

// What the command line asks of the program.
enum class command_line_action {
    run,              // start (or hand the paths to the running instance)
    help,             // "--help": print the usage and end
    version,          // "--version": print the version and end
    unknown_option,   // a word starting with "-" that is no option: say so and end
};

struct command_line {
    command_line_action action = command_line_action::run;
    string_list items;          // the paths, made absolute against the working folder
    bool start_minimized = false;
    std::string unknown_option;   // the refused word, as given
};

// Reads the arguments after the program name, in order. "--help" and "--version" answer at once;
// "/minimized" (any letter case) and "--minimized" set start_minimized and end the scan (the
// arguments after it are ignored); "--" makes every later argument a path, even one that starts
// with "-" or reads "/minimized"; any other word starting with "-" is an unknown option. The rest
// are paths, kept as the file system's bytes; a relative path is taken against working_folder, so
// a running instance that receives it finds the same file.
command_line read_command_line(const std::vector<std::string>& arguments, const std::u16string& working_folder);

// The answer to a command line that does not start the program: the text for standard output
// or standard error and the exit status (0, or 2 for an unknown option).
struct command_line_answer {
    std::string out;
    std::string err;
    int status = 0;
};
command_line_answer answer_command_line(const command_line& line, const std::string& program_name);
