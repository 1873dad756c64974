#pragma once

#include <string>

#include "shelldlg/selected_files.h"

// Runs a file-manager command on the selection, modally: "convert" Create SFX, "view" View
// Password Hint, "viewf" Enter Password and then, unless cancelled, View Filename. Returns 0,
// or 2 for an unknown verb.
int run_shell_command(const std::string& verb, const selected_files& files);
