// Portable Serpent on 32-bit words: two blocks interleaved (their independent instruction
// chains keep the processor busy, about 1.5 times one block's speed), a last odd block alone.
#include <bit>

#include "serpent/serpent_paths.h"
#include "serpent/serpent_rounds.h"

namespace varn32cipher::serpent_cipher {
namespace {

// One word of one block.
struct one_word {
    uint32_t a;
    static one_word splat(uint32_t x) { return {x}; }
    friend one_word operator&(one_word p, one_word q) { return {p.a & q.a}; }
    friend one_word operator|(one_word p, one_word q) { return {p.a | q.a}; }
    friend one_word operator^(one_word p, one_word q) { return {p.a ^ q.a}; }
    friend one_word operator~(one_word p) { return {~p.a}; }
    friend one_word xor3(one_word p, one_word q, one_word r) { return {p.a ^ q.a ^ r.a}; }
    template <int N> friend one_word rotl(one_word p) { return {std::rotl(p.a, N)}; }
    template <int N> friend one_word shl(one_word p) { return {p.a << N}; }
};

// The same word of two blocks. Named members, not an array: the compiler then keeps both in
// registers.
struct two_words {
    uint32_t a, b;
    static two_words splat(uint32_t x) { return {x, x}; }
    friend two_words operator&(two_words p, two_words q) { return {p.a & q.a, p.b & q.b}; }
    friend two_words operator|(two_words p, two_words q) { return {p.a | q.a, p.b | q.b}; }
    friend two_words operator^(two_words p, two_words q) { return {p.a ^ q.a, p.b ^ q.b}; }
    friend two_words operator~(two_words p) { return {~p.a, ~p.b}; }
    friend two_words xor3(two_words p, two_words q, two_words r) { return p ^ q ^ r; }
    template <int N> friend two_words rotl(two_words p) { return {std::rotl(p.a, N), std::rotl(p.b, N)}; }
    template <int N> friend two_words shl(two_words p) { return {p.a << N, p.b << N}; }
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

// A block is one big-endian 128-bit number: bytes 12..15 are the least significant word x0,
// bytes 0..3 the most significant x3.
one_word load_word(const uint8_t* block, int k) { return {load_be32(block + 12 - 4 * k)}; }
[[maybe_unused]] two_words load_words(const uint8_t* blocks, int k) {
    return {load_be32(blocks + 12 - 4 * k), load_be32(blocks + 28 - 4 * k)};
}
void store_word(uint8_t* block, int k, one_word w) { store_be32(block + 12 - 4 * k, w.a); }
[[maybe_unused]] void store_words(uint8_t* blocks, int k, two_words w) { // not in a compact build
    store_be32(blocks + 12 - 4 * k, w.a);
    store_be32(blocks + 28 - 4 * k, w.b);
}

template <bool Encrypt, class W>
SERPENT_INLINE void transform(W& x0, W& x1, W& x2, W& x3, const uint32_t* keys) {
    if constexpr (Encrypt)
        encrypt_words<formula_sboxes>(x0, x1, x2, x3, keys);
    else
        decrypt_words<formula_sboxes>(x0, x1, x2, x3, keys);
}

template <bool Encrypt>
void run(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t blocks) {
    // A compact build (the self-extracting stub, which must fit 52,224 bytes) goes one block at
    // a time: the interleaved pair doubles the code.
#if !VARN32_CIPHER_COMPACT
    for (; blocks >= 2; blocks -= 2, in += 32, out += 32) {
        two_words x0 = load_words(in, 0), x1 = load_words(in, 1), x2 = load_words(in, 2), x3 = load_words(in, 3);
        transform<Encrypt>(x0, x1, x2, x3, keys);
        store_words(out, 0, x0);
        store_words(out, 1, x1);
        store_words(out, 2, x2);
        store_words(out, 3, x3);
    }
#endif
    for (; blocks; --blocks, in += 16, out += 16) {
        one_word x0 = load_word(in, 0), x1 = load_word(in, 1), x2 = load_word(in, 2), x3 = load_word(in, 3);
        transform<Encrypt>(x0, x1, x2, x3, keys);
        store_word(out, 0, x0);
        store_word(out, 1, x1);
        store_word(out, 2, x2);
        store_word(out, 3, x3);
    }
}

} // namespace

void encrypt_portable(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t blocks) {
    run<true>(keys, in, out, blocks);
}

void decrypt_portable(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t blocks) {
    run<false>(keys, in, out, blocks);
}

} // namespace varn32cipher::serpent_cipher
