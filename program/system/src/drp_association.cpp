#include "program/drp_association.h"

#include "program/helper_programs.h"
#include "varn32reg/file_association.h"
#include "varn32reg/registry.h"

bool associate_encrypted_files()
{
    const std::string program = program_file_path();
    const std::string icon = program + ",0";
    // As arguments: a path holding a double quote has no Windows-form command. The type is an
    // "Encrypted File"; the entry that opens it is the program, as "Open with" menus show it.
    return varn32reg::setup_file_association(".drp", "quenderlock_file", "Encrypted File", {program, "%1"},
                                             icon.c_str(), "Quenderlock");
}

bool dissociate_encrypted_files()
{
    return varn32reg::remove_file_association(".drp", "quenderlock_file");
}

bool encrypted_files_associated()
{
    return varn32reg::regkey_exists(varn32reg::reg_root::classes_root, ".drp");
}
