// Portable Twofish. Several independent blocks go through each round together, so the
// processor can overlap their table look-ups instead of waiting on one block's chain.
#include <bit>
#include <cstring>

#include "twofish/twofish_paths.h"

namespace varn32cipher::twofish_cipher {
namespace {

// Four blocks at a time measured fastest; eight lose more to spilled state than they gain.
constexpr size_t interleave = 4;

// memcpy allows unaligned input; big-endian hosts swap the bytes so words are read little-endian.
inline uint32_t load_le(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

inline void store_le(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// XORs the four key-dependent S-box columns, one per byte of x; key setup already folded the MDS
// multiply into sbox.
inline uint32_t g0(const key_schedule& ks, uint32_t x) {
    return ks.sbox[0][x & 0xFF] ^ ks.sbox[1][(x >> 8) & 0xFF] ^ ks.sbox[2][(x >> 16) & 0xFF] ^
           ks.sbox[3][x >> 24];
}

// g of x rotated left by 8, without the rotation.
inline uint32_t g1(const key_schedule& ks, uint32_t x) {
    // For x = 0xDDCCBBAA, the rotated word is 0xCCBBAADD, whose bytes from the bottom are DD, AA,
    // BB, CC: the indexes used here.
    return ks.sbox[0][x >> 24] ^ ks.sbox[1][x & 0xFF] ^ ks.sbox[2][(x >> 8) & 0xFF] ^
           ks.sbox[3][(x >> 16) & 0xFF];
}

template <int N> void encrypt_group(const key_schedule& ks, const uint8_t* in, uint8_t* out) {
    // Round keys 0 to 3 whiten the input and 4 to 7 the output. Each of the 8 passes uses four
    // keys from 8 onward, so 8 to 39 in all.
    const uint32_t* k = ks.round_keys;
    uint32_t a[N], b[N], c[N], d[N];
    for (int i = 0; i < N; ++i) {
        a[i] = load_le(in + 16 * i) ^ k[0];
        b[i] = load_le(in + 16 * i + 4) ^ k[1];
        c[i] = load_le(in + 16 * i + 8) ^ k[2];
        d[i] = load_le(in + 16 * i + 12) ^ k[3];
    }
    // Each pass is two Feistel rounds, so 8 passes make the 16; the halves alternate roles instead
    // of being swapped.
    for (int r = 0; r < 8; ++r) {
        const uint32_t* rk = k + 8 + 4 * r;
        for (int i = 0; i < N; ++i) {
            uint32_t t0 = g0(ks, a[i]), t1 = g1(ks, b[i]);
            // These two additions are the pseudo-Hadamard transform: t0 becomes T0+T1 and t1
            // becomes T0+2*T1, both mod 2^32.
            t0 += t1;
            t1 += t0;
            c[i] = std::rotr(c[i] ^ (t0 + rk[0]), 1);
            d[i] = std::rotl(d[i], 1) ^ (t1 + rk[1]);
        }
        for (int i = 0; i < N; ++i) {
            uint32_t t0 = g0(ks, c[i]), t1 = g1(ks, d[i]);
            t0 += t1;
            t1 += t0;
            a[i] = std::rotr(a[i] ^ (t0 + rk[2]), 1);
            b[i] = std::rotl(b[i], 1) ^ (t1 + rk[3]);
        }
    }
    // Storing c and d before a and b undoes the swap of the last round.
    for (int i = 0; i < N; ++i) {
        store_le(out + 16 * i, c[i] ^ k[4]);
        store_le(out + 16 * i + 4, d[i] ^ k[5]);
        store_le(out + 16 * i + 8, a[i] ^ k[6]);
        store_le(out + 16 * i + 12, b[i] ^ k[7]);
    }
}

template <int N> void decrypt_group(const key_schedule& ks, const uint8_t* in, uint8_t* out) {
    const uint32_t* k = ks.round_keys;
    uint32_t a[N], b[N], c[N], d[N];
    for (int i = 0; i < N; ++i) {
        // Reads the words back in the order encryption stored them and strips the output
        // whitening.
        c[i] = load_le(in + 16 * i) ^ k[4];
        d[i] = load_le(in + 16 * i + 4) ^ k[5];
        a[i] = load_le(in + 16 * i + 8) ^ k[6];
        b[i] = load_le(in + 16 * i + 12) ^ k[7];
    }
    // The rotations are mirrored: where encryption XORs then rotates right, decryption rotates
    // left then XORs, and the reverse for the other word.
    for (int r = 7; r >= 0; --r) {
        const uint32_t* rk = k + 8 + 4 * r;
        for (int i = 0; i < N; ++i) {
            uint32_t t0 = g0(ks, c[i]), t1 = g1(ks, d[i]);
            t0 += t1;
            t1 += t0;
            a[i] = std::rotl(a[i], 1) ^ (t0 + rk[2]);
            b[i] = std::rotr(b[i] ^ (t1 + rk[3]), 1);
        }
        for (int i = 0; i < N; ++i) {
            uint32_t t0 = g0(ks, a[i]), t1 = g1(ks, b[i]);
            t0 += t1;
            t1 += t0;
            c[i] = std::rotl(c[i], 1) ^ (t0 + rk[0]);
            d[i] = std::rotr(d[i] ^ (t1 + rk[1]), 1);
        }
    }
    for (int i = 0; i < N; ++i) {
        store_le(out + 16 * i, a[i] ^ k[0]);
        store_le(out + 16 * i + 4, b[i] ^ k[1]);
        store_le(out + 16 * i + 8, c[i] ^ k[2]);
        store_le(out + 16 * i + 12, d[i] ^ k[3]);
    }
}

} // namespace

// Whole groups of four run first, then single blocks: 10 blocks run as two groups and two singles.
void encrypt_portable(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    for (; blocks >= interleave; blocks -= interleave, in += 16 * interleave, out += 16 * interleave)
        encrypt_group<interleave>(ks, in, out);
    for (; blocks; --blocks, in += 16, out += 16)
        encrypt_group<1>(ks, in, out);
}

void decrypt_portable(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    for (; blocks >= interleave; blocks -= interleave, in += 16 * interleave, out += 16 * interleave)
        decrypt_group<interleave>(ks, in, out);
    for (; blocks; --blocks, in += 16, out += 16)
        decrypt_group<1>(ks, in, out);
}

} // namespace varn32cipher::twofish_cipher
