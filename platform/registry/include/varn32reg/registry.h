#pragma once

#include <string_view>

// The registry places the program looks at, each answered by the desktop mechanism that stands
// for it on this system.
namespace varn32reg {

enum class reg_root { classes_root, local_machine };

// The key that holds the start-at-logon value (the autostart entry stands for it).
inline constexpr char run_key[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// The key that holds the clear-page-file value (the swap-wiping unit stands for it).
inline constexpr char memory_management_key[] =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";

// True when the key can be opened for querying values: under the classes root an extension
// (".drp") exists when the user has a file type for it; the two keys above always exist when
// the user's folders are known. Other keys do not exist.
bool regkey_exists(reg_root root, std::string_view subkey);

} // namespace varn32reg
