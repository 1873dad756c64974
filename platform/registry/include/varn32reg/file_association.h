#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file association for one extension, per user: a shared-mime-info type with the
// extension's glob ($XDG_DATA_HOME/mime/packages/<class>.xml), a desktop entry that opens files
// of that type ($XDG_DATA_HOME/applications/<class>.desktop), both databases refreshed, and the
// entry made the type's default application (xdg-mime default).
namespace varn32reg {

// The MIME type an association class stands for: "quenderlock_file" is
// application/x-quenderlock-encrypted (the type the installed package declares as well);
// another class "abc_def" is application/x-abc-def.
std::string mime_type_for_class(std::string_view class_name);
// The desktop entry's file name for a class ("<class>.desktop").
std::string desktop_id_for_class(std::string_view class_name);

// extension (".drp"), class name ("quenderlock_file"), type description, open command (the
// program in double quotes, a blank and "%1" in double quotes) and icon ("<path>,0"); the last two
// UTF-8 of at most 1024 bytes. False when an argument is malformed or a step fails.
bool setup_file_association(const char* extension, const char* class_name, const char* description,
                            const char* open_command, const char* icon);
// The same with the open command as its arguments ("%1" standing for the file): nothing to
// unquote, so the program's path may hold any character, quotes included. The desktop entry is
// what "Open with" menus show: it takes application_name when given, else the description.
bool setup_file_association(const char* extension, const char* class_name, const char* description,
                            const std::vector<std::string>& open_arguments, const char* icon,
                            const char* application_name = nullptr);
// Removes the type, the desktop entry and the default made for them. False when a file stays.
bool remove_file_association(const char* extension, const char* class_name);
// Whether the user has a type for the extension (its glob in one of the user's type packages).
bool file_association_exists(std::string_view extension);

} // namespace varn32reg
