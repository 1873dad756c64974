// Portable Serpent: one block at a time on 32-bit words.
#include <bit>

#include "serpent/serpent_paths.h"
#include "serpent/serpent_rounds.h"

namespace varn32cipher::serpent_cipher {
namespace {

struct scalar_word {
    uint32_t v;
    static scalar_word splat(uint32_t x) { return {x}; }
    friend scalar_word operator&(scalar_word a, scalar_word b) { return {a.v & b.v}; }
    friend scalar_word operator|(scalar_word a, scalar_word b) { return {a.v | b.v}; }
    friend scalar_word operator^(scalar_word a, scalar_word b) { return {a.v ^ b.v}; }
    friend scalar_word operator~(scalar_word a) { return {~a.v}; }
    friend scalar_word xor3(scalar_word a, scalar_word b, scalar_word c) { return {a.v ^ b.v ^ c.v}; }
    template <int N> friend scalar_word rotl(scalar_word a) { return {std::rotl(a.v, N)}; }
    template <int N> friend scalar_word shl(scalar_word a) { return {a.v << N}; }
};

uint32_t load_be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void store_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The block is one big-endian 128-bit number: its last four bytes are the least significant
// word x0.
struct block_words {
    scalar_word x0, x1, x2, x3;

    explicit block_words(const uint8_t* in)
        : x0{load_be32(in + 12)}, x1{load_be32(in + 8)}, x2{load_be32(in + 4)}, x3{load_be32(in)} {}

    void store(uint8_t* out) const {
        store_be32(out, x3.v);
        store_be32(out + 4, x2.v);
        store_be32(out + 8, x1.v);
        store_be32(out + 12, x0.v);
    }
};

} // namespace

void encrypt_portable(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t blocks) {
    for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
        block_words b(in);
        encrypt_words<formula_sboxes>(b.x0, b.x1, b.x2, b.x3, keys);
        b.store(out);
    }
}

void decrypt_portable(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t blocks) {
    for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
        block_words b(in);
        decrypt_words<formula_sboxes>(b.x0, b.x1, b.x2, b.x3, keys);
        b.store(out);
    }
}

} // namespace varn32cipher::serpent_cipher
