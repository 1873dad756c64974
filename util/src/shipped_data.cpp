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
    if (program_folder.empty() || exists(program_folder + u"win32.sfx") || exists(program_folder + u"ogg"))
        return program_folder;
    const std::u16string installed = program_folder + u"../share/quenderlock/";
    return exists(installed) ? installed : program_folder;
}
