// Bitsliced AES, eight blocks at a time.
//
// State layout: a 64-bit plane holds bit b of all 64 state bytes of four blocks. The byte in
// row r, column c of block j sits at bit 16*r + 4*c + j, so a row is one 16-bit lane: ShiftRows
// moves 4-bit groups inside each lane and MixColumns rotates whole lanes. Two such groups run
// side by side in a vector of two 64-bit words: GCC and Clang map it to one 128-bit register
// where the processor has them (SSE2 on every x86-64, NEON on ARM64) and to two words elsewhere.

#include "aes/aes_bitsliced.h"

#include <cstring>

#include "aes/aes_sbox_circuit.h"
#include "varn32cipher/safe_buffer.h"

namespace varn32cipher::aes_cipher {
namespace {

uint32_t load32le(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store32le(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Spreads the four bytes of x over the even byte lanes of a 64-bit word, and back.
uint64_t spread_bytes(uint32_t x) {
    uint64_t v = x;
    v = (v | v << 16) & 0x0000FFFF0000FFFFull;
    v = (v | v << 8) & 0x00FF00FF00FF00FFull;
    return v;
}

uint32_t gather_bytes(uint64_t v) {
    v &= 0x00FF00FF00FF00FFull;
    v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
    v = (v | v >> 16) & 0x00000000FFFFFFFFull;
    return uint32_t(v);
}

void swap_move(uint64_t& a, uint64_t& b, uint64_t mask, int n) {
    const uint64_t t = ((a >> n) ^ b) & mask;
    b ^= t;
    a ^= t << n;
}

// Transposes the 8x8 bit matrix in every byte lane across the eight words: afterwards bit i of
// lane m of q[b] is what bit b of lane m of q[i] was. Its own inverse.
void transpose_bits(uint64_t q[8]) {
    constexpr uint64_t m1 = 0x5555555555555555ull, m2 = 0x3333333333333333ull, m4 = 0x0F0F0F0F0F0F0F0Full;
    for (int i = 0; i < 8; i += 2) swap_move(q[i], q[i + 1], m1, 1);
    swap_move(q[0], q[2], m2, 2);
    swap_move(q[1], q[3], m2, 2);
    swap_move(q[4], q[6], m2, 2);
    swap_move(q[5], q[7], m2, 2);
    for (int i = 0; i < 4; ++i) swap_move(q[i], q[i + 4], m4, 4);
}

// Word 4*(c & 1) + j gets block j's columns c and c + 2 byte-interleaved (lane 2r + (c >> 1)
// holds row r); the transpose then puts every byte at bit 16r + 4c + j of its plane.
void load_blocks(uint64_t q[8], const uint8_t* in) {
    for (int j = 0; j < 4; ++j) {
        const uint8_t* b = in + 16 * j;
        q[j] = spread_bytes(load32le(b)) | spread_bytes(load32le(b + 8)) << 8;
        q[j + 4] = spread_bytes(load32le(b + 4)) | spread_bytes(load32le(b + 12)) << 8;
    }
    transpose_bits(q);
}

void store_blocks(uint64_t q[8], uint8_t* out) {
    transpose_bits(q);
    for (int j = 0; j < 4; ++j) {
        uint8_t* b = out + 16 * j;
        store32le(b, gather_bytes(q[j]));
        store32le(b + 8, gather_bytes(q[j] >> 8));
        store32le(b + 4, gather_bytes(q[j + 4]));
        store32le(b + 12, gather_bytes(q[j + 4] >> 8));
    }
}

using word = uint64_t __attribute__((vector_size(16)));

word rotr(word x, int n) { return x >> n | x << (64 - n); }

void add_round_key(word q[8], const uint64_t k[8]) {
    for (int b = 0; b < 8; ++b) q[b] ^= k[b];
}

// Row r takes column c from column c + r.
void shift_rows(word q[8]) {
    for (int b = 0; b < 8; ++b) {
        const word x = q[b];
        q[b] = (x & 0x000000000000FFFFull) | (x & 0x00000000FFF00000ull) >> 4 |
               (x & 0x00000000000F0000ull) << 12 | (x & 0x0000FF0000000000ull) >> 8 |
               (x & 0x000000FF00000000ull) << 8 | (x & 0xF000000000000000ull) >> 12 |
               (x & 0x0FFF000000000000ull) << 4;
    }
}

// Row r takes column c from column c - r.
void inv_shift_rows(word q[8]) {
    for (int b = 0; b < 8; ++b) {
        const word x = q[b];
        q[b] = (x & 0x000000000000FFFFull) | (x & 0x000000000FFF0000ull) << 4 |
               (x & 0x00000000F0000000ull) >> 12 | (x & 0x0000FF0000000000ull) >> 8 |
               (x & 0x000000FF00000000ull) << 8 | (x & 0xFFF0000000000000ull) >> 4 |
               (x & 0x000F000000000000ull) << 12;
    }
}

// Multiplication by x (0x02) in GF(2^8) on bit planes.
void times_two(const word t[8], word out[8]) {
    out[0] = t[7];
    out[1] = t[0] ^ t[7];
    out[2] = t[1];
    out[3] = t[2] ^ t[7];
    out[4] = t[3] ^ t[7];
    out[5] = t[4];
    out[6] = t[5];
    out[7] = t[6];
}

// a'_r = 2 (a_r ^ a_r+1) ^ a_r+1 ^ (a_r+2 ^ a_r+3); rotating by 16 bits brings row r + 1 to row r.
void mix_columns(word q[8]) {
    word next[8], t[8], doubled[8];
    for (int b = 0; b < 8; ++b) {
        next[b] = rotr(q[b], 16);
        t[b] = q[b] ^ next[b];
    }
    times_two(t, doubled);
    for (int b = 0; b < 8; ++b) q[b] = doubled[b] ^ next[b] ^ rotr(t[b], 32);
}

// InvMixColumns = MixColumns after adding 4 (a_r ^ a_r+2) to rows r and r + 2.
void inv_mix_columns(word q[8]) {
    word t[8], twice[8], four[8];
    for (int b = 0; b < 8; ++b) t[b] = q[b] ^ rotr(q[b], 32);
    times_two(t, twice);
    times_two(twice, four);
    for (int b = 0; b < 8; ++b) q[b] ^= four[b];
    mix_columns(q);
}

void encrypt_group(const key_schedule& ks, word q[8]) {
    add_round_key(q, ks.sliced_keys[0]);
    for (unsigned r = 1; r < ks.rounds; ++r) {
        sub_bytes_planes(q);
        shift_rows(q);
        mix_columns(q);
        add_round_key(q, ks.sliced_keys[r]);
    }
    sub_bytes_planes(q);
    shift_rows(q);
    add_round_key(q, ks.sliced_keys[ks.rounds]);
}

void decrypt_group(const key_schedule& ks, word q[8]) {
    add_round_key(q, ks.sliced_keys[ks.rounds]);
    for (unsigned r = ks.rounds - 1; r > 0; --r) {
        inv_shift_rows(q);
        inv_sub_bytes_planes(q);
        add_round_key(q, ks.sliced_keys[r]);
        inv_mix_columns(q);
    }
    inv_shift_rows(q);
    inv_sub_bytes_planes(q);
    add_round_key(q, ks.sliced_keys[0]);
}

// Eight blocks: two groups of four, packed side by side.
void transform_eight(void (*transform)(const key_schedule&, word*), const key_schedule& ks, const uint8_t* in,
                     uint8_t* out, uint64_t low[8], uint64_t high[8], word q[8]) {
    load_blocks(low, in);
    load_blocks(high, in + 64);
    for (int b = 0; b < 8; ++b) q[b] = word{low[b], high[b]};
    transform(ks, q);
    for (int b = 0; b < 8; ++b) {
        low[b] = q[b][0];
        high[b] = q[b][1];
    }
    store_blocks(low, out);
    store_blocks(high, out + 64);
}

// Whole groups of eight straight from the caller's memory; a last short group goes through a
// local buffer. Everything that held state is wiped afterwards.
template <void (*Transform)(const key_schedule&, word*)>
void run_blocks(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    uint64_t low[8], high[8];
    word q[8];
    for (; blocks >= 8; blocks -= 8, in += 128, out += 128) transform_eight(Transform, ks, in, out, low, high, q);
    if (blocks) {
        uint8_t partial[128] = {};
        std::memcpy(partial, in, blocks * 16);
        transform_eight(Transform, ks, partial, partial, low, high, q);
        std::memcpy(out, partial, blocks * 16);
        secure_wipe(partial, sizeof partial);
    }
    secure_wipe(low, sizeof low);
    secure_wipe(high, sizeof high);
    secure_wipe(q, sizeof q);
}

} // namespace

void slice_round_key(const uint8_t round_key[16], uint64_t sliced[8]) {
    uint8_t copies[64];
    for (int j = 0; j < 4; ++j) std::memcpy(copies + 16 * j, round_key, 16);
    load_blocks(sliced, copies);
    secure_wipe(copies, sizeof copies);
}

void bitsliced_encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    run_blocks<encrypt_group>(ks, in, out, blocks);
}

void bitsliced_decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    run_blocks<decrypt_group>(ks, in, out, blocks);
}

} // namespace varn32cipher::aes_cipher
