/*
 * Answers registry-key existence queries from the desktop's state. An extension under classes_root
 * exists when a MIME package globs it, run_key under local_machine exists whenever a config folder
 * is known, and memory_management_key always exists; any other key is reported missing.
 */
#include "varn32reg/registry.h"

#include "varn32reg/file_association.h"
#include "varn32reg/xdg_folders.h"

namespace varn32reg {

bool regkey_exists(reg_root root, std::string_view subkey) {
    switch (root) {
    case reg_root::classes_root:
        return !subkey.empty() && subkey.front() == '.' && file_association_exists(subkey);
    case reg_root::local_machine:
        if (subkey == run_key) return !config_home().empty();
        return subkey == memory_management_key;
    }
    return false;
}

} // namespace varn32reg
