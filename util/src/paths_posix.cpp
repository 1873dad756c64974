// Creating folders and finding loaded modules.
#include "varn32/paths.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "unicode.h"

// Converts a UTF-16 path to file-system bytes through fs_path; when the conversion fails, false
// comes back and the caller's string is left as it was.
bool path_to_native(std::u16string_view path, std::string& bytes)
{
    auto converted = varn32::detail::fs_path(path);
    if (!converted)
        return false;
    bytes = std::move(*converted);
    return true;
}

std::u16string path_from_native(std::string_view bytes)
{
    return varn32::detail::from_fs(bytes);
}

std::u16string current_folder()
{
    // getcwd writes a zero-terminated path into this zero-filled buffer, and the resize below cuts
    // the string at the first zero, so "/home" leaves a five-byte string.
    std::string bytes(PATH_MAX, '\0');
    if (!::getcwd(bytes.data(), bytes.size()))
        return {};
    bytes.resize(bytes.find('\0'));
    return varn32::detail::from_fs(bytes);
}

void create_directory(std::u16string_view path)
{
    const auto bytes = varn32::detail::fs_path(path);
    if (!bytes)
        return;
    // Each '/' after the first character ends a folder to create.
    for (std::size_t i = 1; i < bytes->size(); ++i) {
        // For "/a//b/c" the folders "/a" and "/a//b" are made, and the second '/' of a pair is
        // skipped; the last part is made only when the path ends in '/'. Errors from mkdir, such
        // as an existing folder, are ignored.
        if ((*bytes)[i] != '/' || (*bytes)[i - 1] == '/')
            continue;
        const std::string folder = bytes->substr(0, i);
        ::mkdir(folder.c_str(), 0777);
    }
}

bool get_module_path(const void* address, std::u16string& path, bool folder_only)
{
    std::string file;
    // A null address means the running executable, read from the /proc/self/exe link; a result
    // that fills the whole buffer may be truncated, so it is refused.
    if (!address) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
        if (n <= 0 || std::size_t(n) >= sizeof buffer)
            return false;
        file.assign(buffer, std::size_t(n));
    } else {
        Dl_info info{};
        // dladdr finds the module that holds the address, and realpath turns its possibly relative
        // name into an absolute path.
        if (!::dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
            return false;
        char resolved[PATH_MAX];
        if (!::realpath(info.dli_fname, resolved))
            return false;
        file = resolved;
    }
    std::u16string full = varn32::detail::from_fs(file);
    path = folder_only ? extract_path_from_filename(full) : full;
    return true;
}
