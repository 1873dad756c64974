/*
 * Finds the program's data folder: the program's own folder when it holds any shipped item,
 * otherwise the share folder one level up when that exists, falling back to the program folder.
 */
#include "varn32/shipped_data.h"

#include <sys/stat.h>

#include "unicode.h"

namespace {

bool exists(const std::u16string& path)
{
    struct stat st {};
    return ::stat(varn32::detail::utf16_to_utf8(path).c_str(), &st) == 0;
}

} // namespace

std::u16string shipped_data_folder(const std::u16string& program_folder)
{
    if (program_folder.empty())
        return program_folder;
    for (const char16_t* shipped : {u"win32.sfx", u"ogg", u"skins", u"help"})
        if (exists(program_folder + shipped))
            return program_folder;
    // Names are appended directly, so program_folder must already end with a separator.
    const std::u16string installed = program_folder + u"../share/quenderlock/";
    return exists(installed) ? installed : program_folder;
}
