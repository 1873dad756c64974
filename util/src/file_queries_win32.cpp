// The file queries of files.h that the Windows build (the self-extracting stub) needs: existence,
// kind and size, from the attribute query of the system.
#include "varn32/files.h"

#include <windows.h>

#include <string>

namespace {

bool attributes_of(std::u16string_view path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos)
        return false;
    const std::u16string name(path);
    return ::GetFileAttributesExW(reinterpret_cast<const wchar_t*>(name.c_str()), GetFileExInfoStandard, &data) != 0;
}

} // namespace

bool is_directory(std::u16string_view path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A path that cannot be queried counts as a folder, as the attribute query says.
    return !attributes_of(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool file_or_dir_exists(std::u16string_view path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return attributes_of(path, data);
}

std::uint64_t get_filesize(std::u16string_view path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!attributes_of(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}
