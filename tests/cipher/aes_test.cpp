// AES: FIPS-197 vectors and a randomized cross-check against Botan, on every path this
// processor has (bitsliced portable code, AES-NI, VAES-256, VAES-512).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "aes/aes.h"
#include "cipher_test_support.h"
#include "cpu_features.h"
#include "reference_ciphers.h"

namespace {

using namespace varn32cipher;
using cipher_test::bytes;
using cipher_test::hex;

// Byte i is i * step cut to 8 bits, so step 3 gives 00 03 06 ... and wraps after 255. This gives
// deterministic keys and plaintexts that are not one repeated value.
bytes sequence(size_t n, unsigned step = 1) {
    bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i * step);
    return out;
}

// Each byte is the low 8 bits of one generator draw, so a fixed seed reproduces the same bytes.
bytes random_bytes(std::mt19937& rng, size_t n) {
    bytes out(n);
    for (auto& b : out) b = uint8_t(rng());
    return out;
}

// Binds AES's key setup and block functions into the shared helper, which calls them directly
// rather than through the library's codec. The helper passes the key length as 8 * size bits.
const cipher_test::cipher_calls aes_calls{aes_cipher::key_setup, aes_cipher::encrypt_blocks,
                                          aes_cipher::decrypt_blocks};
void set_key(const bytes& key) { aes_calls.set_key(key); }
bytes encrypt(const bytes& in) { return aes_calls.encrypt(in); }
bytes decrypt(const bytes& in) { return aes_calls.decrypt(in); }

// Maps key bytes to Botan's name: 16 gives "AES-128", 24 "AES-192" and 32 "AES-256".
std::string botan_name(size_t key_bytes) { return "AES-" + std::to_string(8 * key_bytes); }

// One implementation path, selected by pretending the processor has only what it needs.
struct path {
    const char* name;
    bool portable;
    cpu_features features;
    // A path can run if it is portable, or if each feature it claims is also detected on the real
    // processor. Features it leaves off are not required, so AesNi needs only real AES-NI.
    bool available() const {
        const cpu_features& real = detected_cpu();
        return portable || ((!features.aesni || real.aesni) && (!features.vaes || real.vaes) &&
                            (!features.vaes512 || real.vaes512));
    }
};

void PrintTo(const path& p, std::ostream* os) { *os << p.name; }

// AES-NI is always set. VAES comes with AVX2 when either wide path is asked for, and AVX-512 is
// set only for the 512-bit path, so with(true, true) sets all five flags.
cpu_features with(bool vaes, bool vaes512) {
    cpu_features f;
    f.aesni = true;
    f.avx2 = vaes || vaes512;
    f.vaes = vaes || vaes512;
    f.avx512 = vaes512;
    f.vaes512 = vaes512;
    return f;
}

const path paths[] = {
    {"Portable", true, {}},
    {"AesNi", false, with(false, false)},
    {"Vaes256", false, with(true, false)},
    {"Vaes512", false, with(true, true)},
};

// Clears any earlier override first, so the portable path never inherits a previous test's
// features. Only SIMD paths install their pretend feature set, which points into the global paths
// array and so stays valid.
void select_path(const path& p) {
    override_features(nullptr);
    force_portable(p.portable);
    if (!p.portable) override_features(&p.features);
}

// Returns to real detection. Each test that changes the path must end here, or later tests run on
// whichever path was selected last.
void detected_path() {
    force_portable(false);
    override_features(nullptr);
}

class AesPath : public ::testing::TestWithParam<path> {
protected:
    void SetUp() override {
        if (!GetParam().available()) GTEST_SKIP() << GetParam().name << " needs instructions this processor lacks";
        select_path(GetParam());
    }
    void TearDown() override { detected_path(); }
};

struct fips_vector {
    const char* key;
    const char* cipher;
};

// FIPS-197 appendix C: key 00 01 02 ..., plaintext 00 11 22 ... FF.
const fips_vector fips_vectors[] = {
    {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST_P(AesPath, Fips197AppendixC) {
    const bytes plain = hex("00112233445566778899aabbccddeeff");
    for (const fips_vector& v : fips_vectors) {
        SCOPED_TRACE(v.key);
        set_key(hex(v.key));
        // Decrypting the same vector catches a wrong decryption schedule even when encryption is
        // right.
        EXPECT_EQ(encrypt(plain), hex(v.cipher));
        EXPECT_EQ(decrypt(hex(v.cipher)), plain);
    }
}

// The block counts cover every tail of the interleaved loops (up to 8 registers of 4 blocks).
TEST_P(AesPath, MatchesBotanForEveryKeyLengthAndBlockCount) {
    // The seed is 0xAE5 for the three SIMD paths and 0xAE6 for the portable one, so the portable
    // path draws different random keys and data.
    cipher_test::check_against_reference(
        aes_calls, {16, 24, 32},
        [](const bytes& key, const bytes& plain) {
            return reference::encrypt_blocks(botan_name(key.size()), key, plain);
        },
        0xAE5u + unsigned(GetParam().portable));
}

TEST_P(AesPath, ZeroBlocksTouchNothing) {
    set_key(sequence(32));
    uint8_t guard[16];
    std::memset(guard, 0x5A, sizeof guard);
    // With a count of zero nothing may be read or written. Processing even one block in place
    // would change the guard's 0x5A bytes.
    aes_cipher::encrypt_blocks(guard, guard, 0);
    aes_cipher::decrypt_blocks(guard, guard, 0);
    for (uint8_t b : guard) EXPECT_EQ(b, 0x5A);
}

INSTANTIATE_TEST_SUITE_P(Paths, AesPath, ::testing::ValuesIn(paths),
                         [](const testing::TestParamInfo<path>& p) { return p.param.name; });

// Every path reads the one schedule: a key set while one path is active serves all the others,
// including the decryption keys the SIMD paths derive.
TEST(AesSchedule, KeySetOnOnePathServesEveryPath) {
    // 37 is not a multiple of 4, so each SIMD path also has to handle leftover blocks.
    std::mt19937 rng(7);
    const bytes plain = random_bytes(rng, 16 * 37);
    for (const path& setter : paths) {
        if (!setter.available()) continue;
        for (size_t key_bytes : {16u, 24u, 32u}) {
            const bytes key = random_bytes(rng, key_bytes);
            select_path(setter);
            set_key(key);
            // Botan's ciphertext is computed once per setter and key length, then compared on
            // every path that uses the key.
            const bytes expected = reference::encrypt_blocks(botan_name(key_bytes), key, plain);
            for (const path& user : paths) {
                if (!user.available()) continue;
                SCOPED_TRACE(testing::Message() << "key set on " << setter.name << ", used on " << user.name
                                                << ", " << key_bytes * 8 << " bits");
                select_path(user);
                EXPECT_EQ(encrypt(plain), expected);
                EXPECT_EQ(decrypt(expected), plain);
            }
        }
    }
    // This TEST has no fixture TearDown, so detection is restored here.
    detected_path();
}

// Lengths other than 16, 24 and 32 bytes are zero-padded to the next of them; bytes past the
// 32nd are ignored.
TEST(AesSchedule, OtherKeyLengthsArePaddedOrCut) {
    struct length_case {
        size_t given;
        size_t used;
    };
    // The given length maps to the length the schedule should act on. Lengths 0 to 15 become 16,
    // 17 to 23 become 24, and 25 to 31 become 32. Lengths past 32 are cut to 32.
    const length_case cases[] = {{0, 16}, {1, 16}, {5, 16}, {15, 16}, {17, 24}, {23, 24},
                                 {25, 32}, {31, 32}, {33, 32}, {64, 32}};
    const bytes plain = sequence(16 * 9, 17);
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.given);
        const bytes key = sequence(c.given, 3);
        bytes padded = key;
        // resize either zero-extends or truncates: a 5-byte key gains 11 zeros, and a 33-byte key
        // loses its last byte.
        padded.resize(c.used, 0);
        set_key(key);
        const bytes expected = reference::encrypt_blocks(botan_name(c.used), padded, plain);
        EXPECT_EQ(encrypt(plain), expected);
        EXPECT_EQ(decrypt(expected), plain);
    }
}

// A shorter key after a longer one must not keep any of the longer key's rounds.
TEST(AesSchedule, ShorterKeyAfterLongerOne) {
    const bytes plain = sequence(16 * 8, 29);
    const bytes short_key = sequence(16, 11);
    // A 256-bit key fills 14 rounds first. If the 128-bit setup kept the longer round count or its
    // extra rounds, the result would differ from Botan's AES-128.
    set_key(sequence(32, 7));
    set_key(short_key);
    const bytes expected = reference::encrypt_blocks("AES-128", short_key, plain);
    EXPECT_EQ(encrypt(plain), expected);
    EXPECT_EQ(decrypt(expected), plain);
}

} // namespace
