#pragma once

// The texts of the file-manager actions: the three commands, the quoting each file format
// needs, and the contents of each action file.

#include <string>
#include <string_view>
#include <vector>

namespace shellext::texts {

struct command_text {
    const char* verb;   // what the launcher receives first
    const char* text;   // the menu entry
    const char* help;   // the status or tool-tip text
};

// "convert" Create SFX, "view" View Password Hint, "viewf" View Filename, in menu order.
const std::vector<command_text>& commands();

inline constexpr const char* mime_type = "application/x-quenderlock-encrypted";
// Every action file holds this line's text; removal takes only files that hold it.
std::string handler_marker();

// For a POSIX shell (and GLib's argument parser): 'text' with each ' written as '\''.
std::string shell_quote(std::string_view text);
// For the Exec key of a desktop entry: a double-quoted argument, then escaped as a value.
std::string desktop_exec_quote(std::string_view text);
// For XML character data.
std::string xml_escape(std::string_view text);

// created: the folders (relative to the place's root, ';' between) this registration made.
std::string dolphin_service_menu(const std::string& launcher, const std::string& created);
std::string nemo_action(const command_text& command, const std::string& launcher, const std::string& created);
std::string script(const command_text& command, const std::string& launcher, const std::string& created);
std::string thunar_action(const command_text& command, const std::string& launcher, const std::string& created);
// A uca.xml that holds nothing but the given actions.
std::string thunar_file(const std::string& actions);
inline constexpr std::string_view thunar_created_tag = "<!-- created: ";

// The folders named after the created key ("X-Quenderlock-Created=", "# created: ", the
// Thunar comment) in text, split at ';'.
std::vector<std::string> created_folders(std::string_view text);

} // namespace shellext::texts
