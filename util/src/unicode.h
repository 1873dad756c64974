#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 for the whole library. Invalid sequences become U+FFFD, one per bad byte
// (UTF-8) or lone surrogate (UTF-16); zero characters are kept.
namespace varn32::detail {

std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

// The file-system form of a path: UTF-8 bytes. nullopt when the path holds a zero character or
// a lone surrogate, which would name another file than the one meant.
std::optional<std::string> fs_path(std::u16string_view path);
// A name read from the file system, as UTF-16.
inline std::u16string from_fs(std::string_view name) { return utf8_to_utf16(name); }

} // namespace varn32::detail
