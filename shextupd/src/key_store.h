#pragma once

// The registry keys the tool reads and writes, kept per user as folders: a key is a folder
// under $XDG_CONFIG_HOME/Quenderlock/registry/<root>/ (its path's '\' parts as folder names),
// a value a file in it named '@' and the value's name ('@' alone: the default value).

#include <optional>
#include <string>

namespace key_store {

inline constexpr const char* classes_root = "HKEY_CLASSES_ROOT";
inline constexpr const char* local_machine = "HKEY_LOCAL_MACHINE";

// Creates (or opens) the key and sets a text value; false when it cannot be written or the key
// path holds a part that is not a plain name.
bool set_value(const char* root, const std::string& key, const std::string& name, const std::string& value);
std::optional<std::string> query_value(const char* root, const std::string& key, const std::string& name);
// Deletes a key without sub-keys, with its values; folders left empty by it go too.
bool delete_key(const char* root, const std::string& key);

} // namespace key_store
