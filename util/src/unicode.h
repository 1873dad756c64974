#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 for the whole library. Invalid sequences become U+FFFD, one per bad byte
// (UTF-8) or lone surrogate (UTF-16); zero characters are kept.
//
// Paths are the exception: a file name is bytes, and two names that differ only in bytes that
// are not UTF-8 must stay two names. Each such byte b becomes the lone surrogate U+DC00 + b on
// the way in and b again on the way out (the surrogate-escape convention), so every name the
// file system gives comes back to exactly the same bytes.
namespace varn32::detail {

std::u16string utf8_to_utf16(std::string_view text, bool escape_bad_bytes = false);
std::string utf16_to_utf8(std::u16string_view text);

// The file-system form of a path: UTF-8 bytes, escaped bytes restored. nullopt when the path
// holds a zero character or a lone surrogate that is no escaped byte, which would name another
// file than the one meant.
std::optional<std::string> fs_path(std::u16string_view path);
// A name read from the file system, as UTF-16 (bytes that are not UTF-8 escaped).
inline std::u16string from_fs(std::string_view name) { return utf8_to_utf16(name, true); }

} // namespace varn32::detail
