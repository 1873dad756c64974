/*
 * Gives the program's own path and the path of its swap-wipe helper as multibyte strings converted
 * from the globals' wide paths.
 */
#include "quenderlock/helper_programs.h"

#include <unistd.h>

#include "quenderlock/globals_singleton.h"
#include "varn32/strings.h"

std::string program_file_path()
{
    return wstr_to_mbstr2(globals().paths.program_file);
}

std::string swap_wipe_helper_path()
{
    const std::string folder = wstr_to_mbstr2(globals().paths.program_folder);
    // Looked for beside the program, then in the install library folder; the first executable one
    // wins, else an empty string.
    for (const char* place : {"", "../" QL_INSTALL_LIBDIR "/"}) {
        const std::string path = folder + place + "quenderlock-swapwipe";
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}
