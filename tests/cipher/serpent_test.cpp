// Serpent: S-box circuits against the published tables, vectors in the library's byte order,
// key padding and refusal, and a randomized cross-check against Botan on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cipher_test_support.h"
#include "reference_ciphers.h"
#include "serpent/serpent.h"
#include "serpent/serpent_rounds.h"

namespace {

using namespace varn32cipher;
using namespace cipher_test;

bytes counting(size_t n, uint8_t step) {
    bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i * step);
    return out;
}

const cipher_calls serpent_calls{serpent_cipher::key_setup, serpent_cipher::encrypt_blocks, serpent_cipher::decrypt_blocks};
void set_key(const bytes& key) { serpent_calls.set_key(key); }
bytes encrypt(const bytes& in) { return serpent_calls.encrypt(in); }
bytes decrypt(const bytes& in) { return serpent_calls.decrypt(in); }

// Botan takes Serpent keys and blocks as little-endian words: our byte strings reversed.
bytes reverse_each_block(bytes data) {
    for (size_t i = 0; i < data.size(); i += 16) std::reverse(data.begin() + long(i), data.begin() + long(i) + 16);
    return data;
}

// Our key as the 32-byte key Botan needs: reversed, with Serpent's padding bit written out
// (Botan takes only 16, 24 and 32 bytes; for those it pads a short key the same way itself).
bytes botan_key(const bytes& key) {
    bytes out(key.rbegin(), key.rend());
    if (out.size() == 16 || out.size() == 24 || out.size() == 32) return out;
    out.push_back(1);
    out.resize(32, 0);
    return out;
}

// The published S-boxes, index = input nibble.
constexpr uint8_t published[8][16] = {
    {3, 8, 15, 1, 10, 6, 5, 11, 14, 13, 4, 2, 7, 0, 9, 12},
    {15, 12, 2, 7, 9, 0, 5, 10, 1, 11, 14, 8, 6, 13, 3, 4},
    {8, 6, 7, 9, 3, 12, 10, 15, 13, 1, 14, 4, 0, 11, 5, 2},
    {0, 15, 11, 8, 12, 9, 6, 3, 13, 1, 2, 4, 10, 7, 5, 14},
    {1, 15, 8, 3, 12, 0, 11, 6, 2, 5, 4, 10, 9, 14, 7, 13},
    {15, 5, 2, 11, 4, 10, 9, 12, 0, 3, 14, 8, 13, 6, 7, 1},
    {7, 2, 12, 5, 8, 4, 6, 11, 14, 9, 1, 15, 13, 3, 10, 0},
    {1, 13, 15, 0, 14, 8, 2, 11, 7, 4, 12, 10, 9, 3, 5, 6},
};

uint8_t lookup(const serpent_cipher::sbox_tables& t, int x) {
    int y = 0;
    for (int bit = 0; bit < 4; ++bit) y |= (t.y[bit] >> x & 1) << bit;
    return uint8_t(y);
}

template <int... I>
void check_sbox_circuits(std::integer_sequence<int, I...>) {
    const serpent_cipher::sbox_tables forward[] = {serpent_cipher::sbox_truth_tables<I, false>()...};
    const serpent_cipher::sbox_tables inverse[] = {serpent_cipher::sbox_truth_tables<I, true>()...};
    for (int s = 0; s < 8; ++s)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(lookup(forward[s], x), published[s][x]) << "S" << s << "(" << x << ")";
            EXPECT_EQ(lookup(inverse[s], published[s][x]), x) << "inverse S" << s << "(" << int(published[s][x]) << ")";
        }
}

TEST(SerpentSboxes, CircuitsComputeThePublishedTables) {
    check_sbox_circuits(std::make_integer_sequence<int, 8>{});
}

// Each path on its own: portable, AVX2 alone, AVX-512 (with AVX2 for the 8-block remainders).
using SerpentPath = SimdPathTest;
INSTANTIATE_TEST_SUITE_P(AllPaths, SerpentPath,
                         testing::Values(simd_path::portable, simd_path::avx2, simd_path::avx512), path_test_name);

struct vector_case {
    bytes key, plain, cipher;
};

// 40 copies of a block pass through 16-, 8- and 1-block code on the widest path.
TEST_P(SerpentPath, VectorsInLibraryByteOrder) {
    const vector_case cases[] = {
        {bytes(32, 0), bytes(16, 0), hex("89 10 49 45 04 18 19 50 F9 8D D9 98 A8 2B 67 49")},
        {counting(32, 1), counting(16, 0x11), hex("7C CB 5B 1E EE F3 FF 2C 90 9D 9A A0 C0 D9 DD 05")},
    };
    for (const vector_case& c : cases) {
        set_key(c.key);
        for (size_t copies : {size_t(1), size_t(40)}) {
            const bytes sealed = encrypt(repeat(c.plain, copies));
            EXPECT_EQ(sealed, repeat(c.cipher, copies)) << copies << " copies";
            EXPECT_EQ(decrypt(sealed), repeat(c.plain, copies)) << copies << " copies";
        }
    }
}

TEST_P(SerpentPath, MatchesBotanForEveryKeyLengthAndBlockCount) {
    check_against_reference(
        serpent_calls, {16, 20, 24, 28, 32},
        [](const bytes& key, const bytes& plain) {
            return reverse_each_block(
                reference::encrypt_blocks("Serpent", botan_key(key), reverse_each_block(plain)));
        },
        20240611);
}

TEST(Serpent, NessieVectorWithReversedKeyAndOutput) {
    // NESSIE set 1, vector 0: 128-bit key 80 00 .. 00, zero block.
    bytes key(16, 0);
    key[15] = 0x80;  // 80 00 .. 00 reversed
    set_key(key);
    bytes out = encrypt(bytes(16, 0));
    std::reverse(out.begin(), out.end());
    EXPECT_EQ(out, hex("26 4E 54 81 EF F4 2A 46 06 AB DA 06 C0 BF DA 3D"));
}

// Any whole number of bytes is a key: a short one is the 256-bit key with zero bytes above it
// and the 1 bit just above its top byte.
TEST(Serpent, ShortKeyEqualsItsPadded256BitForm) {
    const bytes block = counting(16, 0x25);
    for (size_t length : {0, 1, 5, 16, 20, 31}) {
        const bytes key = counting(length, 7);
        bytes padded(32 - length, 0);
        padded.back() = 1;
        padded.insert(padded.end(), key.begin(), key.end());
        set_key(padded);
        const bytes expected = encrypt(block);
        set_key(key);
        EXPECT_EQ(encrypt(block), expected) << length << "-byte key";
    }
}

TEST(Serpent, RefusedKeyLengthKeepsThePreviousSchedule) {
    set_key(counting(32, 1));
    const bytes block = counting(16, 0x11);
    const bytes expected = hex("7C CB 5B 1E EE F3 FF 2C 90 9D 9A A0 C0 D9 DD 05");
    const bytes long_key(40, 0x5A);
    for (unsigned bits : {264u, 320u, 100u}) {
        serpent_cipher::key_setup(long_key.data(), bits);
        EXPECT_EQ(encrypt(block), expected) << bits << " bits";
    }
}

} // namespace
