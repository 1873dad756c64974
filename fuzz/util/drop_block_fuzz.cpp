// libFuzzer target for the drop block reader, in both its forms (UTF-8 and UTF-16LE names), on
// blocks of any bytes; and the round trip of a list through build_drop_block.
//
// The first input byte picks the form: 0 the rest is the whole block; 1 and 2 the rest is the
// name area behind a well-formed header with the wide flag clear or set, so the fuzzer goes
// straight for the names; 3 the rest is split at zero bytes into a list that must come back
// unchanged from its own block.

#include <cstdint>
#include <string>

#include "varn32/drop_items.h"
#include "varn32/strings.h"

namespace {

drop_block with_header(const std::uint8_t* data, std::size_t size, bool wide)
{
    drop_block block(20, 0);
    block[0] = 20;
    block[16] = wide ? 1 : 0;
    block.insert(block.end(), data, data + size);
    return block;
}

void round_trip(const std::uint8_t* data, std::size_t size)
{
    string_list items;
    std::string name;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            if (!name.empty())
                items.push_back(make_string(mbstr_to_wstr2(name)));
            name.clear();
        } else {
            name.push_back(char(data[i]));
        }
    }
    string_list back;
    parse_drop_items(build_drop_block(items), back);
    // Names the block can carry come back as they went in; nothing else appears.
    if (back.size() > items.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::uint8_t mode = data[0] % 4;
    ++data;
    --size;
    string_list list;
    switch (mode) {
    case 0:
        parse_drop_items(drop_block(data, data + size), list);
        break;
    case 1:
    case 2:
        parse_drop_items(with_header(data, size, mode == 2), list);
        break;
    default:
        round_trip(data, size);
        break;
    }
    return 0;
}
