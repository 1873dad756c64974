/*
 * Gives the running program's path from the globals as UTF-8, and the two helper paths fixed by
 * build-time macros.
 */
#include "program/helper_programs.h"


#include "program/globals_singleton.h"
#include "varn32/strings.h"

std::string program_file_path()
{
    return wstr_to_mbstr2(globals().paths.program_file);
}

std::string swap_wipe_helper_path()
{
    return QL_SWAPWIPE_HELPER;
}

std::string swap_switch_path()
{
    return QL_SWAPSWITCH_PATH;
}
