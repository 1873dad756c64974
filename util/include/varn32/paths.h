#pragma once

#include <string>
#include <string_view>

#include "varn32/export.h"

// Building and cutting paths. Paths use '/' as the separator; the file system sees UTF-8.

// The file-system bytes of a path and back. A name's bytes that are not UTF-8 travel as the lone
// surrogates U+DC80 to U+DCFF, so every name survives the round trip and no two names merge.
// path_to_native is false for a path that names no file (a zero character, another lone
// surrogate).
VARN32_API bool path_to_native(std::u16string_view path, std::string& bytes);
VARN32_API std::u16string path_from_native(std::string_view bytes);

// The working folder, losslessly (as path_from_native); "" when it cannot be told.
VARN32_API std::u16string current_folder();

// Appends '/' unless the path already ends with one. An empty path stays empty.
VARN32_API void ensure_backslash(std::u16string& path);
// The text after the last '/', or the whole path when it has none.
VARN32_API std::u16string extract_filename_from_path(std::u16string_view path);
// The text up to and including the last '/', or "" when it has none.
VARN32_API std::u16string extract_path_from_filename(std::u16string_view path);
// Creates every folder named by a prefix of path that ends in '/' (not the root): "/a/b/"
// creates /a and /a/b, "/a/b" only /a. Failures (such as an existing folder) are ignored.
VARN32_API void create_directory(std::u16string_view path);

// Full path of the loaded module that contains address (nullptr: the running program); with
// folder_only, the path up to and including the last '/'. False when it cannot be told.
VARN32_API bool get_module_path(const void* address, std::u16string& path, bool folder_only);

// Known folders, without a trailing '/'; false when the folder cannot be found.
// Per-user settings: $XDG_CONFIG_HOME, else ~/.config.
VARN32_API bool get_path_to_appdata_folder(std::u16string& path);
// Settings for all users: the first of $XDG_CONFIG_DIRS, else /etc/xdg.
VARN32_API bool get_path_common_appdata_folder(std::u16string& path);
// The user's documents: XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents.
VARN32_API bool get_path_to_my_documents_folder(std::u16string& path);
// Where add-on programs are installed: /opt.
VARN32_API bool get_path_to_program_files_folder(std::u16string& path);
// Data shared by locally installed programs: /usr/local/share.
VARN32_API bool get_path_to_program_files_common_folder(std::u16string& path);

// The user's home folder ($HOME, else the account database), without a trailing '/'.
VARN32_API bool get_home_folder(std::u16string& path);
