// Twofish: the designers' vectors, key padding, the library's use of it, and a randomized
// cross-check against Botan on every path this processor has.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cipher_test_support.h"
#include "reference_ciphers.h"
#include "twofish/twofish.h"
#include "varn32cipher/varn32cipher.h"

namespace {

using namespace varn32cipher;
using namespace cipher_test;

const cipher_calls twofish_calls{twofish_cipher::key_setup, twofish_cipher::encrypt_blocks, twofish_cipher::decrypt_blocks};
void set_key(const bytes& key) { twofish_calls.set_key(key); }
bytes encrypt(const bytes& in) { return twofish_calls.encrypt(in); }
bytes decrypt(const bytes& in) { return twofish_calls.decrypt(in); }

using TwofishPath = SimdPathTest;
INSTANTIATE_TEST_SUITE_P(AllPaths, TwofishPath, testing::Values(simd_path::portable, simd_path::avx512), path_test_name);

struct vector_case {
    bytes key, plain, cipher;
};

// 40 copies of a block pass through the 32-, 16- and 1-block code of the AVX-512 path and the
// 4- and 1-block code of the portable one. The 128-bit key comes last, after longer ones.
TEST_P(TwofishPath, PublishedVectors) {
    const vector_case cases[] = {
        {bytes(32, 0), bytes(16, 0), hex("57 FF 73 9D 4D C9 2C 1B D7 FC 01 70 0C C8 21 6F")},
        {hex("01 23 45 67 89 AB CD EF FE DC BA 98 76 54 32 10 00 11 22 33 44 55 66 77"), bytes(16, 0),
         hex("CF D1 D2 E5 A9 BE 9C DF 50 1F 13 B8 92 BD 22 48")},
        {bytes(16, 0), bytes(16, 0), hex("9F 58 9F 5C F6 12 2C 32 B6 BF EC 2F 2A E8 C3 5A")},
    };
    for (const vector_case& c : cases) {
        SCOPED_TRACE(testing::Message() << 8 * c.key.size() << "-bit key");
        set_key(c.key);
        for (size_t copies : {size_t(1), size_t(40)}) {
            const bytes sealed = encrypt(repeat(c.plain, copies));
            EXPECT_EQ(sealed, repeat(c.cipher, copies)) << copies << " copies";
            EXPECT_EQ(decrypt(sealed), repeat(c.plain, copies)) << copies << " copies";
        }
    }
}

TEST_P(TwofishPath, MatchesBotanForEveryKeyLengthAndBlockCount) {
    check_against_reference(
        twofish_calls, {32, 24, 16},
        [](const bytes& key, const bytes& plain) { return reference::encrypt_blocks("Twofish", key, plain); },
        20260612);
}

// Lengths Twofish does not define act as the next defined length with zero bytes appended;
// bytes past the 32nd do not count.
TEST(TwofishKeys, OtherLengthsArePaddedOrCut) {
    const bytes material = hex("F0 E1 D2 C3 B4 A5 96 87 78 69 5A 4B 3C 2D 1E 0F"
                               "10 32 54 76 98 BA DC FE 01 23 45 67 89 AB CD EF 5A A5 5A A5");
    const bytes plain = hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
    struct padding_case {
        size_t given, acts_as;
    };
    for (padding_case c : {padding_case{0, 16},
                           {1, 16},
                           {15, 16},
                           {17, 24},
                           {23, 24},
                           {25, 32},
                           {31, 32},
                           {33, 32},
                           {36, 32}}) {
        SCOPED_TRACE(testing::Message() << c.given << "-byte key");
        bytes reference_key(material.begin(), material.begin() + long(std::min(c.given, c.acts_as)));
        reference_key.resize(c.acts_as, 0);
        set_key(bytes(material.begin(), material.begin() + long(c.given)));
        EXPECT_EQ(encrypt(plain), reference::encrypt_blocks("Twofish", reference_key, plain));
    }
}

// Through the library as the program uses it (algorithm 1).
TEST(TwofishLibrary, CodecMatchesBotanWithA256BitKey) {
    check_library_codec(twofish, "Quenderlock twofish library key!", "Twofish");
}

} // namespace
