#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Exec line of a desktop entry: arguments quoted by the desktop-entry rules, and the
// escaping of a string value in the file itself.
namespace varn32reg {

// One argument for an Exec line: in double quotes, with '"', '`', '$' and '\' escaped by a
// backslash and '%' doubled, so blanks and shell characters stay part of the one argument.
std::string quote_exec_argument(std::string_view argument);
// The file-level form of a string value of a desktop entry or any GLib key file (a Nemo
// action): '\' doubled, line breaks and tabs as \n, \r, \t, a leading blank as \s.
std::string escape_entry_value(std::string_view value);
// Undoes escape_entry_value.
std::string unescape_entry_value(std::string_view value);

// Splits a program's open command in the Windows form ("C:\prog.exe" "%1", arguments separated
// by blanks, double quotes group) into arguments. Nothing when a quote is left open.
std::optional<std::vector<std::string>> split_command(std::string_view command);
// An Exec line for the open command: "%1" (or %1, %L) becomes the file field code %f, every
// other argument is quoted. Nothing when the command is malformed or empty.
std::optional<std::string> exec_from_open_command(std::string_view command);
// The same for the command's arguments. Nothing when there are none.
std::optional<std::string> exec_from_arguments(const std::vector<std::string>& arguments);

// The value of key in the [Desktop Entry] group of entry text (unescaped); nothing when absent.
std::optional<std::string> entry_value(std::string_view entry, std::string_view key);

} // namespace varn32reg
