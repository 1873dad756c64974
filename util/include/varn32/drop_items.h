#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varn32/export.h"
#include "varn32/string_list.h"

// A drop block: the wire form of a list of paths handed to the running instance or dropped.
//   bytes 0-3   offset of the name list (20), little endian
//   bytes 4-11  drop point x, y (0)
//   bytes 12-15 non-client flag (0)
//   bytes 16-19 wide-character flag (0: UTF-8 names; 1: UTF-16LE names)
//   names, each followed by a zero byte (two with wide names), then one more zero.
using drop_block = std::vector<std::uint8_t>;
inline constexpr std::uint32_t drop_header_size = 20;

// Where the names of a block's bytes begin (its offset field) and whether they are wide; false
// when the block is shorter than its header or the offset points into the header or past the end.
VARN32_API bool drop_names_start(std::string_view block, std::size_t& offset, bool& wide);
// The UTF-16LE name at pos, up to its zero character (pos then stands past it; an empty name ends
// the list). Nothing when the name runs off the end of the block.
VARN32_API std::optional<std::u16string> read_wide_name(std::string_view block, std::size_t& pos);

// The drop block of items with the file system's bytes of their names (UTF-8, and bytes that are
// not UTF-8 as they are), sized 20 + sum(name length + 2), zero-filled. Items that name no file
// are left out.
VARN32_API drop_block build_drop_block(const string_list& items);
// Empties list and fills it from the block, which it then releases (the receiver owns it).
// Names stop at the end of the block; overlong or malformed names are skipped.
// True when at least one path was added.
VARN32_API bool parse_drop_items(drop_block&& block, string_list& list);
// The same over text/uri-list data (what a Qt drop delivers): local file: URIs, one per line,
// '#' lines ignored, percent-escapes decoded; other schemes and remote hosts are skipped.
VARN32_API bool parse_drop_items(std::string_view uri_list, string_list& list);
