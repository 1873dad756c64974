#pragma once

#include <string>
#include <vector>

#include "varn32/string_list.h"

struct command_line {
    string_list items;          // the paths, made absolute against the working folder
    bool start_minimized = false;
};

// Reads the arguments after the program name: each is a path, until the first "/minimized"
// (any letter case), which sets start_minimized and ends the scan. A relative path is taken
// against working_folder, so a running instance that receives it finds the same file.
command_line read_command_line(const std::vector<std::string>& arguments, const std::u16string& working_folder);
