#include "program/helper_programs.h"

#include <unistd.h>

#include "program/globals_singleton.h"
#include "program/program_paths.h"
#include "varn32/strings.h"

std::string program_file_path()
{
    return wstr_to_mbstr2(globals().paths.program_file);
}

std::string swap_wipe_helper_path()
{
    const std::string path =
        wstr_to_mbstr2(private_library_file(globals().paths.program_folder, u"quenderlock-swapwipe"));
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}
