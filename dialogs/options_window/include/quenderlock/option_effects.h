#pragma once

#include <QString>
#include <string>

class QWidget;

// The system side of the Options window's switches and buttons, one function per effect. Each
// switch answers the real state after the attempt, and on failure a reason for the user. The
// parts of the program that own these effects (start at logon, swap wiping, the file
// association, the file-manager extension, Create SFX) plug in here; what lives with the main
// window comes through the window's host.
namespace option_effects {

// Start at logon: whether the program starts with the session, and switching it.
bool start_at_logon_enabled();
bool set_start_at_logon(bool on, QString& error);

// Wiping the swap space at shutdown: a system unit under root ("" for this machine; tests give a
// folder of their own so the machine's system is never touched).
void set_system_root(std::string root);
bool pagefile_clearing_enabled();
bool set_pagefile_clearing(bool on, QString& error);

// The ".drp" file association (type "quenderlock_file").
bool file_association_exists();
bool remove_file_association(const std::string& extension, const std::string& type_name);

// The file-manager extension for ".drp" files: its state, and the registration tool run with
// "-i" or "-u" from the program's folder (ending in '/'). Returns the tool's exit code; started
// tells whether it could be started.
bool check_contextmenuhandler_state(const std::string& class_id);
int run_registration_tool(const std::u16string& program_folder, bool install, bool& started);

// Create SFX, writing from that self-extracting program.
void open_create_sfx(QWidget* parent, const std::u16string& sfx_stub);

} // namespace option_effects
