#pragma once

#include "program/auto_folder_item.h"
#include "varn32reg/exit_list_unit.h"

// The user service that encrypts the list's folders as the user's last session ends or the
// machine shuts down (varn32reg/exit_list_unit.h) follows the list: installed while some folder
// runs on log off or on shut down, removed otherwise. Its stop step runs quenderlock-cli beside
// the running program.

// Brings the unit in line with the list; false when the change could not be made.
bool follow_exit_list(const auto_folder_list& list);

// Whether a list needs the unit.
bool exit_list_needs_unit(const auto_folder_list& list);

// How `systemctl --user` is reached (the real one unless a test gives its own).
void set_exit_list_systemctl(varn32reg::systemctl_runner runner);

// quenderlock-cli beside the running program (in the program folder of its paths).
std::string cli_program_path();
