#pragma once

#include <QString>
#include <string>

// Clearing swap at shutdown, switched for the administrator: as root the unit is written
// directly; an administrator who is not root is asked for the permission by polkit, which runs
// the one fixed program quenderlock-swapswitch as root (never the desktop program itself).
// root is the system's folder: "" for this machine, an image folder for tests.

// False when the change could not be made; error then says why ("" when nothing more is
// known than that it failed).
bool switch_swap_clearing(bool on, const std::string& root, std::string& error);

// The message for a switch that failed, with the reason when there is one.
QString swap_switch_failure(const std::string& why);

// The program that gives the switch root's rights ("pkexec"), and whether to use it even when
// running as root: tests give a stand-in.
void set_swap_switch_elevation(std::string command, bool even_as_root);
