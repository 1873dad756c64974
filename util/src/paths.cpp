// Building and cutting paths (creating folders and finding modules: paths_posix.cpp).
#include "varn32/paths.h"

#include <string>

namespace {

// The Windows build (the self-extracting stub) also takes the system's own '\'.
#if defined(_WIN32)
constexpr char16_t separators[] = u"/\\";
constexpr char16_t separator = u'\\';
#else
constexpr char16_t separators[] = u"/";
constexpr char16_t separator = u'/';
#endif

bool is_separator(char16_t c)
{
    for (const char16_t* s = separators; *s; ++s)
        if (c == *s)
            return true;
    return false;
}

} // namespace

void ensure_backslash(std::u16string& path)
{
    if (!path.empty() && !is_separator(path.back()))
        path.push_back(separator);
}

std::u16string extract_filename_from_path(std::u16string_view path)
{
    const auto slash = path.find_last_of(separators);
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string extract_path_from_filename(std::u16string_view path)
{
    const auto slash = path.find_last_of(separators);
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}
