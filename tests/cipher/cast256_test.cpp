// CAST-256: the RFC 2612 vectors, key padding, the library's use of it, and a randomized
// cross-check against Botan on every path this processor has.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cast256/cast256.h"
#include "cipher_test_support.h"
#include "reference_ciphers.h"
#include "varn32cipher/varn32cipher.h"

namespace {

using namespace varn32cipher;
using namespace cipher_test;

const cipher_calls cast256_calls{cast256_cipher::key_setup, cast256_cipher::encrypt_blocks, cast256_cipher::decrypt_blocks};
void set_key(const bytes& key) { cast256_calls.set_key(key); }
bytes encrypt(const bytes& in) { return cast256_calls.encrypt(in); }
bytes decrypt(const bytes& in) { return cast256_calls.decrypt(in); }

using Cast256Path = SimdPathTest;
INSTANTIATE_TEST_SUITE_P(AllPaths, Cast256Path, testing::Values(simd_path::portable, simd_path::avx512), path_test_name);

struct vector_case {
    bytes key, cipher;
};

// Zero plaintext. 40 copies pass through the 32-, 16- and 1-block code of the AVX-512 path and
// the 4- and 1-block code of the portable one; the 128-bit key comes after the longer ones.
TEST_P(Cast256Path, Rfc2612Vectors) {
    const vector_case cases[] = {
        {hex("23 42 BB 9E FA 38 54 2C BE D0 AC 83 94 0A C2 98 8D 7C 47 CE 26 49 08 46 1C C1 B5 13 7A E6 B6 "
             "04"),
         hex("4F 6A 20 38 28 68 97 B9 C9 87 01 36 55 33 17 FA")},
        {hex("23 42 BB 9E FA 38 54 2C BE D0 AC 83 94 0A C2 98 BA C7 7A 77 17 94 28 63"),
         hex("1B 38 6C 02 10 DC AD CB DD 0E 41 AA 08 A7 A7 E8")},
        {hex("23 42 BB 9E FA 38 54 2C 0A F7 56 47 F2 9F 61 5D"),
         hex("C8 42 A0 89 72 B4 3D 20 83 6C 91 D1 B7 53 0F 6B")},
    };
    const bytes zero(16, 0);
    for (const vector_case& c : cases) {
        SCOPED_TRACE(testing::Message() << 8 * c.key.size() << "-bit key");
        set_key(c.key);
        for (size_t copies : {size_t(1), size_t(40)}) {
            const bytes sealed = encrypt(repeat(zero, copies));
            EXPECT_EQ(sealed, repeat(c.cipher, copies)) << copies << " copies";
            EXPECT_EQ(decrypt(sealed), repeat(zero, copies)) << copies << " copies";
        }
    }
}

TEST_P(Cast256Path, MatchesBotanForEveryKeyLengthAndBlockCount) {
    check_against_reference(
        cast256_calls, {32, 28, 24, 20, 16},
        [](const bytes& key, const bytes& plain) { return reference::encrypt_blocks("CAST-256", key, plain); },
        20260613);
}

// Every key is the 256-bit key with zero bytes appended, including lengths CAST-256 does not
// define (short ones, and ones that are not whole words); bytes past the 32nd do not count.
TEST(Cast256Keys, OtherLengthsArePaddedOrCut) {
    const bytes material = hex("F0 E1 D2 C3 B4 A5 96 87 78 69 5A 4B 3C 2D 1E 0F"
                               "10 32 54 76 98 BA DC FE 01 23 45 67 89 AB CD EF 5A A5 5A A5");
    const bytes plain = hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
    for (size_t given : {0, 1, 8, 15, 18, 23, 31, 33, 36}) {
        SCOPED_TRACE(testing::Message() << given << "-byte key");
        bytes padded(material.begin(), material.begin() + long(std::min<size_t>(given, 32)));
        padded.resize(32, 0);
        set_key(bytes(material.begin(), material.begin() + long(given)));
        EXPECT_EQ(encrypt(plain), reference::encrypt_blocks("CAST-256", padded, plain));
    }
}

// Through the library as the program uses it (algorithm 2).
TEST(Cast256Library, CodecMatchesBotanWithA256BitKey) {
    check_library_codec(cast256, "Quenderlock CAST-256 library key", "CAST-256");
}

} // namespace
