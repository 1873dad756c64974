// Twofish key schedule with full keying.
#include <algorithm>
#include <cstring>

#include "twofish/twofish.h"
#include "twofish/twofish_fixed_tables.h"
#include "twofish/twofish_schedule.h"
#include "key_memory.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32cipher/varn32cipher.h"

namespace varn32cipher::twofish_cipher {
namespace {


constexpr uint8_t rs_matrix[4][8] = {
    {0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
    {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
    {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
    {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03},
};
constexpr unsigned rs_polynomial = 0x14D;

// Which q each byte position passes through in h: before xoring L3, L2, L1, L0, and last.
constexpr uint8_t q_sequence[4][5] = {
    {1, 1, 0, 0, 1},
    {0, 1, 1, 0, 0},
    {0, 0, 0, 1, 1},
    {1, 0, 1, 1, 0},
};

uint32_t load_le(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t rotl(uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

uint8_t byte_of(uint32_t word, int j) {
    return static_cast<uint8_t>(word >> (8 * j));
}

// The q/xor chain of h for byte position j, with the k words of list l.
uint8_t q_chain(const fixed_tables& f, int j, uint8_t x, const uint32_t* l, int k) {
    for (int stage = 4 - k; stage < 4; ++stage)
        x = f.q[q_sequence[j][stage]][x] ^ byte_of(l[3 - stage], j);
    return f.q[q_sequence[j][4]][x];
}

uint32_t h(const fixed_tables& f, uint32_t x, const uint32_t* l, int k) {
    uint32_t result = 0;
    for (int j = 0; j < 4; ++j)
        result ^= f.mds[j][q_chain(f, j, byte_of(x, j), l, k)];
    return result;
}

// One word of the S vector: the Reed-Solomon code of 8 key bytes.
uint32_t reed_solomon(const uint8_t* m) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t s = 0;
        for (int j = 0; j < 8; ++j)
            s ^= gf_multiply(rs_matrix[i][j], m[j], rs_polynomial);
        word |= uint32_t{s} << (8 * i);
    }
    return word;
}

} // namespace

key_schedule& schedule() { return key_object<key_schedule>(twofish); }

void key_setup(const uint8_t* key, unsigned key_bits) {
    key_schedule& ks = schedule();
    const fixed_tables& f = fixed();
    uint8_t m[32] = {};
    const size_t bytes = std::min<size_t>(key_bits / 8, sizeof m);
    if (bytes) std::memcpy(m, key, bytes);
    const int k = bytes <= 16 ? 2 : bytes <= 24 ? 3 : 4;

    uint32_t even[4] = {}, odd[4] = {}, s[4] = {}; // s[0] = S(k-1): the S vector runs backwards
    for (int i = 0; i < k; ++i) {
        even[i] = load_le(m + 8 * i);
        odd[i] = load_le(m + 8 * i + 4);
        s[k - 1 - i] = reed_solomon(m + 8 * i);
    }

    constexpr uint32_t rho = 0x01010101;
    for (uint32_t i = 0; i < 20; ++i) {
        const uint32_t a = h(f, 2 * i * rho, even, k);
        const uint32_t b = rotl(h(f, (2 * i + 1) * rho, odd, k), 8);
        ks.round_keys[2 * i] = a + b;
        ks.round_keys[2 * i + 1] = rotl(a + 2 * b, 9);
    }
    for (int j = 0; j < 4; ++j)
        for (int x = 0; x < 256; ++x)
            ks.sbox[j][x] = f.mds[j][q_chain(f, j, static_cast<uint8_t>(x), s, k)];

    secure_wipe(m, sizeof m);
    secure_wipe(even, sizeof even);
    secure_wipe(odd, sizeof odd);
    secure_wipe(s, sizeof s);
}

} // namespace varn32cipher::twofish_cipher
