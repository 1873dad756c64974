/*
 * Decrypts AES-256 by the equivalent inverse cipher. Constexpr code derives the S-box and its
 * inverse, and start-up code builds the td tables, which merge InvSubBytes and InvMixColumns into
 * one lookup per byte. expand_decryption_key turns a 32-byte key into round keys in decryption
 * order. decrypt_blocks then runs 13 table rounds and a table-free last round on each 16-byte
 * block in place. decrypt_blocks needs a schedule from expand_decryption_key, whose inner keys
 * have already passed through InvMixColumns.
 */
#include "legacy_aes.h"

#include <array>

namespace codec::legacy_aes {
namespace {

// Multiplies by x in GF(2^8): the byte shifts left and is reduced when its top bit falls out.
constexpr uint8_t xtime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0)); }

// Shift-and-add product: each set bit of b adds the matching doubling of a, so gmul(a, 0x0B) is a
// ^ xtime(a) ^ xtime(xtime(xtime(a))).
constexpr uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

// The S-box from its definition: multiplicative inverse in GF(2^8) (through powers of the
// generator 3), then the affine map.
constexpr std::array<uint8_t, 256> make_sbox() {
    std::array<uint8_t, 256> exp{}, log{};
    uint8_t x = 1;
    for (int i = 0; i < 255; ++i) {
        exp[i] = x;
        log[x] = static_cast<uint8_t>(i);
        x = static_cast<uint8_t>(x ^ xtime(x)); // x * 3
    }
    std::array<uint8_t, 256> s{};
    for (int v = 0; v < 256; ++v) {
        // The inverse is exp[255 - log v]. For v = 1, log is 0 and (255 - 0) % 255 = 0 gives
        // exp[0] = 1. Zero has no inverse and stays 0.
        const uint8_t inv = v ? exp[(255 - log[v]) % 255] : 0;
        uint8_t b = inv, r = inv;
        // Four one-bit left rotations are XORed in and then the constant, so v = 0 maps to the
        // constant alone.
        for (int i = 0; i < 4; ++i) {
            b = static_cast<uint8_t>((b << 1) | (b >> 7));
            r ^= b;
        }
        s[v] = static_cast<uint8_t>(r ^ 0x63);
    }
    return s;
}

constexpr std::array<uint8_t, 256> sbox = make_sbox();

constexpr std::array<uint8_t, 256> make_inverse(const std::array<uint8_t, 256>& s) {
    std::array<uint8_t, 256> inv{};
    for (int x = 0; x < 256; ++x) inv[s[x]] = static_cast<uint8_t>(x);
    return inv;
}

constexpr std::array<uint8_t, 256> inv_sbox = make_inverse(sbox);

constexpr uint32_t ror8(uint32_t w) { return (w >> 8) | (w << 24); }

// td[0][x]: InvMixColumns of a column holding InvSubBytes(x) in its top row; td[k] rotates by k bytes.
std::array<std::array<uint32_t, 256>, 4> make_td() {
    std::array<std::array<uint32_t, 256>, 4> t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = inv_sbox[x];
        const uint32_t w = (uint32_t{gmul(s, 0x0E)} << 24) | (uint32_t{gmul(s, 0x09)} << 16) |
                           (uint32_t{gmul(s, 0x0D)} << 8) | gmul(s, 0x0B);
        t[0][x] = w;
        t[1][x] = ror8(w);
        t[2][x] = ror8(ror8(w));
        t[3][x] = ror8(ror8(ror8(w)));
    }
    return t;
}

// Built at start-up rather than stored: the self-extracting stub carries this code in 52,224
// bytes.
const auto td = make_td();

constexpr uint32_t sub_word(uint32_t w) {
    return (uint32_t{sbox[w >> 24]} << 24) | (uint32_t{sbox[(w >> 16) & 0xFF]} << 16) |
           (uint32_t{sbox[(w >> 8) & 0xFF]} << 8) | sbox[w & 0xFF];
}

// InvMixColumns of one column word, by way of the tables: td[k][sbox[b]] undoes the InvSubBytes.
uint32_t inv_mix_column(uint32_t w) {
    return td[0][sbox[w >> 24]] ^ td[1][sbox[(w >> 16) & 0xFF]] ^ td[2][sbox[(w >> 8) & 0xFF]] ^
           td[3][sbox[w & 0xFF]];
}

inline uint32_t load_be(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline void store_be(uint8_t* p, uint32_t w) {
    p[0] = static_cast<uint8_t>(w >> 24);
    p[1] = static_cast<uint8_t>(w >> 16);
    p[2] = static_cast<uint8_t>(w >> 8);
    p[3] = static_cast<uint8_t>(w);
}

constexpr int rounds = 14;

} // namespace

void expand_decryption_key(const uint8_t key[32], uint32_t* schedule) {
    uint32_t w[schedule_words];
    for (int i = 0; i < 8; ++i) w[i] = load_be(key + 4 * i);
    uint8_t rcon = 1;
    for (std::size_t i = 8; i < schedule_words; ++i) {
        uint32_t t = w[i - 1];
        // Every eighth word is rotated, substituted and given rcon, and every fourth word between
        // them is only substituted. rcon doubles at each use, giving 1, 2, 4, 8, 16, 32, 64 for i
        // = 8, 16, ..., 56.
        if (i % 8 == 0) {
            t = sub_word((t << 8) | (t >> 24)) ^ (uint32_t{rcon} << 24);
            rcon = xtime(rcon);
        } else if (i % 8 == 4) {
            t = sub_word(t);
        }
        w[i] = w[i - 8] ^ t;
    }
    // Round keys in reverse order; the inner ones pass through InvMixColumns.
    for (int r = 0; r <= rounds; ++r)
        for (int c = 0; c < 4; ++c) {
            const uint32_t k = w[4 * (rounds - r) + c];
            // schedule[0..3] is w[56..59] and schedule[56..59] is w[0..3]. The outer two keys skip
            // InvMixColumns because their rounds have no mix step.
            schedule[4 * r + c] = (r == 0 || r == rounds) ? k : inv_mix_column(k);
        }
    // Stores through a volatile pointer are not dropped as dead, so the expanded key does not stay
    // behind on the stack.
    volatile uint32_t* wipe = w;
    for (std::size_t i = 0; i < schedule_words; ++i) wipe[i] = 0;
}

void decrypt_blocks(const uint32_t* rk, uint8_t* data, std::size_t blocks) {
    for (; blocks; --blocks, data += 16) {
        uint32_t s0 = load_be(data) ^ rk[0], s1 = load_be(data + 4) ^ rk[1];
        uint32_t s2 = load_be(data + 8) ^ rk[2], s3 = load_be(data + 12) ^ rk[3];
        const uint32_t* k = rk + 4;
        // In rounds 1 to 13, output word c takes its row-r byte from word c - r, wrapping round
        // (InvShiftRows). Each td lookup then applies InvSubBytes and InvMixColumns for that byte.
        for (int r = 1; r < rounds; ++r, k += 4) {
            const uint32_t t0 = td[0][s0 >> 24] ^ td[1][(s3 >> 16) & 0xFF] ^ td[2][(s2 >> 8) & 0xFF] ^
                                td[3][s1 & 0xFF] ^ k[0];
            const uint32_t t1 = td[0][s1 >> 24] ^ td[1][(s0 >> 16) & 0xFF] ^ td[2][(s3 >> 8) & 0xFF] ^
                                td[3][s2 & 0xFF] ^ k[1];
            const uint32_t t2 = td[0][s2 >> 24] ^ td[1][(s1 >> 16) & 0xFF] ^ td[2][(s0 >> 8) & 0xFF] ^
                                td[3][s3 & 0xFF] ^ k[2];
            const uint32_t t3 = td[0][s3 >> 24] ^ td[1][(s2 >> 16) & 0xFF] ^ td[2][(s1 >> 8) & 0xFF] ^
                                td[3][s0 & 0xFF] ^ k[3];
            s0 = t0;
            s1 = t1;
            s2 = t2;
            s3 = t3;
        }
        // The last round has no InvMixColumns, so it uses inv_sbox with the same byte selection. k
        // now points at schedule[56], the first encryption round key.
        const auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
            return ((uint32_t{inv_sbox[a >> 24]} << 24) | (uint32_t{inv_sbox[(b >> 16) & 0xFF]} << 16) |
                    (uint32_t{inv_sbox[(c >> 8) & 0xFF]} << 8) | inv_sbox[d & 0xFF]) ^
                   key;
        };
        store_be(data, last(s0, s3, s2, s1, k[0]));
        store_be(data + 4, last(s1, s0, s3, s2, k[1]));
        store_be(data + 8, last(s2, s1, s0, s3, k[2]));
        store_be(data + 12, last(s3, s2, s1, s0, k[3]));
    }
}

} // namespace codec::legacy_aes
