#pragma once

// What each algorithm supplies to the library's table. Encrypt and decrypt take any number of
// whole blocks, so SIMD paths can work on many at once; one block is a count of 1.

#include <cstddef>
#include <cstdint>

namespace varn32cipher {

using key_setup_fn = void (*)(const uint8_t* key, unsigned key_bits);
using blocks_fn = void (*)(const uint8_t* in, uint8_t* out, size_t blocks);

struct algorithm_entry {
    const char16_t* name;
    int id;
    key_setup_fn key_setup;
    blocks_fn encrypt;
    blocks_fn decrypt;
};

// Table indexed by identifier.
const algorithm_entry& algorithm_table_entry(int id);

} // namespace varn32cipher
